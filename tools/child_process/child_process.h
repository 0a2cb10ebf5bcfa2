// A program run by a test or a tool: lines to its standard input, lines back from its standard
// output, its standard error into a file, and a time limit on every wait, so that a program that
// hangs fails its caller instead of hanging it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tools {

/// One child process on pipes, started by fork and exec; killed and reaped when it is let go.
class ChildProcess {
 public:
  /// Starts `program` with `args`, its standard error going to `stderr_file`; throws when the
  /// pipes or the fork cannot be made. A program that cannot be run exits at once with 127.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderr_file);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  /// How a wait ended: done, out of time, or the other end closed (the process stopped reading,
  /// or its output ended).
  enum class Wait { Done, TimedOut, Closed };
  /// Writes all of `bytes` (add "\n" to end a line) within `timeout_ms`.
  Wait send(const std::string& bytes, int timeout_ms);
  /// The next line of standard output, without its newline, within `timeout_ms`.
  Wait read_line(std::string& line, int timeout_ms);
  /// Closes standard input and waits up to `timeout_ms` for the exit, reading what the process
  /// still writes so that it never blocks on a full pipe (`rest`, when given, gets those lines):
  /// the exit code, 128 + the signal for a process killed by one, or none when it did not end in
  /// time (it is then killed).
  std::optional<int> finish(int timeout_ms, std::vector<std::string>* rest = nullptr);
  /// Whether the process has not ended yet; an ended one is reaped and its exit kept for finish.
  bool running();
  /// Kills the process at once with SIGKILL and reaps it.
  void kill_now();

 private:
  /// Reaps the process if it has ended (waiting for it with `block`); true once it is reaped.
  bool reap(bool block);
  int pid_ = -1;
  int in_fd_ = -1, out_fd_ = -1;
  std::string buffer_;
  bool output_ended_ = false;
  std::optional<int> exit_;  // set once the process has been reaped
};

}  // namespace tools
