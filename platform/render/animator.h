// An animation controller: boolean flags and triggers driving procedural motions.
//
// The content names its flags and triggers and binds each to a motion:
//   RunBob, IdleBreath  looping motions that a flag blends in and out
//   Tumble, Dance       one-off actions started by a trigger that last until a looping flag is set
//   PopIn               the children grow from nothing with a small overshoot
//   Pulse               a short pulse, for interface pop-ups
//   Announce            the children stay shrunk to nothing until the trigger, then pop in, hold for
//                       a moment and shrink away again: a notice that comes and goes by itself
// A flag or trigger that is bound to nothing is kept and counted but moves nothing.
// The animation moves the object's children, never the object itself, so its body and collider stay
// where the game put them. The render system advances it once a frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/pose.h"

namespace platform::render {

class Animator : public Component {
  TILEFALL_COMPONENT(Animator)
 public:
  enum class Action { None, Fall, Dance };
  /// The procedural motions a flag or trigger can drive.
  enum class Motion { RunBob, IdleBreath, Tumble, Dance, PopIn, Pulse, Announce };

  /// Binds a flag to a looping motion (RunBob or IdleBreath); called by the content that builds
  /// the animator. Setting such a flag ends a tumble or a dance.
  void bind_flag(std::string name, Motion motion);
  /// Binds a trigger to a one-off motion (Tumble, Dance, PopIn, Pulse or Announce).
  void bind_trigger(std::string name, Motion motion);

  void set_bool(std::string_view name, bool value);
  /// A flag's value; false for a flag never set.
  bool get_bool(std::string_view name) const;
  /// Fires a trigger; the animation takes it in its next step.
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  /// Whether a trigger is waiting to be taken.
  bool trigger_pending(std::string_view name) const;
  /// Takes a waiting trigger: true once per firing.
  bool consume(std::string_view name);
  /// How long an announced notice stays, from the trigger to the end of its way out.
  static constexpr float kAnnounceSeconds = 2.2f;
  /// How many times a trigger has been fired in this animator's life (for tests and tools).
  int trigger_count(std::string_view name) const;

  /// Everything the children's offsets are worked out from, as of one moment.
  struct Pose {
    float clock = 0, run_weight = 0, idle_weight = 0;
    Action action = Action::None;
    float action_time = 0, pop_time = -1, pulse_time = -1, announce_time = -1;
    bool announces = false;
    /// Every child's offset is the identity: nothing runs, breathes, acts, pops, pulses or announces.
    bool at_rest() const {
      return run_weight == 0 && idle_weight == 0 && action == Action::None && pop_time < 0 && pulse_time < 0 && !announces;
    }
  };

  /// Advances the animation by `dt` seconds of game time.
  void animate(float dt);
  /// The animation now, to work the children's offsets out from later.
  Pose pose() const;
  /// The offset for the child at `index` now (the identity for a child that does not exist).
  PoseOffset child_offset(std::size_t index) const;
  /// The offset for the child at `index` of an animation at `pose`.
  static PoseOffset child_offset(const Pose& pose, std::size_t index);
  Action action() const { return action_; }
  float run_weight() const { return run_weight_; }
  float idle_weight() const { return idle_weight_; }

  void describe(FieldVisitor& v) override;

 private:
  struct Trigger {
    std::string name;
    bool pending = false;
    int count = 0;
  };
  Trigger* find_trigger(std::string_view name, bool create);
  const Trigger* find_trigger(std::string_view name) const;

  bool flag_drives(Motion motion) const;

  std::vector<std::pair<std::string, Motion>> flag_motions_;
  std::vector<std::pair<std::string, Motion>> trigger_motions_;
  std::vector<std::pair<std::string, bool>> flags_;
  std::vector<Trigger> triggers_;
  float clock_ = 0;
  float run_weight_ = 0, idle_weight_ = 0;
  Action action_ = Action::None;
  float action_time_ = 0;
  float pop_time_ = -1;    // time since the pop-in started, below zero when not popping
  float pulse_time_ = -1;  // time since the pulse started
  float announce_time_ = -1;  // time since the notice came in, below zero while it is away
  bool announces_ = false;    // a trigger is bound to Announce: the children rest shrunk away
};

}  // namespace platform::render
