#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"

using platform::SettingsStore;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder path of its own and clears it before and after. The folder is not
// created here, so a test that plants files must call create_directories before it opens a store.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time apart, and the test's name keeps the tests
    // of one run apart.
    dir = fs::temp_directory_path() / ("tilefall-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover folder from an earlier run with the same process id would otherwise be read as
    // saved settings. Removing a path that does not exist is no error.
    fs::remove_all(dir);
    // Quiet does not silence listeners: tests below still count lines through add_log_listener
    // while this is set.
    platform::set_log_quiet(true);
  }
  void TearDown() override {
    fs::remove_all(dir);
    platform::set_log_quiet(false);
  }
  fs::path dir;
};

TEST_F(Settings, AMissingKeyReadsEmptyOrZero) {
  SettingsStore s(dir);
  EXPECT_EQ(s.get_string("PlayerName"), "");
  EXPECT_EQ(s.get_int("Level"), 0);
  EXPECT_EQ(s.get_float("EXP"), 0.0f);
  s.set_int("Level", 3);
  EXPECT_EQ(s.get_string("Level"), "") << "a key of another type reads as missing";
}

TEST_F(Settings, ValuesRoundTripExactlyThroughTheFile) {
  // Each string strains the file format in its own way: empty, non-ASCII, quotes and backslashes,
  // control characters, markup, and text that looks like the store's own JSON. The explicit length
  // 8 keeps the NUL inside the string; built from the literal alone it would end after "nul".
  const std::string names[] = {"", "Player", "홍길동", "a\"b\\c", "line\nbreak\ttab", "<color=#ff0000>x</color>",
                               std::string("nul\0byte", 8), "{\"values\":{}}"};
  // These need enough digits to come back bit for bit: a third, a tiny value, the largest float.
  // Negative zero is here for its sign.
  const float floats[] = {0.34f, 1.0f / 3.0f, 1e-30f, -0.0f, std::numeric_limits<float>::max(), 0.68000001f};
  {
    SettingsStore s(dir);
    for (std::size_t i = 0; i < std::size(names); ++i) s.set_string("name" + std::to_string(i), names[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) s.set_float("f" + std::to_string(i), floats[i]);
    s.set_int("Level", -7);
  }
  SettingsStore again(dir);
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(again.get_string("name" + std::to_string(i)), names[i]);
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    const float f = again.get_float("f" + std::to_string(i));
    // -0.0f == 0.0f is true, so the comparison of values alone would not notice a lost sign.
    EXPECT_EQ(std::signbit(f), std::signbit(floats[i]));
    EXPECT_EQ(f, floats[i]) << i;
  }
  EXPECT_EQ(again.get_int("Level"), -7);
}

TEST_F(Settings, WritingAnUnchangedValueDoesNoDiskWork) {
  SettingsStore s(dir);
  s.set_string("PlayerName", "Kim");
  // The baseline is taken after the first write, so only the hundred repeats below can raise it.
  const int writes = s.writes();
  // The file's time is a second witness, independent of the store's own count.
  const auto stamp = fs::last_write_time(s.file());
  for (int i = 0; i < 100; ++i) s.set_string("PlayerName", "Kim");
  EXPECT_EQ(s.writes(), writes);
  EXPECT_EQ(fs::last_write_time(s.file()), stamp);
  s.set_string("PlayerName", "Lee");
  EXPECT_EQ(s.writes(), writes + 1);
}

TEST_F(Settings, InvalidUtf8NeverReachesTheFile) {
  {
    SettingsStore s(dir);
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, so this string cannot be put into JSON
    // text as it is. Length 4 takes "ok" and the two bad bytes.
    s.set_string("PlayerName", std::string("ok\xff\xfe", 4));
  }
  SettingsStore again(dir);
  const std::string v = again.get_string("PlayerName");
  // Only the valid start is pinned down; what takes the place of the bad bytes is left open, as
  // long as 0xff itself is gone.
  EXPECT_EQ(v.substr(0, 2), "ok");
  EXPECT_EQ(v.find('\xff'), std::string::npos);
}

