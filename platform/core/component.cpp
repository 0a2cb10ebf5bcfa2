/*
 * Implements the parts of Component that need the full object and world types. Routines, delayed
 * calls and activation are handed to the world with this component as their owner, and the world
 * is reached through object_, so object_ must be set before any of them is used.
 */
#include "platform/core/component.h"

#include <atomic>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

namespace detail {
// Atomic, so types first used on different threads still get different numbers.
int next_type_slot() {
  static std::atomic<int> next{0};
  return next++;
}
}  // namespace detail

void Component::describe(FieldVisitor&) {}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

bool Component::active() const {
  return enabled_ && created_ && !destroying_ && !object_->destroying() && object_->shown_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an unborn or hidden object, or while this component is being removed, only the flag
  // changes.
  if (!object_->born() || !object_->shown_in_hierarchy() || destroying_) return;
  World& w = world();
  if (enabled) w.activate_component(*this);
  else w.deactivate_component(*this);
}

RoutineId Component::start_routine(Routine routine) { return world().start_routine(*this, std::move(routine)); }
void Component::stop_routine(RoutineId id) { world().stop_routine(*this, id); }
void Component::stop_all_routines() { world().stop_all_routines(*this); }

void Component::invoke(std::string name, float delay, std::function<void()> fn) {
  // The interval of -1 marks a call that does not repeat.
  world().invoke(*this, std::move(name), delay, -1.0f, std::move(fn));
}
void Component::invoke_repeating(std::string name, float first, float interval, std::function<void()> fn) {
  world().invoke(*this, std::move(name), first, interval, std::move(fn));
}
void Component::cancel_invokes() { world().cancel_invokes(*this); }

}  // namespace platform
