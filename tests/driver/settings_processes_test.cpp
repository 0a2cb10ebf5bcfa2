// The settings store under the real game, as separate processes: the game killed with SIGKILL while
// the menu writes the player's name, round after round on one folder, and two games running on one
// folder at once. The long runs take their size from the environment:
//
//   TILEFALL_KILLS=10000 build/release/tests/driver/settings_process_tests --gtest_filter='*Killed*'
//   TILEFALL_TWO_GAME_SESSIONS=300 TILEFALL_TWO_GAME_ROUNDS=20 build/release/tests/driver/settings_process_tests
//       --gtest_filter='*TwoGames*'
//
// (TILEFALL_KILL_SEED picks another seeded run, so that several can run side by side, and
// TILEFALL_GAME another build of the game.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;
using driver_test::ChildProcess;

namespace {

#ifdef TILEFALL_EXECUTABLE
// The game this build made, or another build of it named by TILEFALL_GAME.
const char* const kGame = std::getenv("TILEFALL_GAME") ? std::getenv("TILEFALL_GAME") : TILEFALL_EXECUTABLE;
#endif

long long from_env(const char* name, long long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}

// What a settings file holds, or nothing when it cannot be read as the store writes it.
struct Stored {
  std::string name;
  int sound = 0;
};
std::optional<Stored> read_stored(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Stored{};  // no file yet
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
    return std::nullopt;
  Stored s;
  for (const auto& [key, entry] : doc["values"].items()) {
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) return std::nullopt;
    if (key == "PlayerName" && entry["value"].is_string()) s.name = entry["value"].get<std::string>();
    if (key == "SoundCheck" && entry["value"].is_number_integer()) s.sound = entry["value"].get<int>();
  }
  return s;
}

int temporary_files(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().starts_with("settings.json.tmp-");
  return n;
}
int moved_aside(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().starts_with("settings.json.corrupt-");
  return n;
}

// The name written in write k: up to the field's twelve characters.
std::string name_of(long long k) { return "n" + std::to_string(k % 100000000000LL); }

// A game on the menu, driven through its driver.
class MenuGame {
 public:
  MenuGame(const fs::path& settings, const fs::path& err)
      : p_(kGame, {"--driver", "--quiet", "--ads", "off", "--settings-dir", settings.string()}, err.string()) {}

  Json request(const Json& r) {
    EXPECT_TRUE(p_.send(r.dump() + "\n"));
    const auto line = p_.read_line();
    if (!line) return Json();
    return Json::parse(*line, nullptr, false);
  }
  bool open_menu() {
    if (!request({{"cmd", "load"}, {"scene", "Main"}}).value("ok", false)) return false;
    const Json found = request({{"cmd", "find"}, {"name", "NameField"}});
    if (!found.value("ok", false) || found["value"].empty()) return false;
    field_ = found["value"][0]["path"].get<std::string>();
    return request({{"cmd", "step"}}).value("ok", false);
  }
  // The menu stores the field's text in the next frame; both requests are sent before either is read.
  void send_name(const std::string& name) {
    p_.send(set_name(name).dump() + "\n" + Json{{"cmd", "step"}}.dump() + "\n");
  }
  bool name_stored() {
    const auto set = p_.read_line(), step = p_.read_line();
    return set && step && Json::parse(*set, nullptr, false).value("ok", false) &&
           Json::parse(*step, nullptr, false).value("ok", false);
  }
  Json set_name(const std::string& name) const {
    return {{"cmd", "set"}, {"path", field_}, {"component", "InputField"}, {"field", "text"}, {"value", name}};
  }
  std::vector<std::string> logs() {
    std::vector<std::string> out;
    const Json r = request({{"cmd", "events"}, {"kinds", {"log"}}});
    if (r.value("ok", false))
      for (const auto& e : r["value"]) out.push_back(e.value("detail", ""));
    return out;
  }
  void kill() { p_.kill_now(); }
  int finish() { return p_.finish(); }

 private:
  ChildProcess p_;
  std::string field_;
};

class SettingsProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef TILEFALL_EXECUTABLE
    GTEST_SKIP() << "built without the game";
