// Standard input and output for the driver, with standard output kept for replies alone.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cerrno>
#include <istream>
#include <ostream>
#include <streambuf>

#include "driver/driver.h"
#include "platform/core/log.h"

namespace driver {

namespace {

// Reads a file descriptor through a buffer.
class FdInput final : public std::streambuf {
 public:
  explicit FdInput(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    ssize_t n;
    do n = ::read(fd_, buf_, sizeof buf_);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    setg(buf_, buf_, buf_ + n);
    return traits_type::to_int_type(buf_[0]);
  }

 private:
  int fd_;
  char buf_[1 << 16];
};

// Writes to a file descriptor; each flush sends what is buffered.
class FdOutput final : public std::streambuf {
 public:
  explicit FdOutput(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
  ~FdOutput() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const char* p = pbase();
    while (p < pptr()) {
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return -1;
      p += n;
    }
    setp(buf_, buf_ + sizeof buf_);
    return 0;
  }

 private:
  int fd_;
  char buf_[1 << 16];
};

}  // namespace

int run_driver_on_stdio(const platform::AppOptions& options, WorldFactory make_world, DriverHooks hooks) {
  // Replies get a private copy of standard output; the standard descriptor then points at standard
  // error, so a stray print anywhere in the game cannot break the reply stream.
  std::fflush(stdout);
  const int replies = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (replies < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    platform::log_error("driver: could not set standard output aside for replies");
    return 1;
  }
  // A reader that goes away makes writes fail instead of killing the process.
  std::signal(SIGPIPE, SIG_IGN);
  FdInput input_buf(STDIN_FILENO);
  FdOutput output_buf(replies);
  std::istream in(&input_buf);
  std::ostream out(&output_buf);
  const int code = run_driver(in, out, options, std::move(make_world), std::move(hooks));
  out.flush();
  ::close(replies);
  return code;
}

}  // namespace driver
