// A driver process run by a test: requests go to its standard input, replies come back line by line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/child_process/child_process.h"

namespace driver_test {

/// The shared child process with the tests' defaults: a minute for every wait, and answers that
/// read straight into assertions.
class ChildProcess {
 public:
  static constexpr int kWaitMs = 60000;

  /// Starts `program` with `args`; its standard error goes to `stderr_file`.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderr_file)
      : process_(program, args, stderr_file) {}

  /// Sends bytes as they stand (add "\n" to end a line); false when the process has stopped reading
  /// or did not take them within a minute.
  bool send(const std::string& bytes) { return process_.send(bytes, kWaitMs) == tools::ChildProcess::Wait::Done; }
  /// The next line of standard output without its newline, or nothing at end of output or after
  /// `timeout_ms` without one (so a hung process fails the test instead of hanging it).
  std::optional<std::string> read_line(int timeout_ms = kWaitMs) {
    std::string line;
    if (process_.read_line(line, timeout_ms) != tools::ChildProcess::Wait::Done) return std::nullopt;
    return line;
  }
  /// Closes standard input, reads what is left, and returns the exit code (128 + the signal for a
  /// process killed by one, -1 if it was killed here or did not stop in time). `rest` gets every
  /// line still written after the close.
  int finish(std::vector<std::string>* rest = nullptr, int timeout_ms = kWaitMs) {
    return process_.finish(timeout_ms, rest).value_or(-1);
  }
  /// Whether the process has not ended yet.
  bool running() { return process_.running(); }
  /// Kills the process at once with SIGKILL and reaps it.
  void kill_now() { process_.kill_now(); }

 private:
  tools::ChildProcess process_;
};

}  // namespace driver_test
