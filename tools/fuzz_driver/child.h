// A game process run by the fuzzer: request lines to its standard input, reply lines from its
// standard output, its standard error into a file; every wait has a time limit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fuzz {

class Child {
 public:
  /// Starts `program` with `args`, standard error going to `stderr_file`.
  Child(const std::string& program, const std::vector<std::string>& args, const std::string& stderr_file);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  enum class Wait { Done, TimedOut, Closed };
  /// Writes all of `bytes`; Closed when the process stopped reading.
  Wait send(const std::string& bytes, int timeout_ms);
  /// The next line of standard output, without its newline.
  Wait read_line(std::string& line, int timeout_ms);
  /// Closes standard input and waits for the exit: the exit code, 128 + the signal for a process
  /// killed by one, or nothing when it did not end in time (it is then killed).
  std::optional<int> finish(int timeout_ms);

 private:
  int pid_ = -1;
  int in_fd_ = -1, out_fd_ = -1;
  std::string buffer_;
};

}  // namespace fuzz