TEST_F(Settings, ACorruptFileGivesDefaultsOneLogLineAndIsMovedAside) {
  // In order: no JSON at all, an empty file, valid JSON that is not an object, an entry with a
  // type but no value, and a file cut off two closing braces early. The last one holds a readable
  // Level of 2, yet Level must still read 0, so nothing is salvaged from a broken file.
  const char* contents[] = {"{ not json", "", "[1,2,3]", "{\"version\":1,\"values\":{\"Level\":{\"type\":\"int\"}}}",
                            "{\"version\":1,\"values\":{\"Level\":{\"type\":\"int\",\"value\":2}"};
  for (const char* c : contents) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the contents are on disk before
    // the store opens.
    std::ofstream(dir / "settings.json") << c;
    int lines = 0;
    // The listener stands only around the constructor, so the count covers what is said on opening
    // and nothing later.
    const int id = platform::add_log_listener([&](platform::LogLevel, std::string_view) { ++lines; });
    SettingsStore s(dir);
    platform::remove_log_listener(id);
    EXPECT_EQ(lines, 1) << c;
    EXPECT_EQ(s.get_int("Level"), 0) << c;
    EXPECT_FALSE(fs::exists(dir / "settings.json")) << "moved aside, not overwritten: " << c;
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with("settings.json.corrupt-")) {
        ++aside;
        std::ifstream in(e.path());
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        // The bytes must be unchanged, so that a player's broken file can still be looked at or
        // mended by hand.
        EXPECT_EQ(kept, c);
      }
    EXPECT_EQ(aside, 1) << c;
  }
}

TEST_F(Settings, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewContents) {
  // The child writes values 1, 2, 3, ... and reports each finished write on a pipe; the parent kills it
  // after a seeded number of reports, while the next write is under way.
  platform::Random random(1234);
  for (int round = 0; round < 40; ++round) {
    // Starting from an empty folder keeps a Level saved in an earlier round from satisfying this
    // round's checks.
    fs::remove_all(dir);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      // The child never leaves this block: the loop has no end, so it stops only by the kill or by
      // a failed write to the pipe.
      SettingsStore s(dir);
      for (int i = 1;; ++i) {
        // Level and name are two separate saves, and the byte goes out only after both. A kill can
        // therefore fall between them, leaving the new level beside the previous name.
        s.set_int("Level", i);
        s.set_string("PlayerName", std::string(static_cast<std::size_t>(i % 500), 'x'));
        const char done = 1;
        if (::write(pipe_fds[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(pipe_fds[1]);
    // The parent has closed its own writing end by now, so read returns 0 instead of blocking if
    // the child dies early.
    const int wait_for = random.range(1, 30);
    int seen = 0;
    char byte;
    while (seen < wait_for && ::read(pipe_fds[0], &byte, 1) == 1) ++seen;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe_fds[0]);

    int lines = 0;
    const int id = platform::add_log_listener([&](platform::LogLevel, std::string_view) { ++lines; });
    SettingsStore after(dir);
    platform::remove_log_listener(id);
    EXPECT_EQ(lines, 0) << "round " << round << ": the file was never half written";
    const int level = after.get_int("Level");
    // The child may have run on past the last report the parent read, so the level can be higher
    // than the count but never lower: report n is sent after Level n was saved.
    EXPECT_GE(level, seen) << "round " << round;
    // With Level 7 in the file the name has 7 characters, or 6 if the kill came before the second
    // save.
    const std::string name = after.get_string("PlayerName");
    // The name written with a level is never mixed with another write's level.
    EXPECT_TRUE(name.size() == static_cast<std::size_t>(level % 500) ||
                name.size() == static_cast<std::size_t>((level - 1) % 500))
        << "round " << round;
  }
}

// Counts the log lines said while it lives.
struct LogLines {
  // The listener keeps a pointer to this object, so it must stay where it was built. The text is
  // copied because a string_view does not own it.
  LogLines() : id(platform::add_log_listener([this](platform::LogLevel, std::string_view t) { said.emplace_back(t); })) {}
  ~LogLines() { platform::remove_log_listener(id); }
  // Must be declared before id: members are built in this order, and id's initializer registers a
  // listener that appends here.
  std::vector<std::string> said;
  int id;
};

// Returns the file's bytes unchanged, or an empty string when it cannot be opened.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST_F(Settings, OnlyARegularFileOfBoundedSizeIsReadAndAnythingElseIsMovedAside) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // A plain open and read would go wrong differently for each: opening a FIFO waits for a writer,
  // /dev/null reads as an empty file, a looping link cannot be opened, and /dev/zero never ends. A
  // store that does not look at the kind of file first could hang this test.
  const Case cases[] = {
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }},
      {"a link in a loop", [](const fs::path& f) { fs::create_symlink(f, f); }},
      {"a file too large",
       [](const fs::path& f) {
         // Spaces after a JSON value are allowed, so this file is valid and only its size rules it
         // out. Its Level of 2 must not show up below.
         std::ofstream(f) << R"({"version":1,"values":{"Level":{"type":"int","value":2}}})"
                          << std::string(SettingsStore::kMaxFileBytes, ' ');
       }},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(dir / "settings.json");
    LogLines log;
    SettingsStore s(dir);
    ASSERT_EQ(log.said.size(), 1u);
    EXPECT_NE(log.said[0].find("could not be read"), std::string::npos) << log.said[0];
    EXPECT_EQ(s.get_int("Level"), 0);
    // symlink_status looks at the link itself; a plain exists would follow it to its target, or
    // fail on the loop.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "settings.json"))) << "moved aside";
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir)) aside += e.path().filename().string().starts_with("settings.json.corrupt-");
    EXPECT_EQ(aside, 1);
    // And the store goes on with a file of its own.
    s.set_int("Level", 4);
    // The unnamed second store reads the value from the file while the first is still open.
    EXPECT_EQ(SettingsStore(dir).get_int("Level"), 4);
  }
  EXPECT_TRUE(fs::exists("/dev/zero")) << "a link is moved, never what it points to";
}

