#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {
std::atomic<bool> g_quiet = false;

struct Listener {
  std::function<void(LogLevel, std::string_view)> hear;
  bool removed = false;
};

// Battles log from threads side by side. One lock covers the lines and the listeners, held while
// they hear a line, so a listener that has been removed is never called afterwards; it is a
// recursive one because a listener may log, add or remove listeners itself.
struct Listeners {
  std::recursive_mutex mutex;
  std::map<int, std::shared_ptr<Listener>> entries;
  int next = 1;
  int hearing = 0;         // lines being heard on the thread that holds the lock, nested ones too
  bool removed_while = false;  // a listener went while a line was being heard
};

Listeners& listeners() {
  static Listeners l;
  return l;
}

// Ends a line's hearing, even when a listener throws, and drops the listeners it removed.
class Hearing {
 public:
  explicit Hearing(Listeners& l) : l_(l) { ++l_.hearing; }
  ~Hearing() {
    if (--l_.hearing > 0 || !l_.removed_while) return;
    l_.removed_while = false;
    std::erase_if(l_.entries, [](const auto& entry) { return entry.second->removed; });
  }
  Hearing(const Hearing&) = delete;
  Hearing& operator=(const Hearing&) = delete;

 private:
  Listeners& l_;
};
}  // namespace

void log_line(LogLevel level, std::string_view text) {
  Listeners& l = listeners();
  std::lock_guard lock(l.mutex);
  if (!g_quiet) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  // Listeners added while the line is heard wait for the next line.
  const int last = l.next - 1;
  Hearing hearing(l);
  for (auto it = l.entries.begin(); it != l.entries.end() && it->first <= last; ++it) {
    // Held, so that a listener removing itself is not freed while it runs.
    const std::shared_ptr<Listener> listener = it->second;
    if (!listener->removed) listener->hear(level, text);
  }
}

void set_log_quiet(bool quiet) { g_quiet = quiet; }

int add_log_listener(std::function<void(LogLevel, std::string_view)> listener) {
  Listeners& l = listeners();
  std::lock_guard lock(l.mutex);
  const int id = l.next++;
  l.entries.emplace(id, std::make_shared<Listener>(Listener{std::move(listener)}));
  return id;
}

void remove_log_listener(int id) {
  Listeners& l = listeners();
  std::lock_guard lock(l.mutex);
  auto it = l.entries.find(id);
  if (it == l.entries.end()) return;
  if (l.hearing == 0) {
    l.entries.erase(it);
    return;
  }
  // A line is being heard on this thread: its walk goes on over the entry, which goes after it.
  it->second->removed = true;
  l.removed_while = true;
}

}  // namespace platform
