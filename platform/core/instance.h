// Class-wide registrations of scene-level controllers, one per world.
#pragma once

#include "platform/core/handle.h"

namespace platform {

class Component;
class World;

namespace detail {
/// The slot of one class-wide registration in `world` (World::instance_slot).
Handle<Component>& instance_slot(World& world, const void* key);
/// The slot of one registration in `world`, or null when none was ever made there.
const Handle<Component>* find_instance_slot(const World& world, const void* key);
}  // namespace detail

/// The class-wide `instance` registration that scene-level controllers use. Each world keeps its
/// own registration, so two worlds in one process (tests, battles side by side on threads) never
/// see each other's controllers. An instance whose object is gone reads as none, so every load of
/// a scene registers its own controller. Reads name the world they ask, so that no call depends on
/// which world ran last on the thread.
///
///   class InGameManager : public Component {
///    public:
///     static inline platform::Instance<InGameManager> instance;
///     void on_created() override { instance.claim(this); }
///   };
template <class T>
class Instance {
 public:
  /// Registers `candidate` in its own world unless a live instance is registered there; true if
  /// it was registered.
  bool claim(T* candidate) {
    if (!candidate) return false;
    Handle<Component>& slot = detail::instance_slot(candidate->world(), this);
    if (slot) return false;
    slot = Handle<Component>(candidate);
    return true;
  }
  /// Registers `candidate` in its own world, replacing any earlier one.
  void set(T* candidate) {
    if (candidate) detail::instance_slot(candidate->world(), this) = Handle<Component>(candidate);
  }
  /// The registered instance of `world`, or null.
  T* in(const World& world) const {
    const Handle<Component>* slot = detail::find_instance_slot(world, this);
    return slot ? static_cast<T*>(slot->get()) : nullptr;
  }
  /// Forgets `world`'s registration.
  void reset(World& world) { detail::instance_slot(world, this).reset(); }
};

}  // namespace platform
