#include "tools/child_process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tools {

namespace {
long long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int exit_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& stderr_file) {
  int to_child[2], from_child[2];
  if (::pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(from_child, O_CLOEXEC) != 0) {
    ::close(to_child[0]);
    ::close(to_child[1]);
    throw std::runtime_error("pipe failed");
  }
  const int err = ::open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) {
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], err})
      if (fd >= 0) ::close(fd);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  if (err >= 0) ::close(err);
  in_fd_ = to_child[1];
  out_fd_ = from_child[0];
  // Writes never block past their time limit, and a process that dies must not take its caller
  // down with SIGPIPE.
  ::fcntl(in_fd_, F_SETFL, ::fcntl(in_fd_, F_GETFL) | O_NONBLOCK);
  ::signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
  if (in_fd_ >= 0) ::close(in_fd_);
  if (out_fd_ >= 0) ::close(out_fd_);
  if (!reap(false)) kill_now();
}

bool ChildProcess::reap(bool block) {
  if (pid_ <= 0) return true;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r == 0) return false;
  pid_ = -1;
  exit_ = r < 0 ? -1 : exit_of(status);
  return true;
}

ChildProcess::Wait ChildProcess::send(const std::string& bytes, int timeout_ms) {
  if (in_fd_ < 0) return Wait::Closed;
  const long long deadline = now_ms() + timeout_ms;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(in_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return Wait::Closed;
    const long long left = deadline - now_ms();
    if (left <= 0) return Wait::TimedOut;
    pollfd p{in_fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left));
    if (p.revents & (POLLERR | POLLHUP)) return Wait::Closed;
  }
  return Wait::Done;
}

ChildProcess::Wait ChildProcess::read_line(std::string& line, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return Wait::Done;
    }
    if (output_ended_) return Wait::Closed;
    const long long left = deadline - now_ms();
    if (left <= 0) return Wait::TimedOut;
    pollfd p{out_fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return Wait::TimedOut;
    char chunk[65536];
    const ssize_t n = ::read(out_fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      output_ended_ = true;
      continue;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<int> ChildProcess::finish(int timeout_ms, std::vector<std::string>* rest) {
  if (in_fd_ >= 0) ::close(in_fd_);
  in_fd_ = -1;
  const long long deadline = now_ms() + timeout_ms;
  std::string line;
  // Everything it writes before its output ends, then its exit.
  while (!output_ended_) {
    const long long left = deadline - now_ms();
    if (left <= 0) break;
    if (read_line(line, static_cast<int>(left)) == Wait::Done && rest) rest->push_back(line);
  }
  while (!reap(false)) {
    if (now_ms() > deadline) {
      kill_now();
      return std::nullopt;
    }
    // Its output has ended but it has not exited yet.
    const timespec pause{0, 5 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  return exit_;
}

bool ChildProcess::running() { return !reap(false); }

void ChildProcess::kill_now() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  reap(true);
  // A killed process's exit reads as none, whatever signal ended it.
  exit_ = std::nullopt;
}

}  // namespace tools
