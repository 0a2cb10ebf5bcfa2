// The driver as a process: a scripted session over pipes, random and truncated lines, and the
// game's own executable in driver mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "child_process.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The process id keeps test runs at the same time apart, and clearing the folder first removes
// what an earlier run with the same id left, so settings start out empty.
fs::path scratch(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("driver_process_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// A reply line must be one JSON object with "ok", and "value" or "error" as "ok" says.
::testing::AssertionResult is_reply(const std::optional<std::string>& line) {
  if (!line) return ::testing::AssertionFailure() << "no reply line (the process stopped or hung)";
  Json r;
  // The parser throws on bad input. Catching it here turns a broken reply into a failed check that
  // shows the line.
  try {
    r = Json::parse(*line);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "not JSON: " << *line;
  }
  if (!r.is_object() || !r.contains("ok") || !r["ok"].is_boolean())
    return ::testing::AssertionFailure() << "no \"ok\": " << *line;
  // A good reply only needs the key "value", which may be null, as it is for a method that returns
  // nothing. A refusal needs "error" as text.
  if (r["ok"].get<bool>() ? !r.contains("value") : !(r.contains("error") && r["error"].is_string()))
    return ::testing::AssertionFailure() << "no value or error: " << *line;
  return ::testing::AssertionSuccess();
}

// Reads the whole file for use in failure messages. A file that cannot be opened gives an empty
// string.
std::string stderr_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DriverProcess, RunsAScriptedSessionAndEndsWithExitCodeZero) {
  const fs::path dir = scratch("session");
  // Runs without --quiet, because the end of the test looks for the game's log line on standard
  // error.
  driver_test::ChildProcess child(DRIVER_FIXTURE, {"--driver"}, (dir / "stderr.txt").string());
  // The piece is searched for in the raw reply text, not in parsed JSON, so key order and spacing
  // count as well.
  struct Step {
    std::string request;
    bool ok;
    std::string in_reply;  // a piece of the reply line that must be there
  };
  // The steps share one world, so their order matters. The second configure is refused because a
  // load came before it. Two frames of 0.25 s give frame 2 and time 0.5, and the later single step
  // makes frame 3. The pointer event is only queued at first, so Seen is read after that step.
  // Leave comes near the end because it swaps the arena for the menu, after which the surviving
  // GameManager is looked up.
  const std::vector<Step> script = {
      {R"({"cmd":"configure","seed":3,"language":"English","settings_dir":")" + (dir / "settings").string() + R"(","id":1})",
       true, R"("id":1)"},
      {R"({"cmd":"load","scene":"Arena"})", true, R"("scene":"Arena")"},
      {R"({"cmd":"configure","seed":4})", false, "before the first load"},
      {R"({"cmd":"step","frames":2,"dt":0.25})", true, R"({"frame":2,"time":0.5})"},
      {R"({"cmd":"find","tag":"Player"})", true, R"("path":"Bot[1]")"},
      {R"({"cmd":"get","path":"Battle","component":"Registry","field":"Targets"})", true, R"(["Player","Bot","Bot[1]"])"},
      {R"({"cmd":"set","path":"Battle","component":"Registry","field":"Targets","value":["Player"]})", true, R"(["Player"])"},
      {R"({"cmd":"get","path":"Player","component":"Gauge"})", true, R"("Spot":{"x":1.0,"y":2.0,"z":3.0})"},
      {R"({"cmd":"call","path":"Player","component":"Gauge","method":"Shout"})", true, R"("value":null)"},
      {R"({"cmd":"pointer","action":"down","x":540,"y":960})", true, R"("queued":"down")"},
      {R"({"cmd":"step"})", true, R"("frame":3)"},
      {R"({"cmd":"get","path":"Canvas","component":"TouchProbe","field":"Seen"})", true, R"(["down 540 960"])"},
      {R"({"cmd":"type","path":"Canvas/NameField","text":"Ada"})", true, R"("value":true)"},
      {R"({"cmd":"click","path":"Canvas/StartButton"})", true, R"("value":true)"},
      {R"({"cmd":"destroy","path":"Bot[1]"})", true, R"("destroying":true)"},
      {R"({"cmd":"settings"})", true, R"("PlayerName":"Guest")"},
      {R"({"cmd":"events","kinds":["sound","scene"]})", true, R"("kind":"scene","name":"Arena")"},
      {R"({"cmd":"events","kinds":["log"]})", true, R"("detail":"Shout from Player")"},
      {R"({"cmd":"screenshot","file":"shot.png"})", false, "screenshot needs --window"},
      {R"({"cmd":"get","path":"Nowhere","component":"Gauge"})", false, "no object at path"},
      {"{broken", false, "not valid JSON"},
      {R"({"cmd":"call","path":"Battle","component":"Registry","method":"Leave"})", true, R"("ok":true)"},
      {R"({"cmd":"find","name":"GameManager"})", true, R"("persistent":true)"},
  };
  for (const auto& s : script) {
    SCOPED_TRACE(s.request);
    ASSERT_TRUE(child.send(s.request + "\n"));
    // Each reply is read before the next request is sent, so a reply can be matched to its request
    // by order alone.
    const auto line = child.read_line();
    // Must be an assertion that stops the test: the lines below parse and dereference the reply.
    ASSERT_TRUE(is_reply(line)) << stderr_text(dir / "stderr.txt");
    EXPECT_EQ(Json::parse(*line)["ok"].get<bool>(), s.ok) << *line;
    EXPECT_NE(line->find(s.in_reply), std::string::npos) << *line;
  }
  std::vector<std::string> rest;
  // Finishing first matters for the checks below as well: once the process has ended, its standard
  // error is complete.
  EXPECT_EQ(child.finish(&rest), 0) << stderr_text(dir / "stderr.txt");
  // A line left over here would mean that some request was answered twice or that stray output got
  // in among the replies.
  EXPECT_TRUE(rest.empty()) << rest.front();
  // The game's stray print and its log line went to standard error, not into the replies.
  const std::string err = stderr_text(dir / "stderr.txt");
  // The print goes through stdout in the game code, so finding it here shows that the driver sends
  // such output elsewhere.
  EXPECT_NE(err.find("stray print from Shout"), std::string::npos) << err;
  EXPECT_NE(err.find("Shout from Player"), std::string::npos) << err;
  fs::remove_all(dir);
}

// Lines a fuzzer builds from: valid requests to cut, mutate and shuffle.
const std::vector<std::string> kSeeds = {
    R"({"cmd":"load","scene":"Arena","id":1})",
    R"({"cmd":"step","frames":3,"dt":0.02})",
    R"({"cmd":"find","component":"Gauge"})",
    R"({"cmd":"get","path":"Player","component":"Gauge"})",
    R"({"cmd":"set","path":"Player","component":"Gauge","field":"Spot","value":[1,2,3]})",
    R"({"cmd":"set","path":"Battle","component":"Registry","field":"Targets","value":["Player","Bot[1]"]})",
    R"({"cmd":"call","path":"Player","component":"Gauge","method":"Add","args":[2]})",
    R"({"cmd":"pointer","action":"drag","x":10.5,"y":20})",
    R"({"cmd":"click","path":"Canvas/StartButton"})",
    R"({"cmd":"type","path":"Canvas/NameField","text":"\u00e9t\u00e9"})",
    R"({"cmd":"destroy","path":"Bot"})",
    R"({"cmd":"events","kinds":["scene","log"],"clear":true})",
    R"({"cmd":"settings"})",
    R"({"cmd":"load","scene":"Menu"})",
};

// Takes one seed line and treats it in one of five ways. The result must not contain a newline,
// since that would make two requests of one and put the replies out of step with the lines sent.
std::string fuzz_line(std::mt19937& rng) {
  // Gives a number from 0 to n - 1. It needs n of at least 1, because n - 1 would wrap round for
  // 0.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)); };
  std::string line = kSeeds[pick(kSeeds.size())];
  switch (pick(5)) {
    case 0:  // cut short
      // The new length is at most one less than the old, so at least the closing brace is lost. It
      // can also be 0, and even the empty line must then get a reply.
      line.resize(pick(line.size()));
      break;
    case 1:  // a few bytes changed to anything but a newline
      // Changes one to four bytes. The same place may be picked twice, so fewer can differ in the
      // end.
      for (int i = 0, n = 1 + static_cast<int>(pick(4)); i < n && !line.empty(); ++i) {
        char c = static_cast<char>(pick(256));
        line[pick(line.size())] = c == '\n' ? ' ' : c;
      }
      break;
    case 2: {  // random bytes
      // The length runs from 0 to 63; the spaces are only there to be overwritten.
      line.assign(pick(64), ' ');
      for (char& c : line) {
        c = static_cast<char>(pick(256));
        if (c == '\n') c = '{';
      }
      break;
    }
    case 3: {  // a value swapped for one of another type
      // The count must match the pick(9) below. 1e400 is too large for a double, and
      // 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit number can
      // hold.
      static const char* values[] = {"null", "-1", "1e400", "\"\"", "[]", "{}", "true", "18446744073709551616", "\"Bot[9]\""};
      const auto colon = line.rfind(':');
      // Cuts after the last colon and closes the object again. The first seed with "[]" becomes
      // {"cmd":"load","scene":"Arena","id":[]}, and the settings seed loses its command name
      // instead.
      if (colon != std::string::npos) line = line.substr(0, colon + 1) + values[pick(9)] + "}";
      break;
    }
    // Untouched requests keep changing the world between the broken ones, so the broken ones meet
    // different states.
    default:  // as it stands
      break;
  }
  return line;
}

TEST(DriverProcess, AnswersRandomAndTruncatedLinesWithOneReplyEachAndStaysAlive) {
  const fs::path dir = scratch("fuzz");
  driver_test::ChildProcess child(DRIVER_FIXTURE, {"--driver", "--quiet", "--settings-dir", (dir / "s").string()},
                                  (dir / "stderr.txt").string());
  // A fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 rng(20240611u);
  ASSERT_TRUE(child.send(std::string(R"({"cmd":"load","scene":"Arena"})") + "\n"));
  // The arena is loaded first so that the paths in the seed lines have objects to find.
  ASSERT_TRUE(is_reply(child.read_line()));
  for (int i = 0; i < 600; ++i) {
    const std::string line = fuzz_line(rng);
    // Shows the number and text of the line that failed, which is enough to send it again by hand.
    SCOPED_TRACE(::testing::Message() << "line " << i << ": " << line);
    ASSERT_TRUE(child.send(line + "\n"));
    // Only the form of the reply is checked, not "ok", because a changed line can still happen to
    // be a valid request.
    ASSERT_TRUE(is_reply(child.read_line())) << stderr_text(dir / "stderr.txt");
  }
  // A line far past the length limit is skipped with an error, and the next one is answered.
  ASSERT_TRUE(child.send(std::string((1 << 20) + 4096, 'x') + "\n"));
  // The line sent is 1,048,576 + 4,096 = 1,052,672 bytes, more than a pipe normally holds, so the
  // child has to keep reading it while it is being sent.
  const auto long_reply = child.read_line();
  ASSERT_TRUE(is_reply(long_reply));
  EXPECT_NE(long_reply->find("longer than"), std::string::npos);
  ASSERT_TRUE(child.send(std::string(R"({"cmd":"step","id":"last"})") + "\n"));
  const auto last = child.read_line();
  ASSERT_TRUE(is_reply(last));
  // The echoed id shows that this reply belongs to the step and is not a second answer to the long
  // line.
  EXPECT_EQ(Json::parse(*last)["id"], "last");
  EXPECT_TRUE(child.running());
  // A final line without its newline is still a request; then end of input ends the process.
  ASSERT_TRUE(child.send(R"({"cmd":"settings"})"));
  std::vector<std::string> rest;
  // Closing the input is what ends the unfinished settings line, so its reply can arrive only
  // during this call and lands in rest.
  EXPECT_EQ(child.finish(&rest), 0) << stderr_text(dir / "stderr.txt");
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_TRUE(is_reply(rest[0]));
  fs::remove_all(dir);
}

#ifdef TILEFALL_EXECUTABLE
// Built only when the path of the game's executable is defined. It keeps to requests that do not
// depend on what the game's scenes contain.
TEST(DriverProcess, TheGameAnswersInDriverModeWithLogsOnStandardError) {
  const fs::path dir = scratch("game");
  driver_test::ChildProcess child(TILEFALL_EXECUTABLE, {"--driver", "--settings-dir", (dir / "s").string()},
                                  (dir / "stderr.txt").string());
  // Loading an unknown scene is refused, yet the session goes on and can still step. Searching for
  // an unknown component, by contrast, counts as a success.
  const std::vector<std::pair<std::string, bool>> script = {
      {R"({"cmd":"configure","seed":9})", true},
      {R"({"cmd":"load","scene":"NoSuchScene"})", false},
      {R"({"cmd":"step","frames":5})", true},
      {R"({"cmd":"find","component":"NoSuchComponent"})", true},
      {R"({"cmd":"settings"})", true},
      {"not json at all", false},
  };
  for (const auto& [request, ok] : script) {
    SCOPED_TRACE(request);
    ASSERT_TRUE(child.send(request + "\n"));
    const auto line = child.read_line();
    ASSERT_TRUE(is_reply(line)) << stderr_text(dir / "stderr.txt");
    EXPECT_EQ(Json::parse(*line)["ok"].get<bool>(), ok) << *line;
  }
  std::vector<std::string> rest;
  EXPECT_EQ(child.finish(&rest), 0) << stderr_text(dir / "stderr.txt");
  EXPECT_TRUE(rest.empty());
  fs::remove_all(dir);
}

TEST(DriverProcess, AMenuLinkFollowedInADriverSessionIsRecordedAndOpensNoBrowser) {
  const fs::path dir = scratch("links");
  driver_test::ChildProcess child(TILEFALL_EXECUTABLE, {"--driver", "--settings-dir", (dir / "s").string()},
                                  (dir / "stderr.txt").string());
  // Sends one request and returns its parsed reply. It uses EXPECT because the ASSERT macros need
  // a function that returns nothing; with no reply line it returns a null Json.
  auto ask = [&](const std::string& request) {
    EXPECT_TRUE(child.send(request + "\n"));
    const auto line = child.read_line();
    EXPECT_TRUE(is_reply(line)) << stderr_text(dir / "stderr.txt");
    return line ? Json::parse(*line) : Json{};
  };
  ASSERT_TRUE(ask(R"({"cmd":"load","scene":"Main"})")["ok"].get<bool>());
  // Gives the scene a few frames to run before its canvas is looked up.
  ask(R"({"cmd":"step","frames":5})");
  const Json found = ask(R"({"cmd":"find","component":"MainSceneCanvasScriptHolder"})");
  ASSERT_TRUE(found["ok"].get<bool>()) << found.dump();
  // The path comes from the first match, so the test does not depend on where the object sits in
  // the scene.
  const std::string path = found["value"][0]["path"].get<std::string>();
  // The path goes into the request as it stands, which works as long as it holds no quotes or
  // backslashes.
  const Json called = ask(R"({"cmd":"call","path":")" + path +
                          R"(","component":"MainSceneCanvasScriptHolder","method":"LinkMeathd","args":["https://example.com/tilefall"]})");
  ASSERT_TRUE(called["ok"].get<bool>()) << called.dump();
  const Json events = ask(R"({"cmd":"events","kinds":["link"]})");
  ASSERT_TRUE(events["ok"].get<bool>()) << events.dump();
  // Exactly one event means that the call was recorded once and that loading the menu followed no
  // link of its own.
  ASSERT_EQ(events["value"].size(), 1u) << events.dump();
  EXPECT_EQ(events["value"][0]["name"], "https://example.com/tilefall");
  // Lines left over are dropped here; only the exit code is checked.
  EXPECT_EQ(child.finish(nullptr), 0) << stderr_text(dir / "stderr.txt");
  fs::remove_all(dir);
}
#endif

}  // namespace
