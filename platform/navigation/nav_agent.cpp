/*
 * Keeps what game code asks of an agent and hands it to the navigation system. A new or dropped
 * destination only sets flags, which the system acts on in its next frame, while a stop is passed
 * on at once. The link in system_ lasts from on_shown to on_hidden; without it the destination is
 * still kept, the distance left is a straight line and the velocity is zero.
 */
#include "platform/navigation/nav_agent.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_system.h"

#include <stdexcept>

#include "platform/core/log.h"

namespace {
bool sound_place(platform::Vec3 p) { return platform::finite_within(p, 1e6f); }
}  // namespace

namespace platform {

void NavAgent::describe(FieldVisitor& v) {
  TILEFALL_FIELD_IN(v, speed, 0, 1000);
  TILEFALL_FIELD_IN(v, acceleration, 0, 10000);
  TILEFALL_FIELD_IN(v, radius, 0, 100);
  TILEFALL_FIELD_IN(v, height, 0, 100);
  TILEFALL_FIELD_IN(v, base_offset, -100, 100);
  TILEFALL_FIELD(v, update_rotation);
  v.method("set_destination", [this](const MethodCall& c) {
    const Vec3 target{float(c.number(0)), float(c.number(1)), float(c.number(2))};
    // Checked here as well, so that a tool gets an error where game code gets only a log line.
    if (!sound_place(target)) throw std::invalid_argument("the destination must lie within 1000000 of the origin");
    set_destination(target);
  });
  v.method("set_stopped", [this](const MethodCall& c) { set_stopped(c.boolean(0)); });
}

void NavAgent::on_shown() {
  if (auto* nav = world().system<NavigationSystem>()) nav->add_agent(*this);
}

void NavAgent::on_hidden() {
  if (system_) system_->remove_agent(*this);
}

void NavAgent::set_destination(Vec3 target) {
  if (!sound_place(target)) {
    // Navigation works in finite places only; a NaN would spread through the crowd.
    if (!said_unsound_)
      log_warning("navigation: \"{}\" was sent to ({}, {}, {}) and keeps its old destination", object().name(), target.x,
                  target.y, target.z);
    // Not cleared again, so an agent sent to bad places every frame logs once.
    said_unsound_ = true;
    return;
  }
  destination_ = target;
  has_destination_ = true;
  target_changed_ = true;
}

void NavAgent::reset_path() {
  has_destination_ = false;
  target_changed_ = true;
}

float NavAgent::remaining_distance() const {
  if (!has_destination_) return 0;
  return system_ ? system_->remaining_distance(*this) : distance(transform().position(), destination_);
}

void NavAgent::set_stopped(bool stopped) {
  if (stopped_ == stopped) return;
  // Stored before the system is told, because stop_changed reads it back to work out the agent's
  // top speed.
  stopped_ = stopped;
  if (system_) system_->stop_changed(*this);
}

Vec3 NavAgent::velocity() const { return system_ ? system_->velocity(*this) : Vec3{}; }

}  // namespace platform