#endif
    dir = fs::temp_directory_path() / ("tilefall-settings-processes-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "settings");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(SettingsProcesses, TheGameKilledWhileTheMenuWritesLeavesAWholeFileWithEveryStoredName) {
#ifdef TILEFALL_EXECUTABLE
  const long long rounds = from_env("TILEFALL_KILLS", 25);
  std::mt19937_64 random(static_cast<std::uint64_t>(from_env("TILEFALL_KILL_SEED", 1)));
  const fs::path settings = dir / "settings", file = settings / "settings.json";
  long long written = 0;  // the last write the game acknowledged (its frame has run)
  long long torn = 0, lost = 0, mid_write = 0, landed_after = 0, kills = 0;
  for (long long round = 0; round < rounds; ++round) {
    MenuGame game(settings, dir / "stderr.txt");
    ASSERT_TRUE(game.open_menu()) << "round " << round;
    // A few names stored and acknowledged, then one more sent and the game killed at a seeded moment
    // while it takes the line, runs the frame and writes the file.
    const int stored = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < stored; ++i) {
      game.send_name(name_of(written + 1));
      ASSERT_TRUE(game.name_stored()) << "round " << round;
      ++written;
    }
    game.send_name(name_of(written + 1));
    // Spread over every order of magnitude from nothing to a few tens of milliseconds, so that kills
    // land before, inside and after the write.
    volatile unsigned spin = 0;
    const double magnitude = std::uniform_real_distribution<double>(0, std::log(3e7))(random);
    for (auto i = static_cast<unsigned>(std::exp(magnitude)); i > 0; --i) spin = spin + 1;
    game.kill();
    ++kills;
    mid_write += temporary_files(settings) > 0;

    const auto after = read_stored(file);
    if (!after) {
      ++torn;
      ADD_FAILURE() << "round " << round << ": the file cannot be read";
      continue;
    }
    if (after->name == name_of(written + 1)) {
      ++landed_after;  // the write in flight finished before the kill
      ++written;
    } else if (after->name != name_of(written)) {
      ++lost;
      ADD_FAILURE() << "round " << round << ": the file holds \"" << after->name << "\", not \"" << name_of(written)
                    << "\" that was stored";
      written = 0;
    }
  }
  EXPECT_EQ(moved_aside(settings), 0) << "no start ever found the file unreadable";
  std::printf("settings kill test: %lld kills during writes, %lld torn files, %lld lost values; %lld kills left a "
              "temporary file half way, %lld let the write in flight finish\n",
              kills, torn, lost, mid_write, landed_after);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(lost, 0);
#endif
}

TEST_F(SettingsProcesses, TwoGamesOnOneFolderNeverTearTheFileAndTheSecondSaysOnceThatItSavesNothing) {
#ifdef TILEFALL_EXECUTABLE
  // Sessions of two games started on one folder, writing at once round after round, then both killed
  // with writes in flight; each session starts from what the last one left.
  const long long sessions = from_env("TILEFALL_TWO_GAME_SESSIONS", 2);
  const long long rounds = from_env("TILEFALL_TWO_GAME_ROUNDS", 75);
  const fs::path settings = dir / "settings", file = settings / "settings.json";
  long long reads = 0, torn = 0, torn_after_kills = 0;
  for (long long session = 0; session < sessions; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    const long long base = session * 100000;
    MenuGame first(settings, dir / "first.txt");
    ASSERT_TRUE(first.open_menu());
    MenuGame second(settings, dir / "second.txt");
    ASSERT_TRUE(second.open_menu());
    for (long long k = 1; k <= rounds; ++k) {
      // Both send their writes before either answer is read, so that the two run at once.
      first.send_name(name_of(base + k));
      second.send_name("b" + std::to_string(k));
      for (int i = 0; i < 3; ++i, ++reads) torn += !read_stored(file).has_value();
      ASSERT_TRUE(first.name_stored());
      ASSERT_TRUE(second.name_stored());
      ++reads;
      const auto now = read_stored(file);
      if (!now) {
        ++torn;
        continue;
      }
      EXPECT_EQ(now->name, name_of(base + k)) << "the first game's name, and never the second's";
    }
    int said = 0;
    for (const auto& line : second.logs()) said += line.find("another running game") != std::string::npos;
    EXPECT_EQ(said, 1) << "the second game says once that it saves nothing";
    for (const auto& line : first.logs()) EXPECT_EQ(line.find("another running game"), std::string::npos);
    // The second game still plays on its own name.
    const Json own = second.request({{"cmd", "settings"}});
    EXPECT_EQ(own["value"].value("PlayerName", ""), "b" + std::to_string(rounds));
    // Both killed together, with writes in flight.
    first.send_name(name_of(base + rounds + 1));
    second.send_name("last");
    first.kill();
    second.kill();
    const auto after = read_stored(file);
    if (!after) {
      ++torn_after_kills;
      ADD_FAILURE() << "torn after both were killed";
      continue;
    }
    EXPECT_TRUE(after->name == name_of(base + rounds) || after->name == name_of(base + rounds + 1)) << after->name;
  }
  std::printf("two games on one folder: %lld sessions of %lld rounds, %lld reads between writes, %lld torn files; "
              "both killed %lld times, %lld torn files after\n",
              sessions, rounds, reads, torn, sessions, torn_after_kills);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(moved_aside(settings), 0);
#endif
}

}  // namespace
