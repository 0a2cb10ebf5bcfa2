// Small files written whole or not at all: the place is checked before, and nothing that is not a
// regular file (a folder, a device, a FIFO) is ever written into or waited on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/small_file.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path dir = fs::temp_directory_path() / ("tilefall_small_file_" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(SmallFile, APlaceThatCannotTakeTheFileIsNamedBeforeAndLeftAsItWas) {
  Folder f;
  const fs::path fifo = f.dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(f.dir / "folder");
  struct Case {
    fs::path file;
    std::string problem;
  };
  const Case cases[] = {
      {f.dir / "no" / "a.txt", "there is no folder " + (f.dir / "no").string()},
      {f.dir / "folder", "it is a folder"},
      {fifo, "it is not a regular file"},
      {"/dev/null", "it is not a regular file"},
      {"", "it has no name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::small_file_unwritable(c.file), c.problem) << c.file;
    std::string problem;
    EXPECT_FALSE(platform::write_small_file(c.file, "text", problem)) << c.file;
    EXPECT_EQ(problem, c.problem) << c.file;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_empty(f.dir / "folder"));
  EXPECT_FALSE(fs::exists(f.dir / "no"));
}

TEST(SmallFile, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
  Folder f;
  const fs::path file = f.dir / "a.tfr";
  EXPECT_EQ(platform::small_file_unwritable(file), "") << "a new file in a folder that exists";
  std::ofstream(file) << "the old text, longer than the new one";
  EXPECT_EQ(platform::small_file_unwritable(file), "") << "a regular file is replaced";
  std::string problem;
  ASSERT_TRUE(platform::write_small_file(file, "new", problem)) << problem;
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::others_read);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(f.dir)) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left, and the check made none";
}
