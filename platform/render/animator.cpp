/*
 * Turns named flags and triggers into position, turn and scale offsets for an object's children.
 * Game code sets flags and fires triggers at any time; animate() takes the waiting triggers,
 * starts their motions, and moves the clocks and blend weights on. pose() copies that state, and
 * child_offset() works out one child's offset from the copy alone, so it can run later without the
 * animator. The timers for pop, pulse and announcement share one convention: below zero means not
 * playing.
 */
#include "platform/render/animator.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform::render {

namespace {
constexpr float kBlendRate = 8.0f;  // flag blends settle in about an eighth of a second
constexpr float kPopSeconds = 0.45f;
constexpr float kPulseSeconds = 0.35f;
}  // namespace

void Animator::bind_flag(std::string name, Motion motion) { flag_motions_.emplace_back(std::move(name), motion); }

void Animator::bind_trigger(std::string name, Motion motion) {
  // Set on binding, not on firing, so the children are already shrunk away before the first
  // trigger.
  if (motion == Motion::Announce) announces_ = true;
  trigger_motions_.emplace_back(std::move(name), motion);
}

// Several flags may share a motion; one that is set is enough to drive it.
bool Animator::flag_drives(Motion motion) const {
  for (const auto& [name, m] : flag_motions_)
    if (m == motion && get_bool(name)) return true;
  return false;
}

void Animator::set_bool(std::string_view name, bool value) {
  // Running or standing again ends a tumble or a dance.
  if (value)
    for (const auto& [n, m] : flag_motions_)
      if (n == name && (m == Motion::RunBob || m == Motion::IdleBreath)) action_ = Action::None;
  for (auto& [n, v] : flags_)
    if (n == name) {
      v = value;
      return;
    }
  // The first call stores the flag even when the value is false, and from then on describe() lists
  // it.
  flags_.emplace_back(std::string(name), value);
}

bool Animator::get_bool(std::string_view name) const {
  for (const auto& [n, v] : flags_)
    if (n == name) return v;
  return false;
}

// The pointer leads into triggers_, so adding another trigger may invalidate it; use it at once
// and do not keep it.
Animator::Trigger* Animator::find_trigger(std::string_view name, bool create) {
  for (auto& t : triggers_)
    if (t.name == name) return &t;
  if (!create) return nullptr;
  triggers_.push_back({std::string(name)});
  return &triggers_.back();
}

const Animator::Trigger* Animator::find_trigger(std::string_view name) const {
  for (const auto& t : triggers_)
    if (t.name == name) return &t;
  return nullptr;
}

void Animator::set_trigger(std::string_view name) {
  Trigger* t = find_trigger(name, true);
  t->pending = true;
  // Firing twice before a step raises the count by two but leaves one pending trigger, so the
  // motion starts once.
  ++t->count;
}

void Animator::reset_trigger(std::string_view name) {
  // Only the waiting is cancelled; the count of firings stays.
  if (Trigger* t = find_trigger(name, false)) t->pending = false;
}

bool Animator::trigger_pending(std::string_view name) const {
  const Trigger* t = find_trigger(name);
  return t && t->pending;
}

// animate() takes triggers through here too, so whoever asks first gets the firing and the other
// sees nothing.
bool Animator::consume(std::string_view name) {
  Trigger* t = find_trigger(name, false);
  if (!t || !t->pending) return false;
  t->pending = false;
  return true;
}

int Animator::trigger_count(std::string_view name) const {
  const Trigger* t = find_trigger(name);
  return t ? t->count : 0;
}

void Animator::animate(float dt) {
  if (dt < 0) dt = 0;
  clock_ += dt;
  // Bindings are handled in the order they were made: if a tumble and a dance both wait, the one
  // bound later wins.
  for (const auto& [name, motion] : trigger_motions_) {
    if (!consume(name)) continue;
    switch (motion) {
      // A fall that is triggered again while it tumbles goes on tumbling: a falling body is told
      // every frame that it falls.
      case Motion::Tumble:
        if (action_ != Action::Fall) action_time_ = 0;
        action_ = Action::Fall;
        break;
      case Motion::Dance: action_ = Action::Dance; action_time_ = 0; break;
      case Motion::PopIn: pop_time_ = 0; break;
      case Motion::Pulse: pulse_time_ = 0; break;
      case Motion::Announce: announce_time_ = 0; break;
      case Motion::RunBob:
      case Motion::IdleBreath: break;  // looping motions follow flags, not triggers
    }
  }
  // This runs on even with no action, which is why starting one resets it.
  action_time_ += dt;
  // A step past the end switches the motion off instead of storing the excess: 0.44 + 0.02 exceeds
  // 0.45 and gives -1. The progress worked out in child_offset() thus never passes 1.
  if (pop_time_ >= 0) pop_time_ = pop_time_ + dt > kPopSeconds ? -1 : pop_time_ + dt;
  if (pulse_time_ >= 0) pulse_time_ = pulse_time_ + dt > kPulseSeconds ? -1 : pulse_time_ + dt;
  if (announce_time_ >= 0) announce_time_ = announce_time_ + dt > kAnnounceSeconds ? -1 : announce_time_ + dt;
  // Each step covers this share of the remaining way: at dt 0.05 it is 0.4, so a weight goes 0,
  // 0.4, 0.64. Without the clamp, a frame longer than 0.125 s would overshoot the target.
  const float step = clamp01(kBlendRate * dt);
  run_weight_ += ((flag_drives(Motion::RunBob) ? 1.0f : 0.0f) - run_weight_) * step;
  idle_weight_ += ((flag_drives(Motion::IdleBreath) ? 1.0f : 0.0f) - idle_weight_) * step;
}

