#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"

using platform::SettingsStore;
namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tilefall-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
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
  const std::string names[] = {"", "Player", "홍길동", "a\"b\\c", "line\nbreak\ttab", "<color=#ff0000>x</color>",
                               std::string("nul\0byte", 8), "{\"values\":{}}"};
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
    EXPECT_EQ(std::signbit(f), std::signbit(floats[i]));
    EXPECT_EQ(f, floats[i]) << i;
  }
  EXPECT_EQ(again.get_int("Level"), -7);
}

TEST_F(Settings, WritingAnUnchangedValueDoesNoDiskWork) {
  SettingsStore s(dir);
  s.set_string("PlayerName", "Kim");
  const int writes = s.writes();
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
    s.set_string("PlayerName", std::string("ok\xff\xfe", 4));
  }
  SettingsStore again(dir);
  const std::string v = again.get_string("PlayerName");
  EXPECT_EQ(v.substr(0, 2), "ok");
  EXPECT_EQ(v.find('\xff'), std::string::npos);
}

TEST_F(Settings, ACorruptFileGivesDefaultsOneLogLineAndIsMovedAside) {
  const char* contents[] = {"{ not json", "", "[1,2,3]", "{\"version\":1,\"values\":{\"Level\":{\"type\":\"int\"}}}",
                            "{\"version\":1,\"values\":{\"Level\":{\"type\":\"int\",\"value\":2}"};
  for (const char* c : contents) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << c;
    int lines = 0;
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
    fs::remove_all(dir);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      SettingsStore s(dir);
      for (int i = 1;; ++i) {
        s.set_int("Level", i);
        s.set_string("PlayerName", std::string(static_cast<std::size_t>(i % 500), 'x'));
        const char done = 1;
        if (::write(pipe_fds[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(pipe_fds[1]);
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
    EXPECT_GE(level, seen) << "round " << round;
    const std::string name = after.get_string("PlayerName");
    // The name written with a level is never mixed with another write's level.
    EXPECT_TRUE(name.size() == static_cast<std::size_t>(level % 500) ||
                name.size() == static_cast<std::size_t>((level - 1) % 500))
        << "round " << round;
  }
}

TEST_F(Settings, TheFolderComesFromTheFlagThenTheEnvironment) {
  EXPECT_EQ(SettingsStore::default_directory(std::string("/tmp/x")), fs::path("/tmp/x"));
  ::setenv("TILEFALL_SETTINGS_DIR", "/tmp/from-env", 1);
  EXPECT_EQ(SettingsStore::default_directory(std::nullopt), fs::path("/tmp/from-env"));
  ::unsetenv("TILEFALL_SETTINGS_DIR");
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(SettingsStore::default_directory(std::nullopt), fs::path("/tmp/xdg/tilefall"));
}

}  // namespace