TEST_F(Settings, AFolderNamedLikeTheFileIsLeftWithItsContentsAndSettingsStayInMemory) {
  // The file inside makes the folder one that holds somebody's data, so it may be neither replaced
  // nor renamed.
  fs::create_directories(dir / "settings.json");
  std::ofstream(dir / "settings.json" / "keep.txt") << "mine";
  LogLines log;
  SettingsStore s(dir);
  ASSERT_EQ(log.said.size(), 1u);
  EXPECT_NE(log.said[0].find("is a folder"), std::string::npos) << log.said[0];
  EXPECT_FALSE(s.saves());
  s.set_string("PlayerName", "Kim");
  s.set_int("Level", 2);
  EXPECT_EQ(s.get_string("PlayerName"), "Kim") << "kept in memory";
  EXPECT_EQ(log.said.size(), 1u) << "said once, not at every change";
  EXPECT_EQ(read_file(dir / "settings.json" / "keep.txt"), "mine");
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_FALSE(e.path().filename().string().starts_with("settings.json.corrupt-")) << e.path();
}

TEST_F(Settings, ANumberOutOfRangeForItsTypeReadsAsItsDefaultWithOneLogLine) {
  fs::create_directories(dir);
  // Level and Low lie outside the range of a 32-bit int, Low by exactly one, while Top is the
  // largest value that fits. 1e39 fits a double but is above the largest float, about 3.4e38.
  std::ofstream(dir / "settings.json") << R"({"version":1,"values":{)"
                                       << R"("Level":{"type":"int","value":99999999999},)"
                                       << R"("Low":{"type":"int","value":-2147483649},)"
                                       << R"("Top":{"type":"int","value":2147483647},)"
                                       << R"("EXP":{"type":"float","value":1e39},)"
                                       << R"("PlayerName":{"type":"string","value":"Kim"}}})";
  LogLines log;
  SettingsStore s(dir);
  // Three entries are bad, yet they share one line.
  ASSERT_EQ(log.said.size(), 1u);
  EXPECT_NE(log.said[0].find("Level (99999999999)"), std::string::npos) << log.said[0];
  // 1215752191 is what remains of 99999999999 modulo 2^32, the result of a plain narrowing cast.
  EXPECT_EQ(s.get_int("Level"), 0) << "not cut down to 1215752191";
  EXPECT_FALSE(s.has("Level"));
  EXPECT_FALSE(s.has("Low"));
  EXPECT_EQ(s.get_int("Top"), 2147483647);
  EXPECT_EQ(s.get_float("EXP"), 0.0f);
  EXPECT_EQ(s.get_string("PlayerName"), "Kim") << "the rest of the file is kept";
  EXPECT_TRUE(fs::exists(dir / "settings.json")) << "not moved aside";
}

