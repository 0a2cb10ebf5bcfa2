// Game time as the world counts it.
#pragma once

#include <cstdint>

namespace platform {

class Time {
 public:
  /// Game time in seconds since the world started.
  double now() const { return now_; }
  /// The length of the current step: the physics step inside physics steps, the frame otherwise.
  float delta() const { return in_physics_ ? fixed_delta_ : delta_; }
  /// The length of the current frame in game time.
  float frame_delta() const { return delta_; }
  float fixed_delta() const { return fixed_delta_; }
  void set_fixed_delta(float seconds) { if (seconds > 0) fixed_delta_ = seconds; }
  /// Multiplies the passage of game time; 0 pauses the game.
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }
  /// The length of the current frame in real seconds, whatever the time scale: the clock of what
  /// the player does with the screen, which a paused game does not stop.
  float real_delta() const { return real_delta_; }
  /// Real seconds that the world's frames have covered since it started (each frame's length as
  /// given, within kMaxFrame), paused or not.
  double real_now() const { return real_now_; }
  /// Frames run so far.
  std::uint64_t frame() const { return frame_; }
  bool in_physics_step() const { return in_physics_; }

  /// The longest frame that counts; a longer stall is cut to this.
  static constexpr float kMaxFrame = 1.0f / 3.0f;
  /// The shortest frame the game plays from a flag or a recording, so that game time always moves.
  static constexpr float kMinFrame = 1.0f / 1000.0f;

 private:
  friend class World;
  double now_ = 0;
  float delta_ = 0;
  float real_delta_ = 0;
  double real_now_ = 0;
  float fixed_delta_ = 0.02f;
  float time_scale_ = 1;
  double physics_accumulator_ = 0;
  std::uint64_t frame_ = 0;
  bool in_physics_ = false;
};

}  // namespace platform
