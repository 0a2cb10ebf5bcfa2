// A one-shot burst of small coloured pieces, such as a hit or a death effect.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::render {

/// Emits `burst_count` pieces in its start colour before its first frame, lets them fly and fade,
/// and, when every piece is gone, destroys its own object. An effect under another effect (a
/// template's second effect) only finishes; the top effect waits for it and removes the object.
class ParticleEffect : public Component {
  TILEFALL_COMPONENT(ParticleEffect)
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    float spin = 0;
  };

  /// The pieces alive now, in world space; their flight is worked out when they are read.
  const std::vector<Particle>& particles() const {
    if (!pending_steps_.empty()) fly();
    return particles_;
  }
  /// Emitted and every piece gone.
  bool finished() const { return emitted_ && particles_.empty(); }
  /// The piece's colour, fading out as it ages.
  Color particle_color(const Particle& p) const;

  void describe(FieldVisitor& v) override;

  Color start_color = Color::white();
  int burst_count = 24;
  float lifetime = 0.7f;  // seconds of game time; each piece lives 60..100% of it
  float speed = 4.0f;     // units per second
  float size = 0.16f;
  float gravity = 9.0f;

 protected:
  void on_first_frame() override;
  void on_frame() override;

 private:
  bool top_effect() const;
  bool everything_below_finished() const;
  // A piece's age, place, speed and spin matter only to whoever reads them (the renderer, a tool):
  // each frame only counts the burst's age and notes its step, and this plays the noted steps in order.
  void fly() const;
  struct Step {
    float dt, gravity;
  };
  float ShortestLifetime() const;
  mutable std::vector<Particle> particles_;
  mutable std::vector<Step> pending_steps_;
  float age_ = 0;                // every piece's age, written into the pieces when they are read
  float shortest_ = 0;           // the shortest lifetime among the pieces left
  bool emitted_ = false;
};

}  // namespace platform::render
