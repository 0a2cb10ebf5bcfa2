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

namespace {

// What is at `file` now: nothing, a regular file, or the problem it makes for a writer.
std::string unwritable_target(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return errno == ENOENT ? "" : std::string("it cannot be examined (") + std::strerror(errno) + ")";
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  return "";
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A new file beside `file`, open for writing; -1 with `problem` set when the folder takes none.
int open_beside(const std::filesystem::path& file, std::string& name, std::string& problem) {
  const std::filesystem::path folder = folder_of(file);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    problem = "there is no folder " + folder.string();
    return -1;
  }
  name = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) problem = "no file can be made in " + folder.string() + " (" + std::strerror(errno) + ")";
  return fd;
}

}  // namespace

std::string small_file_unwritable(const std::filesystem::path& file) {
  if (file.empty()) return "it has no name";
  if (std::string problem = unwritable_target(file); !problem.empty()) return problem;
  std::string name, problem;
  const int fd = open_beside(file, name, problem);
  if (fd < 0) return problem;
  ::close(fd);
  ::unlink(name.c_str());
  return "";
}

bool write_small_file(const std::filesystem::path& file, const std::string& text, std::string& problem) {
  problem = file.empty() ? "it has no name" : unwritable_target(file);
  if (!problem.empty()) return false;
  std::string name;
  const int fd = open_beside(file, name, problem);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (!ok) problem = std::string("it cannot be written (") + std::strerror(errno) + ")";
  // Readable by others, as a file made by fopen usually is, not only by its owner as mkostemp leaves it.
  if (ok) ::fchmod(fd, 0644);
  if (::close(fd) != 0 && ok) {
    ok = false;
    problem = std::string("it cannot be written (") + std::strerror(errno) + ")";
  }
  if (ok && ::rename(name.c_str(), file.c_str()) != 0) {
    ok = false;
    problem = std::string("it cannot be put in place (") + std::strerror(errno) + ")";
  }
  if (!ok) ::unlink(name.c_str());
  return ok;
}

}  // namespace platform
