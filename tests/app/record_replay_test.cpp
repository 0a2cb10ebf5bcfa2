// A battle recorded in the game's window, frame times of the wall clock and all, replays headless to
// the same state; the executable's own commands, run as a player runs them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Ran {
  int status = -1;
  std::string out;  // standard output and error
};

Ran Command(const std::string& command) {
  Ran r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) r.out.append(buf.data(), n);
  r.status = pclose(pipe);
  return r;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Count(const std::string& text, const std::string& line_start) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.rfind(line_start, 0) == 0;
  return n;
}

}  // namespace

TEST(RecordReplay, ABattleRecordedInTheWindowReplaysHeadlessToTheSameState) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs a display (scripts/test.sh starts Xvfb)";
  const fs::path dir = fs::temp_directory_path() / ("tilefall_record_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "window.tfr";
  const std::string game = std::string("ASAN_OPTIONS=detect_leaks=0 ") + TILEFALL_EXECUTABLE + " --quiet --settings-dir " +
                           (dir / "settings").string();

  // The fair autopilot plays in the window for 400 frames of whatever length the wall clock gives.
  const Ran recorded = Command(game + " --record " + file.string() + " --autopilot fair --seed 5 --frames 400");
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  EXPECT_NE(recorded.out.find("Recorded the battle of seed 5"), std::string::npos) << recorded.out;
  const std::string text = Read(file);
  EXPECT_GT(Count(text, "p "), 0) << "the thumb's presses and drags are in the file";
  EXPECT_GT(Count(text, "c "), 0) << "and the battle's state along the way";
  EXPECT_NE(text.find("screen 0x1.0ep+9 0x1.ep+9"), std::string::npos) << "in the window's own 540 by 960 pixels";

  const Ran replayed = Command(game + " --headless --replay " + file.string());
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_NE(replayed.out.find("the same battle as recorded"), std::string::npos) << replayed.out;

  // One state noted wrong, as another build's battle would go: the replay says where and fails.
  std::string changed = text;
  const auto at = changed.find("\nc ");
  ASSERT_NE(at, std::string::npos);
  const auto end = changed.find('\n', at + 1);
  changed[end - 1] = changed[end - 1] == '0' ? '1' : '0';
  std::ofstream(dir / "changed.tfr") << changed;
  const Ran refused = Command(game + " --headless --replay " + (dir / "changed.tfr").string());
  EXPECT_NE(refused.status, 0);
  // This build made the recording, so the build is not blamed; the first check was changed, so
  // the difference is placed from the first frame on.
  EXPECT_NE(refused.out.find("no longer replays, though this same build"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("no check matched before it, so it arose in frames 0 to"), std::string::npos) << refused.out;
  fs::remove_all(dir);
}
