// The executable's command line as a user types it: bad flags and files that are not recordings end
// at once with a clear message and a non-zero exit, and a launch without --seed plays a battle of
// its own whose printed seed plays it again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Ran {
  int exit = -1;    // the exit code; 124 when the game had to be stopped
  std::string out;  // standard output and error
};

// Runs the game without a display (no window opens), stopped after `seconds` so that a hang fails
// the test instead of hanging it; `args` is the whole command when `game_first` is false.
Ran Game(const std::string& args, int seconds = 60, bool game_first = true) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY timeout -k 5 " + std::to_string(seconds) + " " +
                              (game_first ? std::string(TILEFALL_EXECUTABLE) + " " : std::string()) + args + " 2>&1";
  Ran r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) r.out.append(buf.data(), n);
  const int status = pclose(pipe);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of its own for each test, removed with it.
struct Scratch {
  fs::path dir;
  explicit Scratch(const char* name) : dir(fs::temp_directory_path() / (std::string("tilefall_cli_") + name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string settings() const { return "--quiet --settings-dir " + (dir / "settings").string(); }
};

const char* const kHeader = "tilefall-replay 1\nbuild x\nscene 00ff\nseed 3\n";

}  // namespace

TEST(CommandLine, BadCommandLinesEndAtOnceWithAClearMessageAndANonZeroExit) {
  Scratch s("bad");
  const fs::path fifo = s.dir / "pipe.tfr";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = s.dir / "big.tfr";
  {
    std::ofstream(big) << kHeader;
    fs::resize_file(big, 17u << 20);  // sparse: it costs no disk
  }
  const fs::path tiny = s.dir / "tiny.tfr";
  std::ofstream(tiny) << kHeader << "dt 0 1e-30\nend 100000000 00 Victory\n";
  const fs::path folder = s.dir / "folder";
  fs::create_directories(folder);

  struct Case {
    std::string args;
    std::string says;
    std::string never;  // a battle line that shows that it played first
  };
  const std::string seed_line = "seed 1: ";
  const Case cases[] = {
      {"--headless --replay /dev/zero", "cannot replay /dev/zero: it is not a regular file", ""},
      {"--headless --replay " + fifo.string(), "cannot replay " + fifo.string() + ": it is not a regular file", ""},
      {"--headless --replay " + big.string(), "cannot replay " + big.string() + ": it is larger than 16777216 bytes", ""},
      {"--headless --replay " + tiny.string(), "cannot replay " + tiny.string() + ": line 5 has a bad frame time", ""},
      {"--headless --frame-time 1e-30", "--frame-time needs seconds from 0.001 to 0.333, not \"1e-30\"", ""},
      {"--headless --frame-time inf", "--frame-time needs seconds from 0.001 to 0.333, not \"inf\"", ""},
      {"--headless --frame-time 0.5", "--frame-time needs seconds from 0.001 to 0.333, not \"0.5\"", ""},
      {"--headless --jobs 100000 --battles 2", "--jobs 100000 is more threads than this process can use", seed_line},
      {"--headless --scene nosuch", "there is no scene \"nosuch\" (the game's scenes are Main and SampleScene)", ""},
      {"--scene nosuch", "there is no scene \"nosuch\"", ""},
      {"--headless --seed 1 --frames 60 --record " + (s.dir / "no" / "such" / "a.tfr").string(),
       "cannot record to " + (s.dir / "no" / "such" / "a.tfr").string() + ": there is no folder " + (s.dir / "no" / "such").string(),
       seed_line},
      {"--headless --seed 1 --frames 60 --record " + folder.string(), "cannot record to " + folder.string() + ": it is a folder",
       seed_line},
      {"--headless --seed 1 --frames 60 --record /dev/null", "cannot record to /dev/null: it is not a regular file", seed_line},
  };
  for (const Case& c : cases) {
    const Ran r = Game(s.settings() + " " + c.args, 30);
    EXPECT_NE(r.exit, 0) << c.args << "\n" << r.out;
    EXPECT_NE(r.exit, 124) << c.args << " had to be stopped";
    EXPECT_NE(r.out.find("tilefall: " + c.says), std::string::npos) << c.args << "\n-> " << r.out;
    if (!c.never.empty()) {
      EXPECT_EQ(r.out.find(c.never), std::string::npos) << c.args << " played first:\n" << r.out;
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the pipe is left as it was";
}

TEST(CommandLine, LaunchesWithoutASeedPlayBattlesOfTheirOwnAndThePrintedSeedPlaysItAgain) {
  Scratch s("seed");
  const std::regex said(R"(--seed (\d+))");
  std::vector<std::string> seeds, records;
  for (int launch = 0; launch < 2; ++launch) {
    const fs::path file = s.dir / ("launch" + std::to_string(launch) + ".tfr");
    const Ran r = Game(s.settings() + " --headless --frames 300 --record " + file.string());
    ASSERT_EQ(r.exit, 0) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, said)) << "the seed is printed so that the battle can be played again:\n" << r.out;
    EXPECT_NE(r.out.find("seed " + m[1].str() + ": "), std::string::npos) << "the battle line names the same seed:\n" << r.out;
    seeds.push_back(m[1]);
    records.push_back(Read(file));
  }
  EXPECT_NE(seeds[0], seeds[1]) << "two launches, two battles";
  EXPECT_NE(records[0].substr(records[0].find("\nend ")), records[1].substr(records[1].find("\nend ")))
      << "and the battles end in different states";

  const fs::path again = s.dir / "again.tfr";
  const Ran r = Game(s.settings() + " --headless --frames 300 --seed " + seeds[0] + " --record " + again.string());
  ASSERT_EQ(r.exit, 0) << r.out;
  EXPECT_EQ(r.out.find("from the clock"), std::string::npos) << "a given seed is the seed:\n" << r.out;
  EXPECT_EQ(Read(again), records[0]) << "the printed seed plays the first launch's battle again, frame for frame";
}

TEST(CommandLine, ARecordingWithoutADisplaySaysThatTheAutopilotPlaysIt) {
  Scratch s("nodisplay");
  const fs::path file = s.dir / "a.tfr";
  const Ran r = Game(s.settings() + " --seed 2 --frames 60 --record " + file.string());
  ASSERT_EQ(r.exit, 0) << r.out;
  EXPECT_NE(r.out.find("no display, so this is a headless battle played by the fair autopilot, recorded in " + file.string()),
            std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(CommandLine, ARecordingOfAnotherBuildThatStillReplaysSaysWhichBuildMadeIt) {
  Scratch s("otherbuild");
  const fs::path file = s.dir / "a.tfr";
  const Ran recorded = Game(s.settings() + " --headless --seed 4 --frames 200 --record " + file.string());
  ASSERT_EQ(recorded.exit, 0) << recorded.out;
  std::string text = Read(file);
  const auto build = text.find("\nbuild ");
  ASSERT_NE(build, std::string::npos);
  text.replace(build, text.find('\n', build + 1) - build, "\nbuild v0-old");
  std::ofstream(s.dir / "old.tfr") << text;

  const Ran same = Game(s.settings() + " --headless --replay " + file.string());
  EXPECT_EQ(same.exit, 0) << same.out;
  EXPECT_EQ(same.out.find("recorded by build"), std::string::npos) << "this build's own recording needs no note:\n" << same.out;

  const Ran old = Game(s.settings() + " --headless --replay " + (s.dir / "old.tfr").string());
  EXPECT_EQ(old.exit, 0) << old.out;
  EXPECT_NE(old.out.find("it was recorded by build v0-old, not by this build"), std::string::npos) << old.out;
  EXPECT_NE(old.out.find("the same battle as recorded"), std::string::npos) << old.out;
}

TEST(CommandLine, TheDefaultThreadCountIsThatOfTheCoresTheProcessMayUse) {
  Scratch s("affinity");
  // Pinned to one core, as taskset or a container's cpuset pins it, two battles play on one thread.
  const Ran r = Game("taskset -c 0 " + std::string(TILEFALL_EXECUTABLE) + " " + s.settings() +
                     " --headless --seed 1 --battles 2 --frames 30 --json", 60, false);
  ASSERT_EQ(r.exit, 0) << r.out;
  EXPECT_NE(r.out.find("\"jobs\":1}"), std::string::npos) << r.out;
}
