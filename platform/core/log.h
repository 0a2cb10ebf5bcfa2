// The debug log: lines to standard error, a quiet switch, and a listener for tools.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// Writes one line. Listeners see every line, quiet or not.
void log_line(LogLevel level, std::string_view text);
/// Silences standard error (tests and benchmarks); listeners still hear.
void set_log_quiet(bool quiet);
/// Adds a listener that hears every line from the next one on; returns an id for
/// remove_log_listener. Any thread may log, add and remove: listeners hear one line at a time.
int add_log_listener(std::function<void(LogLevel, std::string_view)> listener);
/// Removes a listener; once it returns the listener is not called again (it may remove itself).
void remove_log_listener(int id);

template <class... Args>
void log_info(fmt::format_string<Args...> f, Args&&... args) {
  log_line(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void log_warning(fmt::format_string<Args...> f, Args&&... args) {
  log_line(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void log_error(fmt::format_string<Args...> f, Args&&... args) {
  log_line(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace platform
