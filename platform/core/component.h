// The base of every behaviour attached to a scene object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class GameObject;
class Transform;
class World;
class FieldVisitor;
struct Contact;
struct Routine;

/// Identifies one running routine so that it can be stopped on its own.
using RoutineId = std::uint64_t;

namespace detail {
/// A new small number, one for every component type and every type components are looked up by.
int next_type_slot();
/// The number of type T, handed out on first use.
template <class T>
int type_slot() {
  static const int slot = next_type_slot();
  return slot;
}
}  // namespace detail

/// A behaviour on a scene object. The world calls its hooks at fixed moments:
///   on_created       once, when its object is first shown in the scene (inside the spawn, load or show call)
///   on_shown         whenever it becomes active: created and enabled on a shown object
///   on_first_frame   once, before its first physics or frame step
///   on_physics_step  every fixed physics step while active
///   on_frame         every frame while active
///   on_hidden        whenever it stops being active
///   on_contact       when its object's body begins touching another body (also while disabled,
///                    and until the end of the frame in which its object was destroyed)
///   on_destroyed     once, when it is removed at the end of the frame
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  /// The type's name as tools and scene files refer to it.
  virtual std::string_view type_name() const = 0;
  /// The number of this component's own type (see detail::type_slot), for cheap type tests.
  virtual int type_slot() const = 0;
  /// Lists the fields and public methods by name, for the driver and tools. Called on demand.
  virtual void describe(FieldVisitor& visitor);

  GameObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  /// A disabled component gets no frame or physics steps; its object stays as it is.
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  /// Enabled, created, not being destroyed, and its object shown in the hierarchy.
  bool active() const;

  /// Starts a routine on this component and runs it up to its first wait.
  RoutineId start_routine(Routine routine);
  void stop_routine(RoutineId id);
  void stop_all_routines();

  /// Calls `fn` once after `delay` seconds of game time, unless this component is gone by then.
  void invoke(std::string name, float delay, std::function<void()> fn);
  /// Calls `fn` after `first` seconds and then every `interval` seconds, while this component lives.
  void invoke_repeating(std::string name, float first, float interval, std::function<void()> fn);
  /// Cancels every delayed and repeating call of this component.
  void cancel_invokes();

  const LifetimeToken& lifetime() const { return life_; }

 protected:
  virtual void on_created() {}
  virtual void on_shown() {}
  virtual void on_first_frame() {}
  // The default steps do nothing and tell the world so; it then skips this component in every
  // later step of that kind. An override must not call them.
  virtual void on_physics_step() { wants_physics_steps_ = false; }
  virtual void on_frame() { wants_frame_steps_ = false; }
  virtual void on_hidden() {}
  virtual void on_contact(const Contact&) {}
  virtual void on_destroyed() {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* object_ = nullptr;
  LifetimeToken life_ = std::make_shared<Lifetime>();
  std::uint64_t attached_ = 0;  // the world's count of attachments when this one was attached
  bool enabled_ = true;
  bool created_ = false;        // on_created has run
  bool first_frame_done_ = false;
  bool first_frame_queued_ = false;
  bool activated_ = false;      // on_shown has run without a matching on_hidden
  bool destroying_ = false;     // marked for removal at the end of the frame
  bool wants_frame_steps_ = true;    // cleared when the component turns out not to have them
  bool wants_physics_steps_ = true;
};

/// Declares a component's type name; put it first in the class body.
#define TILEFALL_COMPONENT(Name)                                                  \
 public:                                                                          \
  static constexpr std::string_view kTypeName = #Name;                            \
  std::string_view type_name() const override { return kTypeName; }              \
  int type_slot() const override { return ::platform::detail::type_slot<Name>(); } \
                                                                                  \
 private:

}  // namespace platform
