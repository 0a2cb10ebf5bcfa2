#include "autopilot/replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <fmt/format.h>

#include "autopilot/headless_battles.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/small_file.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "results/kill_the_enemy.h"

#ifndef TILEFALL_BUILD_ID
#define TILEFALL_BUILD_ID "unknown"
#endif

namespace autopilot {

namespace {

// Read compares the whole first line with this, so changing it makes recordings already written
// unreadable.
constexpr const char* kMagic = "tilefall-replay 1";

// A running 64-bit hash: a byte is xored in, then the value is multiplied, wrapping on overflow.
// The order of the Add calls therefore matters.
struct Fnv {
  std::uint64_t value = 1469598103934665603ull;
  void Add(std::string_view s) {
    for (unsigned char c : s) value = (value ^ c) * 1099511628211ull;
    value = (value ^ 0xffu) * 1099511628211ull;  // keeps "ab","c" apart from "a","bc"
  }
  // To a tenth of a millimetre, so that the last bits of a float do not count.
  void Add(platform::Vec3 p) {
    // Adding 0.0 turns a negative zero into a plain one: -0.00001 rounds to -0.0, which would
    // print as "-0.0000" and hash differently from 0.00001.
    Add(fmt::format("{:.4f} {:.4f} {:.4f}", std::round(p.x * 1e4) / 1e4 + 0.0, std::round(p.y * 1e4) / 1e4 + 0.0,
                    std::round(p.z * 1e4) / 1e4 + 0.0));
  }
};

// A float written so that it reads back to the same bits.
std::string Exact(float f) { return fmt::format("{:a}", f); }

const char* KindName(platform::PointerEvent::Kind k) {
  switch (k) {
    case platform::PointerEvent::Kind::Down: return "down";
    case platform::PointerEvent::Kind::Drag: return "drag";
    case platform::PointerEvent::Kind::Up: return "up";
  }
  return "?";
}

// The whole string must be a finite number, decimal or hexadecimal: "12x", "inf" and "nan" fail. A
// failed call may still have written to `out`.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

const std::string& BuildId() {
  static const std::string id = TILEFALL_BUILD_ID;
  return id;
}

// Positions are hashed, so the recorder and SceneNote must both call this at the same moment,
// right after the scene is loaded. The order of objects and of their components counts too.
std::uint64_t SceneFingerprint(const platform::World& world) {
  Fnv h;
  h.Add(world.scene_name());
  for (const auto& o : world.objects()) {
    if (o->destroying()) continue;
    h.Add(o->name());
    h.Add(o->transform().position());
    for (const auto& c : o->components()) h.Add(c->type_name());
  }
  return h.value;
}

// The world's frame number goes in first, so a replay must have run as many frames as the
// recording to match, even if nothing moved. The order of Targets counts as well.
std::uint64_t BattleChecksum(const platform::World& world) {
  Fnv h;
  h.Add(fmt::format("frame {}", world.time().frame()));
  if (InGameManager* battle = InGameManager::instance.in(world)) {
    h.Add(fmt::format("{} {} {}", battle->Targets.size(), battle->GameStart, battle->OnlyOne));
    for (const auto& t : battle->Targets) {
      // An empty entry still leaves its mark, so a missing combatant is told apart from a shorter
      // list.
      if (!t) {
        h.Add("gone");
        continue;
      }
      h.Add(t->position());
      if (auto* bot = t->object().get<AIMovement>()) h.Add(std::to_string(bot->HealthCount));
      if (auto* player = t->object().get<PlayerMovement>()) h.Add(std::to_string(player->HealthCount));
    }
  }
  if (KilltheEnemy* feed = KilltheEnemy::instance.in(world)) h.Add(fmt::format("{} {}", feed->KillCount, feed->RankCount));
  return h.value;
}

std::string Recording::Write() const {
  std::string out;
  out += std::string(kMagic) + "\n";
  out += "build " + build + "\n";
  out += fmt::format("scene {:016x}\nseed {}\nscreen {} {}\n", scene, seed, Exact(screen.x), Exact(screen.y));
  out += "language " + language + "\n";
  out += fmt::format("level {}\n", level);
  out += "name " + name + "\n";
  for (const auto& [frame, f] : frames) {
    if (f.dt) out += fmt::format("dt {} {}\n", frame, Exact(*f.dt));
    if (f.screen) out += fmt::format("z {} {} {}\n", frame, Exact(f.screen->x), Exact(f.screen->y));
    for (const auto& e : f.pointer)
      out += fmt::format("p {} {} {} {} {}\n", frame, KindName(e.kind), Exact(e.position.x), Exact(e.position.y), e.pointer);
    if (f.steering) out += fmt::format("s {} {} {}\n", frame, Exact(f.steering->x), Exact(f.steering->y));
    if (f.checksum) out += fmt::format("c {} {:016x}\n", frame, *f.checksum);
  }
  out += fmt::format("end {} {:016x} {}\n", end_frame, end_checksum, OutcomeText(outcome));
  return out;
}

std::optional<Recording> Recording::Read(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) {
    error = "it is not a Tilefall recording (it does not begin with \"" + std::string(kMagic) + "\")";
    return std::nullopt;
  }
  Recording r;
  bool ended = false;
  int number = 1;
  auto bad = [&](const std::string& why) {
    error = fmt::format("line {} {}: \"{}\"", number, why, line.substr(0, 80));
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    if (ended) return bad("comes after the end");
    std::istringstream words(line);
    std::string key;
    words >> key;
    auto rest = [&] {
      std::string s;
      std::getline(words, s);
      if (!s.empty() && s[0] == ' ') s.erase(0, 1);
      return s;
    };
    if (key == "build") r.build = rest();
    else if (key == "language") r.language = rest();
    else if (key == "name") r.name = rest();
    else if (key == "scene" || key == "seed" || key == "level") {
      std::string v;
      words >> v;
      try {
        std::size_t used = 0;
        if (key == "scene") r.scene = std::stoull(v, &used, 16);
        else if (key == "seed") r.seed = std::stoull(v, &used, 10);
        else r.level = std::stoi(v, &used, 10);
        if (used != v.size()) return bad("has a bad number");
      } catch (const std::exception&) {
        return bad("has a bad number");
      }
    } else if (key == "screen") {
      std::string x, y;
      words >> x >> y;
      if (!ParseFloat(x, r.screen.x) || !ParseFloat(y, r.screen.y) || r.screen.x <= 0 || r.screen.y <= 0)
        return bad("has a bad screen size");
    } else if (key == "dt" || key == "z" || key == "p" || key == "s" || key == "c" || key == "end") {
      long long frame = -1;
      if (!(words >> frame) || frame < 0 || frame > 100000000) return bad("has a bad frame number");
      Frame& f = r.frames[static_cast<int>(frame)];
      if (key == "dt") {
        std::string v;
        words >> v;
        float dt = 0;
        // Time moves in every frame the game plays; one longer than the game counts (a stall noted
        // by an earlier build) is cut to that as it plays, as it was when recorded.
        if (!ParseFloat(v, dt) || dt < platform::Time::kMinFrame || dt > 1)
          return bad("has a bad frame time (not from 0.001 to 1 s)");
        f.dt = dt;
      } else if (key == "z") {
        std::string x, y;
        words >> x >> y;
        platform::Vec2 size;
        if (!ParseFloat(x, size.x) || !ParseFloat(y, size.y) || size.x <= 0 || size.y <= 0)
          return bad("has a bad screen size");
        f.screen = size;
      } else if (key == "p") {
        std::string kind, x, y;
        int pointer = -1;
        words >> kind >> x >> y >> pointer;
        platform::PointerEvent e;
        if (kind == "down") e.kind = platform::PointerEvent::Kind::Down;
        else if (kind == "drag") e.kind = platform::PointerEvent::Kind::Drag;
        else if (kind == "up") e.kind = platform::PointerEvent::Kind::Up;
        else return bad("has an unknown pointer event");
        if (!ParseFloat(x, e.position.x) || !ParseFloat(y, e.position.y) || pointer < 0 || pointer > 9)
          return bad("has a bad pointer event");
        e.pointer = pointer;
        f.pointer.push_back(e);
      } else if (key == "s") {
        std::string x, y;
        words >> x >> y;
        platform::Vec2 v;
        if (!ParseFloat(x, v.x) || !ParseFloat(y, v.y)) return bad("has a bad direction");
        f.steering = v;
      } else {
        std::string v;
        words >> v;
        std::uint64_t sum = 0;
        try {
          std::size_t used = 0;
          sum = std::stoull(v, &used, 16);
          if (used != v.size()) return bad("has a bad checksum");
        } catch (const std::exception&) {
          return bad("has a bad checksum");
        }
        if (key == "c") {
          f.checksum = sum;
        } else {
          r.frames.erase(static_cast<int>(frame));
          r.end_frame = static_cast<int>(frame);
          r.end_checksum = sum;
          const std::string outcome = rest();
          if (outcome != OutcomeText(std::nullopt)) {
            r.outcome = EndingNamed(outcome);
            if (!r.outcome) return bad("has an unknown outcome");
          }
          ended = true;
        }
      }
    } else {
      return bad("is not part of a recording");
    }
  }
  if (!ended) {
    error = "the recording is cut short (it has no end line)";
    return std::nullopt;
  }
  return r;
}

std::optional<Recording> Recording::ReadFile(const std::string& path, std::string& error) {
  const platform::SmallFile file = platform::read_small_file(path, kMaxRecordingBytes);
  switch (file.status) {
    case platform::SmallFile::Status::Read: return Read(file.text, error);
    case platform::SmallFile::Status::Missing: error = "there is no such file"; break;
    case platform::SmallFile::Status::Folder:
    case platform::SmallFile::Status::NotReadable: error = file.problem; break;
  }
  return std::nullopt;
}

Recorder::Recorder(platform::World& world, std::uint64_t seed) {
  r_.build = BuildId();
  r_.scene = SceneFingerprint(world);
  r_.seed = seed;
  r_.screen = world.input().screen_size();
  r_.language = world.language();
  if (GameManager* profile = GameManager::instance.in(world)) {
    r_.level = profile->Level;
    r_.name = profile->PlayerName;
  }
}

void Recorder::After(platform::World& world, int frame, float dt) {
  platform::World& w = world;
  Recording::Frame f;
  // last_dt_ is empty at first, so frame 0 notes its time; at a steady rate no later frame does.
  if (!last_dt_ || *last_dt_ != dt) f.dt = dt;
  last_dt_ = dt;
  // The size the frame's pointer positions are in: a window sets it when it opens or is resized.
  const platform::Vec2 screen = w.input().screen_size();
  // Frame 0 corrects the header instead of noting a change, as the size may have been set after
  // the constructor read it.
  if (frame == 0) r_.screen = screen;
  else if (!last_screen_ || last_screen_->x != screen.x || last_screen_->y != screen.y) f.screen = screen;
  last_screen_ = screen;
  // The events this frame's input phase handled, and the direction held through it.
  f.pointer = w.input().pointer_events();
  // last_steering_ starts at zero, as Playback's steering_ does, so nothing is noted until a
  // direction is first held.
  const platform::Vec2 steering = w.input().steering();
  if (steering.x != last_steering_.x || steering.y != last_steering_.y) f.steering = steering;
  last_steering_ = steering;
  // The first checksum is stored under frame 59, when 60 frames have been played, the next under
  // 119.
  if ((frame + 1) % kChecksumEvery == 0) f.checksum = BattleChecksum(world);
  // A frame with nothing new gets no entry; Playback::Before then repeats the last time and
  // direction.
  if (f.dt || f.screen || !f.pointer.empty() || f.steering || f.checksum) r_.frames[frame] = std::move(f);
}

Recording Recorder::Finish(const platform::World& world, int frames, const std::optional<BattleEndCause>& outcome) {
  r_.end_frame = frames;
  r_.outcome = outcome;
  r_.end_checksum = BattleChecksum(world);
  return r_;
}

std::string Playback::SceneNote(const platform::World& world) const {
  if (SceneFingerprint(world) == r_.scene) return "";
  return fmt::format(
      "it was recorded by build {} on a battle scene that differs from this build's ({}); it is played to see "
      "whether the battle still goes as recorded",
      r_.build.empty() ? "(unnamed)" : r_.build, BuildId());
}

// False makes PlayBattle stop before playing the frame, so a difference found by After ends the
// replay at the next call.
bool Playback::Before(platform::World& world, int frame, float& dt) {
  if (!difference_.empty() || frame >= r_.end_frame) return false;
  auto it = r_.frames.find(frame);
  if (it == r_.frames.end()) {
    dt = dt_;
    world.input().set_steering(steering_);
    return true;
  }
  const Recording::Frame& f = it->second;
  if (f.dt) dt_ = *f.dt;
  // Set before the events are queued, since their positions are in pixels of this size.
  if (f.screen) world.input().set_screen_size(*f.screen);
  dt = dt_;
  for (const auto& e : f.pointer) world.input().queue(e);
  if (f.steering) steering_ = *f.steering;
  world.input().set_steering(steering_);
  return true;
}

std::string Playback::BuildNote() const {
  if (r_.build == BuildId()) return "";
  return fmt::format("it was recorded by build {}, not by this build ({})", r_.build.empty() ? "(unnamed)" : r_.build,
                     BuildId());
}

std::string Playback::Differs(const std::string& what, int frame) const {
  // The build is to blame only when another one made the recording; this build's own recording
  // that goes another way was changed, or played in another set-up.
  const std::string head =
      r_.build == BuildId()
          ? fmt::format("it no longer replays, though this same build ({}) recorded it", BuildId())
          : fmt::format("it no longer replays in this build ({}; recorded by {})", BuildId(),
                        r_.build.empty() ? "(unnamed)" : r_.build);
  std::string where;
  if (last_match_ < 0) where = fmt::format("no check matched before it, so it arose in frames 0 to {}", frame);
  else if (last_match_ >= frame) where = fmt::format("it matched every check up to frame {}, its last", last_match_);
  else
    where = fmt::format("it last matched at frame {}, so it arose in frames {} to {}", last_match_, last_match_ + 1, frame);
  return fmt::format("{}: {}; {}", head, what, where);
}

void Playback::After(const platform::World& world, int frame) {
  auto it = r_.frames.find(frame);
  if (!difference_.empty() || it == r_.frames.end() || !it->second.checksum) return;
  if (BattleChecksum(world) == *it->second.checksum) {
    last_match_ = frame;
    return;
  }
  difference_ = Differs(fmt::format("the battle differs from the recording at frame {}", frame), frame);
}

void Playback::Finish(const platform::World& world, int frames, const std::optional<BattleEndCause>& outcome) {
  if (!difference_.empty()) return;
  if (frames != r_.end_frame || outcome != r_.outcome || BattleChecksum(world) != r_.end_checksum)
    difference_ = Differs(fmt::format("the recording ends at frame {} in \"{}\", the replay at frame {} in \"{}\"",
                                      r_.end_frame, OutcomeText(r_.outcome), frames, OutcomeText(outcome)),
                          std::max(frames, 1) - 1);
}

}  // namespace autopilot
