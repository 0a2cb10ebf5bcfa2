// Recordings of a battle's input: written as the battle is played (by the autopilot or by a person
// in the window), played back to give the same battle frame for frame, and checked as they play.
//
// A recording is a small text file:
//
//   tilefall-replay 1
//   build <the build that made it>
//   scene <a fingerprint of the battle scene as that build loaded it>
//   seed 7
//   screen 1080 1920
//   language English
//   level 0
//   name Player
//   dt 0 0x1.111112p-6        each frame's time, written when it changes
//   z 0 0x1.0ep+9 0x1.ep+9    the screen's size in pixels, written when it changes
//   p 12 down 540 576 0       a pointer event handled in frame 12 (screen pixels, pointer)
//   s 40 0.5 -1               the keys' or stick's direction from frame 40 on
//   c 60 9d3f0c5a1b2e4f70     the battle's state after frame 60 (every 60 frames)
//   end 3805 77aa... Victory  the frames played, the state after them and the outcome
//
// The state checksums make a recording that no longer replays (another build with other rules or
// content) say so at the first frame that differs, instead of playing a different battle; the
// scene's fingerprint tells beforehand that the build's battle scene is not the recorded one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_outcome.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

namespace platform { class World; }

namespace autopilot {

/// This build's identity, as recordings name it.
const std::string& BuildId();

/// A fingerprint of the loaded battle scene: every object's name and place and its components.
std::uint64_t SceneFingerprint(const platform::World& world);
/// The battle's state: every registered combatant's place and health, the kills and the placing.
std::uint64_t BattleChecksum(const platform::World& world);

/// One recorded battle.
struct Recording {
  std::string build;
  std::uint64_t scene = 0;
  std::uint64_t seed = 0;
  platform::Vec2 screen{1080, 1920};
  std::string language = "English";
  int level = 0;
  std::string name = "Player";

  struct Frame {
    std::optional<float> dt;                  // set when it differs from the frame before
    std::optional<platform::Vec2> screen;     // set when the screen's size changed (a window resized)
    std::vector<platform::PointerEvent> pointer;
    std::optional<platform::Vec2> steering;   // set when it changed in this frame
    std::optional<std::uint64_t> checksum;    // the state after this frame
  };
  std::map<int, Frame> frames;  // by frame of the battle, from 0
  int end_frame = 0;
  std::optional<BattleEndCause> outcome;  // none: the battle was still going when it stopped
  std::uint64_t end_checksum = 0;

  std::string Write() const;
  /// Reads a recording; nothing, with `error` set to a clear message, for a file that is not one.
  static std::optional<Recording> Read(const std::string& text, std::string& error);
  /// Reads the recording in `path`, a regular file of at most kMaxRecordingBytes, never waiting on
  /// a FIFO or reading a device; nothing, with `error` saying why, otherwise.
  static std::optional<Recording> ReadFile(const std::string& path, std::string& error);
};

/// The largest recording read: hours of a thumb dragging in every frame, far beyond any battle.
constexpr std::size_t kMaxRecordingBytes = std::size_t{16} << 20;

/// Every how many frames the state is noted.
constexpr int kChecksumEvery = 60;

/// Notes a battle's input and state as it is played: call After once after every frame.
class Recorder {
 public:
  /// Takes the header from the world as the battle scene has just been loaded.
  Recorder(platform::World& world, std::uint64_t seed);
  void After(platform::World& world, int frame, float dt);
  /// Writes the end and hands back the whole recording.
  Recording Finish(const platform::World& world, int frames, const std::optional<BattleEndCause>& outcome);

 private:
  Recording r_;
  std::optional<float> last_dt_;
  std::optional<platform::Vec2> last_screen_;
  platform::Vec2 last_steering_{};
};

/// Plays a recording back: Before queues each frame's input and sets its time, After compares
/// the state; the first difference stops it with a message saying where.
class Playback {
 public:
  explicit Playback(Recording recording) : r_(std::move(recording)) {}
  /// Empty when this build loads the recorded battle scene; otherwise a note saying that it does
  /// not. The recording is played all the same: its states decide whether it still replays (a
  /// change of looks alone leaves the battle as it was).
  std::string SceneNote(const platform::World& world) const;
  /// Empty when this build made the recording; otherwise a note naming the build that did, said
  /// whether or not the battle still replays.
  std::string BuildNote() const;
  /// Queues frame `frame`'s input and sets its time; false once the recording has ended.
  bool Before(platform::World& world, int frame, float& dt);
  void After(const platform::World& world, int frame);
  /// Checks the end against the recording (once the battle has stopped).
  void Finish(const platform::World& world, int frames, const std::optional<BattleEndCause>& outcome);

  /// Empty while the battle replays as recorded; otherwise what differs and where.
  const std::string& difference() const { return difference_; }
  const Recording& recording() const { return r_; }

 private:
  Recording r_;
  float dt_ = 1.0f / 60.0f;
  platform::Vec2 steering_{};  // held through every frame, as the keys hold it
  int last_match_ = -1;        // the last frame whose state was checked and matched
  std::string difference_;

  // "it no longer replays ... :" followed by `what`, and where the difference arose before `frame`.
  std::string Differs(const std::string& what, int frame) const;
};

}  // namespace autopilot