// A child process that opens the folder's store, writes `value` under "Level" and then waits for a
// byte on `hold` before it ends; it reports on `ready` whether its store saves.
pid_t holder(const fs::path& dir, int value, int ready, int hold) {
  const pid_t child = ::fork();
  // The parent returns here, also with -1 when the fork failed, so the caller has to check the
  // result.
  if (child != 0) return child;
  platform::set_log_quiet(true);
  SettingsStore s(dir);
  s.set_int("Level", value);
  const char saves = s.saves() ? 1 : 0;
  // Reported only after set_int has returned, so once the parent has read this byte the value is
  // already in the file.
  if (::write(ready, &saves, 1) != 1) ::_exit(1);
  // Waiting here keeps the store open, and with it the child's place as the folder's writer.
  char byte;
  (void)::read(hold, &byte, 1);
  ::_exit(0);
}

TEST_F(Settings, ASecondRunningGameReadsTheFolderButSavesNothingAndSaysSoOnce) {
  int ready[2], hold[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t first = holder(dir, 5, ready[1], hold[0]);
  ASSERT_GT(first, 0);
  char saves = 0;
  // Blocks until the child has opened its store and saved, which settles who came first.
  ASSERT_EQ(::read(ready[0], &saves, 1), 1);
  EXPECT_EQ(saves, 1) << "the first game on a folder is its writer";
  {
    LogLines log;
    SettingsStore second(dir);
    EXPECT_EQ(second.get_int("Level"), 5) << "it reads what the first one wrote";
    EXPECT_FALSE(second.saves());
    const std::string before = read_file(dir / "settings.json");
    // The last of the twenty changes is 100 + 19 = 119.
    for (int i = 0; i < 20; ++i) second.set_int("Level", 100 + i);
    EXPECT_EQ(second.get_int("Level"), 119) << "changes are kept in memory";
    EXPECT_EQ(read_file(dir / "settings.json"), before) << "and never reach the file";
    // The count covers the opening and all twenty changes.
    ASSERT_EQ(log.said.size(), 1u);
    EXPECT_NE(log.said[0].find("another running game"), std::string::npos) << log.said[0];
  }
  // Lets the child end; it must be reaped before the next store opens, or the folder might still
  // be taken.
  ASSERT_EQ(::write(hold[1], "x", 1), 1);
  int status = 0;
  ::waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], hold[0], hold[1]}) ::close(fd);
  // With the first game gone, the next one writes again.
  SettingsStore next(dir);
  EXPECT_TRUE(next.saves());
  next.set_int("Level", 6);
  EXPECT_EQ(SettingsStore(dir).get_int("Level"), 6);
}

TEST_F(Settings, StoresOfOneProcessOnOneFolderBothSave) {
  // A world rebuilt while the old one still stands opens the folder a second time.
  SettingsStore old_world(dir);
  // The first one's write under way (on another thread, say) is not taken for a stopped writer's.
  std::ofstream(dir / "settings.json.tmp-inflight") << "{";
  // Unlike a second process, a second store in this process is not shut out, and it must leave the
  // temporary file alone because the first store may still be writing it.
  SettingsStore new_world(dir);
  EXPECT_TRUE(fs::exists(dir / "settings.json.tmp-inflight"));
  EXPECT_TRUE(old_world.saves());
  EXPECT_TRUE(new_world.saves());
  new_world.set_int("Level", 3);
  // Looks at the raw text, so it also relies on the file being written with a space after the
  // colon.
  EXPECT_EQ(read_file(dir / "settings.json").find("\"value\": 3") != std::string::npos, true);
}

