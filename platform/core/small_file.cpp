/*
 * Opens the path once, then checks type and size and reads through that one descriptor, so
 * replacing the path midway cannot switch files. Failed system calls come back as a status and a
 * reason.
 */
#include "platform/core/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

SmallFile read_small_file(const std::filesystem::path& file, std::size_t max_bytes) {
  SmallFile out;
  const std::string too_large = "it is larger than " + std::to_string(max_bytes) + " bytes";
  // Opened without waiting, so that a FIFO never blocks whoever reads it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return out;  // nothing there (or a link to nothing)
    out.status = SmallFile::Status::NotReadable;
    out.problem = std::string("it cannot be opened (") + std::strerror(errno) + ")";
    return out;
  }
  struct stat info {};
  // Assumed until a branch below says otherwise, so most failing branches only give a reason.
  out.status = SmallFile::Status::NotReadable;
  if (::fstat(fd, &info) != 0) {
    out.problem = std::string("it cannot be examined (") + std::strerror(errno) + ")";
  } else if (S_ISDIR(info.st_mode)) {
    out.status = SmallFile::Status::Folder;
    out.problem = "it is a folder";
  } else if (!S_ISREG(info.st_mode)) {
    out.problem = "it is not a regular file";
  } else if (static_cast<std::size_t>(info.st_size) > max_bytes) {
    out.problem = too_large;
  } else {
    out.status = SmallFile::Status::Read;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      // An interrupted read is retried, so this test must precede the general one for negative
      // results.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.status = SmallFile::Status::NotReadable;
        out.problem = std::string("it cannot be read (") + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      out.text.append(buffer, static_cast<std::size_t>(n));
      // With a bound of 5000, two full reads make 8192 and stop here; exactly 5000 passes.
      if (out.text.size() > max_bytes) {  // it grew while being read
        out.status = SmallFile::Status::NotReadable;
        out.problem = too_large;
        break;
      }
    }
  }
  ::close(fd);
  // A failure midway leaves partial text behind, which callers must not take for the whole file.
  if (out.status != SmallFile::Status::Read) out.text.clear();
  return out;
}

}  // namespace platform
