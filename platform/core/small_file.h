// Reading a small file that a player or a deployment may have replaced with anything: only a
// regular file of bounded size is read, without ever waiting on a FIFO or reading a device; and
// writing one whole or not at all, never into a device or a FIFO.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

struct SmallFile {
  enum class Status {
    Missing,     // no file of that name
    Read,        // `text` holds it
    Folder,      // a folder of that name
    NotReadable, // anything else: not a regular file, larger than the bound, or unreadable
  };
  Status status = Status::Missing;
  std::string text;
  std::string problem;  // what was wrong, for a log line ("it is not a regular file")
};

/// Reads `file` when it is a regular file of at most `max_bytes` (links are followed).
SmallFile read_small_file(const std::filesystem::path& file, std::size_t max_bytes);

/// Empty when `file` can be written by write_small_file (its folder takes new files, and what is
/// there already is a regular file); otherwise what stands in the way, for a message. Asked before
/// the work whose result goes there, so that none of it is lost.
std::string small_file_unwritable(const std::filesystem::path& file);
/// Replaces `file` with `text` at once (a file beside it, then a rename), so that a reader never
/// sees half of it; false with `problem` set when it cannot.
bool write_small_file(const std::filesystem::path& file, const std::string& text, std::string& problem);

}  // namespace platform