TEST_F(Settings, TheWriterRemovesTemporaryFilesThatAStoppedWriterLeft) {
  fs::create_directories(dir);
  std::ofstream(dir / "settings.json.tmp-AbC123") << "{\"half";
  std::ofstream(dir / "other.txt") << "not ours";
  SettingsStore s(dir);
  // Gone on opening alone, before anything is set. Here no other store is open, so the file can
  // only be a leftover.
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp-AbC123"));
  EXPECT_TRUE(fs::exists(dir / "other.txt"));
  s.set_int("Level", 1);
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_FALSE(e.path().filename().string().starts_with("settings.json.tmp")) << "a write leaves no temporary file";
}

TEST_F(Settings, TwoProcessesWritingOneFolderNeverLeaveAFileThatCannotBeRead) {
  // Both hammer the folder; whichever holds it writes, the other keeps to memory. A reader in
  // between sees a whole file every time.
  auto writer = [&](int base) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    platform::set_log_quiet(true);
    SettingsStore s(dir);
    for (int i = 0; i < 400; ++i) {
      s.set_int("Level", base + i);
      // Each child fills its names with its own letter: 1000 % 26 is 12, giving 'm', and 5000 % 26
      // is 8, giving 'i'.
      s.set_string("PlayerName", std::string(static_cast<std::size_t>(i % 300), 'a' + base % 26));
    }
    ::_exit(s.saves() ? 10 : 20);
  };
  fs::create_directories(dir);
  const pid_t a = writer(1000), b = writer(5000);
  int reads = 0, unreadable = 0, status_a = 0, status_b = 0;
  for (bool done = false; !done;) {
    // Polls without waiting, so the file is read over and over while the children write. The loop
    // ends with the first child; the other is waited for below.
    done = ::waitpid(a, &status_a, WNOHANG) == a;
    // A file that is not there yet is not counted as unreadable.
    if (std::ifstream in(dir / "settings.json"); in) {
      ++reads;
      std::string text((std::istreambuf_iterator<char>(in)), {});
      if (!nlohmann::json::accept(text)) ++unreadable;
    }
  }
  ::waitpid(b, &status_b, 0);
  EXPECT_EQ(unreadable, 0) << "of " << reads << " reads";
  ASSERT_TRUE(WIFEXITED(status_a) && WIFEXITED(status_b));
  const bool a_saved = WEXITSTATUS(status_a) == 10, b_saved = WEXITSTATUS(status_b) == 10;
  // Both may have saved, if one child ended before the other opened the folder.
  EXPECT_TRUE(a_saved || b_saved);
  LogLines log;
  SettingsStore after(dir);
  EXPECT_TRUE(log.said.empty());
  // The file holds the last write of a game that saved, whole.
  const int level = after.get_int("Level");
  // The last turn is i = 399, so a complete run leaves 1399 or 5399 and a name of 399 % 300 = 99
  // characters.
  EXPECT_TRUE((a_saved && level == 1399) || (b_saved && level == 5399)) << level;
  EXPECT_EQ(after.get_string("PlayerName").size(), 399u % 300u);
}

TEST_F(Settings, ANumberJsonCannotHoldIsNotStoredAndCostsNoOtherSetting) {
  {
    SettingsStore s(dir);
    s.set_float("EXP", 0.34f);
    s.set_int("Level", 3);
    LogLines log;
    // JSON has no way to write NaN or infinity, and nlohmann::json puts null in their place, which
    // would not read back as a number. Each is refused with a line of its own and the earlier 0.34
    // stays.
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) s.set_float("EXP", bad);
    EXPECT_EQ(log.said.size(), 3u);
    EXPECT_EQ(s.get_float("EXP"), 0.34f);
  }
  LogLines log;
  SettingsStore again(dir);
  EXPECT_TRUE(log.said.empty()) << "the file reads whole";
  EXPECT_EQ(again.get_float("EXP"), 0.34f);
  EXPECT_EQ(again.get_int("Level"), 3);
}

