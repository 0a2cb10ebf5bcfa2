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
    if (events_.size() >= limit_) events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(limit_ / 2));
    events_.push_back({std::move(kind), std::move(name), std::move(detail), frame});
  }
  const std::vector<RecordedEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

  /// The oldest half is dropped when this many are kept, so a long run cannot grow without end.
  static constexpr std::size_t kLimit = 100000;
  /// Keeps at most `limit` (2 or more) from now on: a run whose record only the game itself reads
  /// keeps it short, so that hundreds of battles in one session leave its memory flat.
  void set_limit(std::size_t limit) {
    limit_ = limit < 2 ? 2 : limit;
    if (events_.size() >= limit_) events_.erase(events_.begin(), events_.end() - static_cast<std::ptrdiff_t>(limit_ / 2));
  }
  std::size_t limit() const { return limit_; }

 private:
  std::vector<RecordedEvent> events_;
  std::size_t limit_ = kLimit;
};

}  // namespace platform
