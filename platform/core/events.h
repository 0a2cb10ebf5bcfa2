// A record of what the game asked of its outside services: sounds played, haptics felt, log lines,
// ad requests and scene loads, in order, each with its frame number. Tools and tests read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RecordedEvent {
  std::string kind;    // "sound", "haptic", "log", "ads", "scene"
  std::string name;    // what happened: a clip, a haptic type, a scene name, an ad call
  std::string detail;  // anything more, as text
  std::uint64_t frame = 0;
};

class EventRecord {
 public:
  void record(std::string kind, std::string name, std::string detail, std::uint64_t frame) {
    if (events_.size() >= kLimit) events_.erase(events_.begin(), events_.begin() + kLimit / 2);
    events_.push_back({std::move(kind), std::move(name), std::move(detail), frame});
  }
  const std::vector<RecordedEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

  /// The oldest half is dropped when this many are kept, so a long run (a session of hundreds of
  /// battles that nobody reads the record of) keeps its memory flat.
  static constexpr std::size_t kLimit = 10000;

 private:
  std::vector<RecordedEvent> events_;
};

}  // namespace platform