TEST_F(Settings, TheFolderComesFromTheFlagThenTheEnvironment) {
  EXPECT_EQ(SettingsStore::default_directory(std::string("/tmp/x")), fs::path("/tmp/x"));
  ::setenv("TILEFALL_SETTINGS_DIR", "/tmp/from-env", 1);
  EXPECT_EQ(SettingsStore::default_directory(std::nullopt), fs::path("/tmp/from-env"));
  ::unsetenv("TILEFALL_SETTINGS_DIR");
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  // The folder for all programs' data gets "tilefall" added, while the flag and the game's own
  // variable are used exactly as given.
  EXPECT_EQ(SettingsStore::default_directory(std::nullopt), fs::path("/tmp/xdg/tilefall"));
}

}  // namespace

namespace {
// Puts a platform's keeper in place for one test and takes it away again.
struct KeeperInPlace {
  explicit KeeperInPlace(platform::SettingsKeeper k) { SettingsStore::set_keeper(std::move(k)); }
  ~KeeperInPlace() { SettingsStore::set_keeper({}); }
};
}  // namespace

TEST_F(Settings, AKeeperThatRefusesTheFolderMakesAReaderThatSavesNothingAndSaysSoOnce) {
  {
    SettingsStore first(dir);
    first.set_int("Level", 4);
  }
  std::vector<fs::path> asked, told;
  KeeperInPlace keeper({[&](const fs::path& folder) {
                          asked.push_back(folder);
                          return false;
                        },
                        [&](const fs::path& folder) { told.push_back(folder); }});
  LogLines log;
  SettingsStore second(dir);
  EXPECT_EQ(second.get_int("Level"), 4) << "it reads what the writer left";
  EXPECT_FALSE(second.saves());
  const std::string before = read_file(dir / "settings.json");
  second.set_int("Level", 9);
  second.set_string("PlayerName", "Tab");
  EXPECT_EQ(second.get_int("Level"), 9) << "changes stay in memory";
  EXPECT_EQ(read_file(dir / "settings.json"), before);
  EXPECT_EQ(asked, std::vector<fs::path>{dir});
  EXPECT_TRUE(told.empty()) << "a reader has no changes to carry anywhere";
  ASSERT_EQ(log.said.size(), 1u);
  EXPECT_NE(log.said[0].find("another running game"), std::string::npos) << log.said[0];
}

TEST_F(Settings, AKeeperHearsOfEveryChangeThatReachesTheFolderAndOfNoOther) {
  int told = 0;
  KeeperInPlace keeper({[](const fs::path&) { return true; }, [&](const fs::path& folder) {
                          EXPECT_EQ(folder, dir);
                          ++told;
                        }});
  // A bad file moved aside is a change of the folder too: the platform's copy must lose it.
  fs::create_directories(dir);
  std::ofstream(dir / "settings.json") << "{ not json";
  LogLines log;
  SettingsStore s(dir);
  EXPECT_EQ(told, 1);
  const struct {
    const char* key;
    int value;
    int told_after;
  } steps[] = {{"Level", 2, 2}, {"Level", 2, 2}, {"Level", 3, 3}, {"Sound", 1, 4}};
  for (const auto& step : steps) {
    s.set_int(step.key, step.value);
    EXPECT_EQ(told, step.told_after) << step.key << "=" << step.value;
  }
  s.set_float("EXP", std::numeric_limits<float>::infinity());
  EXPECT_EQ(told, 4) << "a value that is refused changes nothing";
  EXPECT_EQ(s.writes(), 3);
  EXPECT_EQ(SettingsStore(dir).get_int("Level"), 3);
}
