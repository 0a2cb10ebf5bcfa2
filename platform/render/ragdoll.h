// The hit reaction of a combatant: the body part that was hit jolts and springs back.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::render {

/// Marks a body part of a combatant with its index.
class RagdollPart : public Component {
  TILEFALL_COMPONENT(RagdollPart)
 public:
  RagdollPart() = default;
  explicit RagdollPart(int index_) : index(index_) {}
  void describe(FieldVisitor& v) override;
  int index = 0;
};

/// On the combatant's own object. `start_reaction` tips each listed part away along the force;
/// a damped spring brings it back. Reactions closer together than `min_interval` are ignored.
class RagdollReaction : public Component {
  TILEFALL_COMPONENT(RagdollReaction)
 public:
  /// Starts a reaction; false when the last one was less than `min_interval` ago. Indexes that no
  /// part carries are skipped.
  bool start_reaction(const std::vector<int>& parts, Vec3 force);
  /// Advances the springs by `dt` seconds of game time (called by the render system).
  void step(float dt);
  /// The current tilt of a part, as a rotation; the identity for a part at rest or unknown.
  Quat part_tilt(int index) const;
  /// No part is tilted: every tilt is the identity until the next reaction.
  bool resting() const { return springs_.empty(); }
  /// The parts under this object, depth first.
  std::vector<RagdollPart*> parts() const;

  void describe(FieldVisitor& v) override;

  float min_interval = 0.2f;  // seconds of game time
  float strength = 0.4f;      // radians per second of tilt speed per unit of force
  float stiffness = 160;
  float damping = 14;

 private:
  struct Spring {
    int index;
    Vec3 angle{};     // axis times angle, radians
    Vec3 velocity{};
  };
  std::vector<Spring> springs_;
  double last_reaction_ = -1e9;
};

}  // namespace platform::render