Animator::Pose Animator::pose() const {
  // The values are matched by position, so they must keep the order of Pose's fields; two swapped
  // floats would still compile.
  return Pose{clock_, run_weight_, idle_weight_, action_, action_time_, pop_time_, pulse_time_, announce_time_, announces_};
}

PoseOffset Animator::child_offset(std::size_t index) const {
  if (index >= object().child_count()) return PoseOffset{};
  return child_offset(pose(), index);
}

// Shifts add up and scales multiply, but an action's turn replaces the run bob's, so the order of
// the blocks matters. Only the run and idle loops use the lagged clock; actions, pops, pulses and
// announcements move all children together.
PoseOffset Animator::child_offset(const Pose& pose, std::size_t index) {
  PoseOffset o;
  const float lag = 0.08f * static_cast<float>(index);  // the head follows the body a moment later
  const float t = pose.clock - lag;
  {  // run bob: a bounce twice a stride and a lean into the run
    // The absolute value makes two bounces of each sine cycle, while the signed sine below sways
    // once to each side.
    const float bounce = std::abs(std::sin(t * 2 * kPi * 2.2f));
    o.shift.y += 0.14f * bounce * pose.run_weight;
    o.turn = Quat::euler(10.0f * pose.run_weight, 0, 5.0f * std::sin(t * 2 * kPi * 2.2f) * pose.run_weight);
  }
  {  // idle breathing: a slow swell and sink
    const float breath = std::sin(t * 2 * kPi * 0.6f) * pose.idle_weight;
    o.scale = Vec3{1 - 0.02f * breath, 1 + 0.045f * breath, 1 - 0.02f * breath};
  }
  if (pose.action == Action::Fall) {  // tumble head over heels while falling
    o.turn = Quat::euler(pose.action_time * 420.0f, 0, pose.action_time * 160.0f);
  } else if (pose.action == Action::Dance) {  // hop, twist and sway
    const float beat = pose.action_time * 2 * kPi * 1.6f;
    // Every term is zero at beat 0, so a dance starts from the rest pose without a jump.
    o.shift.y += 0.3f * std::abs(std::sin(beat));
    o.turn = Quat::euler(0, 40.0f * std::sin(beat * 0.5f), 12.0f * std::sin(beat));
  }
  if (pose.pop_time >= 0) {  // grow from nothing with an overshoot
    const float x = pose.pop_time / kPopSeconds;
    // Runs from 0 at x = 0 to exactly 1 at x = 1, passing about 1.3 at x = 1/3, where the cosine
    // is -1.
    const float s = 1 - std::pow(1 - x, 3.0f) * std::cos(x * 3 * kPi);
    o.scale = scale(o.scale, Vec3{s, s, s});
  }
  if (pose.announces) {  // in with an overshoot, hold, then out again
    constexpr float kIn = 0.3f, kOut = 0.25f;
    // Stays zero while announce_time is -1, which keeps the children invisible between notices.
    float k = 0;
    if (pose.announce_time >= 0 && pose.announce_time < kIn) {
      const float x = pose.announce_time / kIn;
      k = 1 - std::pow(1 - x, 3.0f) * std::cos(x * 3 * kPi);
    } else if (pose.announce_time >= kIn) {
      // The clamp holds full size until 1.95 s; at 2.075 s, 0.125 / 0.25 gives half size, and at
      // 2.2 s nothing is left.
      k = clamp01((kAnnounceSeconds - pose.announce_time) / kOut);
    }
    o.scale = scale(o.scale, Vec3{k, k, k});
  }
  if (pose.pulse_time >= 0) {
    // Half a sine wave: the scale leaves 1, peaks at 1.25 midway and is back at 1 when the pulse
    // ends.
    const float s = 1 + 0.25f * std::sin(pose.pulse_time / kPulseSeconds * kPi);
    o.scale = scale(o.scale, Vec3{s, s, s});
  }
  return o;
}

void Animator::describe(FieldVisitor& v) {
  for (auto& [name, value] : flags_) v.field(name, value);
  v.method("set_trigger", [this](const MethodCall& c) { set_trigger(c.text(0)); });
  v.method("set_bool", [this](const MethodCall& c) { set_bool(c.text(0), c.boolean(1)); });
}

}  // namespace platform::render
