// A driver process run by a test: requests go to its standard input, replies come back line by line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace driver_test {

class ChildProcess {
 public:
  /// Starts `program` with `args`; its standard error goes to `stderr_file`.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderr_file);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  /// Sends bytes as they stand (add "\n" to end a line); false when the process has stopped reading.
  bool send(const std::string& bytes);
  /// The next line of standard output without its newline, or nothing at end of output or after
  /// `timeout_ms` without one (so a hung process fails the test instead of hanging it).
  std::optional<std::string> read_line(int timeout_ms = 60000);
  /// Closes standard input, reads what is left, and returns the exit code (-1 if it was killed
  /// or did not stop in time). `rest` gets every line still written after the close.
  int finish(std::vector<std::string>* rest = nullptr, int timeout_ms = 60000);
  bool running();
  /// Kills the process at once with SIGKILL and reaps it.
  void kill_now();

 private:
  int pid_ = -1;
  int in_fd_ = -1, out_fd_ = -1;
  std::string buffer_;
  bool eof_ = false;
  int exit_code_ = -2;  // set once the process has been reaped
};

}  // namespace driver_test
