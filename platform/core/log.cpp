/*
 * Sends each line to standard error unless quiet, then to the listeners in order of their ids.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <map>

namespace platform {
namespace {
bool g_quiet = false;
int g_next_listener = 1;
// Built on first use, so a listener can be added even during static initialisation.
std::map<int, std::function<void(LogLevel, std::string_view)>>& listeners() {
  static std::map<int, std::function<void(LogLevel, std::string_view)>> l;
  return l;
}
}  // namespace

void log_line(LogLevel level, std::string_view text) {
  if (!g_quiet) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a zero, so the length bounds the print.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  // Copy so that a listener may remove itself.
  auto copy = listeners();
  // A listener removed during this loop still gets the current line.
  for (auto& [id, l] : copy) l(level, text);
}

void set_log_quiet(bool quiet) { g_quiet = quiet; }

int add_log_listener(std::function<void(LogLevel, std::string_view)> listener) {
  int id = g_next_listener++;
  listeners()[id] = std::move(listener);
  return id;
}

void remove_log_listener(int id) { listeners().erase(id); }

}  // namespace platform
