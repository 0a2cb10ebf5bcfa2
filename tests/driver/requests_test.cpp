// The driver's requests answered in-process over the fixture scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/driver.h"
#include "driver/object_paths.h"
#include "fixture_scenes.h"
#include "platform/core/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/paint.h"

namespace {

using driver::Json;

// GoogleTest builds a new fixture object for each test, so the driver and its world start fresh
// and no test sees another's scene, frame count or events. The helpers stack up: get goes through
// ok, ok and refused go through reply, and reply hands one line to the driver in the same process.
class DriverRequests : public ::testing::Test {
 protected:
  // The quiet flag is set through a free function rather than on the driver, so TearDown has to
  // turn it off again or it would stay on for later tests.
  void SetUp() override { platform::set_log_quiet(true); }
  void TearDown() override { platform::set_log_quiet(false); }

  // The whole reply to one request.
  Json reply(const std::string& line) {
    const std::string text = d.handle(line);
    // Replies are read back one per line when the driver runs over streams, so a raw newline
    // inside a reply would split it in two. Text that is not JSON makes the parse below throw,
    // which fails the test.
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    return Json::parse(text);
  }
  // dump() without an indent writes one line and escapes newlines inside strings, so the built
  // request keeps to the one-line form as well.
  Json reply(const Json& request) { return reply(request.dump()); }
  // The value of a request that must succeed.
  Json ok(const Json& request) {
    Json r = reply(request);
    // EXPECT is used because GoogleTest's ASSERT macros return without a value and cannot stand in
    // a function that returns one. A failed request is therefore recorded and the test goes on
    // with whatever comes back.
    EXPECT_TRUE(r["ok"].get<bool>()) << request.dump() << " -> " << r.dump();
    // A success that carries no value gives a null Json, so callers that need a list or an object
    // check its size or contents before relying on it.
    return r.contains("value") ? r["value"] : Json();
  }
  // The error of a request that must fail.
  std::string refused(const Json& request) {
    Json r = reply(request);
    EXPECT_FALSE(r["ok"].get<bool>()) << request.dump() << " -> " << r.dump();
    // A reply without an error text gives an empty string, in which no expected part can be found,
    // so the caller's check fails as well.
    return r.value("error", "");
  }
  Json get(const std::string& path, const std::string& component, const std::string& field) {
    return ok({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}});
  }
  void load_arena() { ok({{"cmd", "load"}, {"scene", "Arena"}}); }

  // Members are built before SetUp runs, so the driver is constructed while the log is not yet
  // quiet. The second argument is the function from which the driver gets its world, here the
  // fixture scenes.
  driver::Driver d{platform::AppOptions{}, driver_test::make_fixture_world};
};

// The rows run in order on the same Gauge with no reset between them, so each write must replace
// what an earlier row left in that field.
TEST_F(DriverRequests, SetEveryKindOfFieldAndReadItBack) {
  load_arena();
  struct Case {
    const char* field;
    Json value;
    Json expected;
  };
  // The expected column is the form the driver reports, which can differ from the form it was
  // given. Vectors given as lists come back as objects, the quaternion [0, 0, 0, 2] is scaled to
  // length 1 and gives w = 1, and a colour of three parts gets a = 1. The layer mask 1 has bit 0
  // set and reads as "Default", while layer 7 comes back as its number. Json compares numbers by
  // value, so 7 and 7.0 count as equal.
  const Case cases[] = {
      {"Flag", true, true},
      {"Count", 7, 7},
      {"Count", 8.0, 8},
      {"Speed", 2.25, 2.25},
      {"Label", "hi", "hi"},
      {"Offset", Json::array({3, 4}), Json{{"x", 3.0}, {"y", 4.0}}},
      {"Spot", Json{{"x", 5}, {"y", 6}, {"z", 7}}, Json{{"x", 5.0}, {"y", 6.0}, {"z", 7.0}}},
      {"Spot", Json::array({-1, 0, 1}), Json{{"x", -1.0}, {"y", 0.0}, {"z", 1.0}}},
      {"Turn", Json::array({0, 0, 0, 2}), Json{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}, {"w", 1.0}}},
      {"Tint", Json::array({0.5, 0.25, 0}), Json{{"r", 0.5}, {"g", 0.25}, {"b", 0.0}, {"a", 1.0}}},
      {"Tint", Json{{"r", 0}, {"g", 1}, {"b", 0}, {"a", 0.5}}, Json{{"r", 0.0}, {"g", 1.0}, {"b", 0.0}, {"a", 0.5}}},
      {"Hits", Json::array({"Bullet", "ItemBox"}), Json::array({"Bullet", "ItemBox"})},
      {"Hits", 1, Json::array({"Default"})},
      {"Hits", Json::array({0, 7}), Json::array({"Default", 7})},
      {"Spawned", "Bullet", "Bullet"},
      {"Spawned", nullptr, nullptr},
      {"Ints", Json::array({4, 5, 6}), Json::array({4, 5, 6})},
      {"Floats", Json::array(), Json::array()},
      {"Words", Json::array({"x", "y"}), Json::array({"x", "y"})},
      {"Points", Json::array({Json::array({1, 2, 3})}), Json::array({Json{{"x", 1.0}, {"y", 2.0}, {"z", 3.0}}})},
      {"Colors", Json::array({Json::array({0, 0, 1})}), Json::array({Json{{"r", 0.0}, {"g", 0.0}, {"b", 1.0}, {"a", 1.0}}})},
      {"Target", "Bot[1]", "Bot[1]"},
      {"Target", nullptr, nullptr},
      {"Mood", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    const Json set = ok({{"cmd", "set"}, {"path", "Player"}, {"component", "Gauge"}, {"field", c.field}, {"value", c.value}});
    // The reply to set must already hold the normalised value, and the separate get below shows
    // that the component itself holds it, not just the reply.
    EXPECT_EQ(set, c.expected);
    EXPECT_EQ(get("Player", "Gauge", c.field), c.expected);
  }
  // These checks bypass JSON: the number 1 must have become the enum value Angry, and Count must
  // hold 8 from the second of its two rows, where it was given as 8.0.
  auto* gauge = d.world()->find_path("Player")->get<driver_test::Gauge>();
  EXPECT_EQ(gauge->Mood, driver_test::Mode::Angry);
  EXPECT_EQ(gauge->Count, 8);
}

TEST_F(DriverRequests, RefuseAWrongValueAndKeepTheOldOne) {
  load_arena();
  struct Case {
    const char* field;
    Json value;
    const char* error_part;
  };
  // Several values sit just past a limit: 4294967296 is 2 to the power 32, layer 32 is one past
  // the last bit of a 32-bit mask, and 1e300 fits a double but not a float. A quaternion of four
  // zeros has no length to divide by. In the Ints row entry 0 is valid and entry 1 is not, so a
  // list written entry by entry would leave a trace.
  const Case cases[] = {
      {"Flag", 1, "true or false"},
      {"Count", 1.5, "whole number"},
      {"Count", 4294967296LL, "32 bits"},
      {"Count", "3", "whole number"},
      {"Speed", 1e300, "number"},
      {"Label", nullptr, "string"},
      {"Spot", Json::array({1, 2}), "[x, y, z]"},
      {"Spot", Json{{"x", 1}, {"y", 2}, {"q", 3}}, "[x, y, z]"},
      {"Turn", Json::array({0, 0, 0, 0}), "non-zero length"},
      {"Tint", "red", "colour"},
      {"Hits", Json::array({"Nowhere"}), "no layer named \"Nowhere\""},
      {"Hits", Json::array({32}), "0 to 31"},
      {"Spawned", "Rocket", "no template named \"Rocket\""},
      {"Ints", Json::array({1, "two"}), "entry 1"},
      {"Target", "Nowhere/At/All", "no object at that path"},
      {"Target", 3, "object path"},
  };
  // The snapshot takes the whole component, so the comparison after the loop also catches a
  // refused request that changed some other field or wrote part of a list.
  const Json before = ok({{"cmd", "get"}, {"path", "Player"}, {"component", "Gauge"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    const std::string error =
        refused({{"cmd", "set"}, {"path", "Player"}, {"component", "Gauge"}, {"field", c.field}, {"value", c.value}});
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    // The message must name the field as well as the reason, so that a caller sending many
    // requests can tell which one was wrong.
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
  EXPECT_EQ(ok({{"cmd", "get"}, {"path", "Player"}, {"component", "Gauge"}}), before);
}

TEST_F(DriverRequests, SetTheRegistryToThePlayerAloneByPath) {
  load_arena();
  EXPECT_EQ(get("Battle", "Registry", "Targets"), Json::array({"Player", "Bot", "Bot[1]"}));
  // Json turns the braces around a single string into a list of one entry, which is what a field
  // holding a list of references takes.
  EXPECT_EQ(ok({{"cmd", "set"}, {"path", "Battle"}, {"component", "Registry"}, {"field", "Targets"}, {"value", {"Player"}}}),
            Json::array({"Player"}));
  // "Bot" resolves and "Ghost" does not. The error counts entries from 0, and the list must keep
  // the Player set above instead of taking the half that resolved.
  const std::string error = refused(
      {{"cmd", "set"}, {"path", "Battle"}, {"component", "Registry"}, {"field", "Targets"}, {"value", {"Bot", "Ghost"}}});
  EXPECT_NE(error.find("entry 1"), std::string::npos) << error;
  auto& targets = d.world()->find_path("Battle")->get<driver_test::Registry>()->Targets;
  ASSERT_EQ(targets.size(), 1u);
  // Comparing addresses shows that the path was resolved to the object in the world itself and not
  // to another object of the same name.
  EXPECT_EQ(&targets[0]->object(), d.world()->find_path("Player"));
  // A reference whose object is destroyed reads as null once the object is gone.
  ok({{"cmd", "destroy"}, {"path", "Player"}});
  // The destroyed object goes during this step, so the read has to come after it. The list then
  // keeps its one slot, which reads as null, and does not shrink.
  ok({{"cmd", "step"}});
  EXPECT_EQ(get("Battle", "Registry", "Targets"), Json::array({nullptr}));
}

// The first of several siblings with one name has a plain path and the second gets [1], so the
// index counts from 0 and is left out for 0.
TEST_F(DriverRequests, NameSiblingsThatShareANameByTheirIndex) {
  load_arena();
  const Json bots = ok({{"cmd", "find"}, {"name", "Bot"}});
  ASSERT_EQ(bots.size(), 2u);
  EXPECT_EQ(bots[0]["path"], "Bot");
  EXPECT_EQ(bots[1]["path"], "Bot[1]");
  // The index must be honoured when a path is looked up, not just when it is printed. Position,
  // layer and tag show that it was the second Bot that was found.
  const Json second = ok({{"cmd", "find"}, {"path", "Bot[1]"}});
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FLOAT_EQ(second[0]["position"]["x"].get<float>(), -3.0f);
  EXPECT_EQ(second[0]["layer"], "Bullet");
  EXPECT_EQ(second[0]["tag"], "Player");
  // Every path that a find reports finds the same object again.
  for (const auto& o : d.world()->objects())
    EXPECT_EQ(d.world()->find_path(driver::object_path(*o)), o.get()) << driver::object_path(*o);
}

TEST_F(DriverRequests, FindHiddenAndSurvivingObjects) {
  load_arena();
  // A search by component must reach objects inside a hidden panel. Player comes first in the
  // result, so the hidden label is entry 1.
  const Json gauges = ok({{"cmd", "find"}, {"component", "Gauge"}});
  ASSERT_EQ(gauges.size(), 2u);
  EXPECT_EQ(gauges[1]["path"], "Canvas/Panel/Label");
  EXPECT_EQ(gauges[1]["shown"], false);
  EXPECT_EQ(gauges[1]["components"], Json::array({"Gauge"}));
  // The tag matches three objects although just one is called Player; the second Bot is one of the
  // others, as its tag in the previous test shows.
  EXPECT_EQ(ok({{"cmd", "find"}, {"tag", "Player"}}).size(), 3u);
  EXPECT_EQ(ok({{"cmd", "find"}, {"path", "Canvas"}})[0]["children"],
            Json::array({"Canvas/StartButton", "Canvas/NameField", "Canvas/Panel"}));

  // The name is changed before the scene switch to mark this profile. After the switch it tells
  // the surviving GameManager from the one the menu scene brings along.
  ok({{"cmd", "set"}, {"path", "GameManager"}, {"component", "Profile"}, {"field", "PlayerName"}, {"value", "Ada"}});
  ok({{"cmd", "load"}, {"scene", "Menu"}});
  ok({{"cmd", "step"}});  // the menu's second profile removes itself at the end of its first frame
  const Json managers = ok({{"cmd", "find"}, {"name", "GameManager"}});
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0]["persistent"], true);
  // A single manager alone would not show which of the two was kept; "Ada" proves it is the one
  // from Arena. The empty search for Player below shows that objects not marked persistent went
  // with the old scene.
  EXPECT_EQ(get("GameManager", "Profile", "PlayerName"), "Ada");
  EXPECT_TRUE(ok({{"cmd", "find"}, {"name", "Player"}}).empty());
}

// Requests are written as raw text here because many of them could not be built as a Json value at
// all, such as the empty line or the object cut off after "cmd".
TEST_F(DriverRequests, AnswerEveryFaultWithAnErrorAndGoOn) {
  load_arena();
  struct Case {
    std::string line;
    const char* error_part;
  };
  // An argument the command does not know is refused and not ignored, so a misspelt "frame" cannot
  // pass as a step of the default length. Messages for an unknown component or method also list
  // what the object does have, and the row for "Fly" fixes the order of that list.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"cmd\":", "not valid JSON"},
      {"[1,2]", "JSON object"},
      {"{}", "needs \"cmd\""},
      {R"({"cmd":5})", "\"cmd\" must be a string"},
      {R"({"cmd":"jump"})", "unknown command \"jump\""},
      {R"({"cmd":"load"})", "needs \"scene\""},
      {R"({"cmd":"load","scene":5})", "\"scene\" must be a string"},
      {R"({"cmd":"load","scene":"Moon"})", "no scene \"Moon\""},
      {R"({"cmd":"step","frames":-1})", "\"frames\" must be a whole number"},
      {R"({"cmd":"step","frames":2.5})", "\"frames\" must be a whole number"},
      {R"({"cmd":"step","dt":1})", "\"dt\" must be from 0"},
      {R"({"cmd":"step","frame":3})", "takes no argument \"frame\""},
      {R"({"cmd":"pointer","action":"tap","x":1,"y":1})", "\"down\", \"drag\" or \"up\""},
      {R"({"cmd":"pointer","action":"down","x":2000,"y":1})", "on the screen"},
      {R"({"cmd":"pointer","action":"down","x":10})", "needs \"y\""},
      {R"({"cmd":"click","path":"Player"})", "has no button"},
      {R"({"cmd":"click","path":"Nowhere"})", "no object at path \"Nowhere\""},
      {R"({"cmd":"type","path":"Player","text":"x"})", "has no input field"},
      {R"({"cmd":"type","path":"Canvas/NameField","text":7})", "\"text\" must be a string"},
      {R"({"cmd":"find"})", "exactly one of"},
      {R"({"cmd":"find","name":"Bot","tag":"Player"})", "exactly one of"},
      {R"({"cmd":"get","path":"Player","component":"Engine"})", "has no component \"Engine\" (it has: Gauge)"},
      {R"({"cmd":"get","path":"Player","component":"Gauge","field":"Mass"})", "has no field \"Mass\""},
      {R"({"cmd":"set","path":"Player","component":"Gauge","field":"Count"})", "needs \"value\""},
      {R"({"cmd":"call","path":"Player","component":"Gauge","method":"Fly"})", "no method \"Fly\" (it has: Add, Rename, Shout)"},
      {R"({"cmd":"call","path":"Player","component":"Gauge","method":"Add","args":["x"]})", "argument 0 must be a number"},
      {R"({"cmd":"call","path":"Player","component":"Gauge","method":"Add"})", "argument 0"},
      {R"({"cmd":"call","path":"Player","component":"Gauge","method":"Add","args":[[1]]})", "boolean, a number or a string"},
      {R"({"cmd":"call","path":"Player","component":"Gauge","method":"Add","args":3})", "\"args\" must be a list"},
      {R"({"cmd":"destroy"})", "needs \"path\""},
      {R"({"cmd":"events","kinds":["music"]})", "the event kinds are"},
      {R"({"cmd":"events","clear":"yes"})", "true or false"},
      {R"({"cmd":"screenshot","file":"shot.png"})", "screenshot needs --window"},
      {R"({"cmd":"configure","seed":1})", "before the first load"},
      {R"({"cmd":"settings","all":true})", "takes no argument \"all\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = d.handle(c.line);
    const Json r = Json::parse(text);
    EXPECT_EQ(r["ok"], false);
    EXPECT_NE(r["error"].get<std::string>().find(c.error_part), std::string::npos) << text;
  }
  // Nothing was changed by any of them, and the driver still answers.
  EXPECT_EQ(get("Player", "Gauge", "Count"), 0);
  // The refused step requests in the table must not have run a frame, so the first good step
  // reports frame 1.
  EXPECT_EQ(ok({{"cmd", "step"}})["frame"], 1);
}

TEST_F(DriverRequests, EchoTheRequestsId) {
  // The std::string wrapper picks the overload that sends the text as it stands. A bare literal
  // would convert equally well to Json, and the call would be ambiguous.
  EXPECT_EQ(reply(std::string(R"({"cmd":"step","id":"a-1"})"))["id"], "a-1");
  // An unknown command still gets its id back, so a caller can match a failure to its request.
  EXPECT_EQ(reply(std::string(R"({"cmd":"jump","id":7})"))["id"], 7);
}

TEST_F(DriverRequests, KeepTheIdAsWrittenWhateverElseTheLineHolds) {
  load_arena();
  // A hundred thousand brackets is far past the limit of 16 levels. The opening half is also used
  // alone below, where the depth must be reported although the lists are never closed.
  const std::string deep(100000, '[');
  const std::string shut(100000, ']');
  struct Case {
    std::string line;
    const char* id;          // the reply's id as text, or null for a reply without one
    const char* error_part;  // null when the request succeeds
  };
  const Case cases[] = {
      // Numbers come back digit for digit, also past 64 bits and past what a double holds.
      {R"({"cmd":"step","frames":0,"id":123456789012345678901234567890})", "123456789012345678901234567890", nullptr},
      {R"({"cmd":"step","frames":0,"id":-0.50e-3})", "-0.50e-3", nullptr},
      {R"({"id":18446744073709551616,"cmd":"step","frames":0})", "18446744073709551616", nullptr},
      {R"({"cmd":"step","frames":0,"id":null})", "null", nullptr},
      {R"({"cmd":"step","frames":0,"id":"\u0041\n"})", R"("\u0041\n")", nullptr},
      {R"({"cmd":"step","frames":0,"i\u0064":5})", "5", nullptr},
      {R"({"cmd":"step","id":1,"frames":0,"id":2})", "2", nullptr},
      {"\xEF\xBB\xBF {\n\"id\" : 6 ,\"cmd\":\"step\",\"frames\":0}", "6", nullptr},
      // Only the request's own id counts, not one inside a value or a string.
      {R"({"cmd":"step","frames":0,"x":{"id":3},"y":"\"id\":4"})", nullptr, "takes no argument"},
      {R"({"cmd":"settings","value":[{"id":3}],"id":"own"})", R"("own")", "takes no argument"},
      // A number too large to read anywhere in the line is refused as such, id kept.
      {R"({"cmd":"step","frames":1e400,"id":9})", "9", "number out of range"},
      {R"({"id":"late","cmd":"step","dt":-1e999})", R"("late")", "number out of range"},
      {R"({"cmd":"step","frames":0,"id":1e400})", nullptr, "\"id\" is a number too large to read"},
      {R"({"cmd":"step","frames":99999999999999999999999,"id":3})", "3", "\"frames\" must be a whole number"},
      // Broken lines keep an id that was written whole.
      {R"({"id":4,"cmd":)", "4", "not valid JSON"},
      {R"({"id":"x\uZZ"})", nullptr, "not valid JSON"},
      // Ids of other kinds are refused before anything is built from them.
      {R"({"cmd":"step","id":true})", nullptr, "\"id\" must be a number, a string or null"},
      {R"({"cmd":"step","id":{"a":1}})", nullptr, "\"id\" must be a number, a string or null"},
      {R"({"cmd":"settings","id":)" + deep + shut + "}", nullptr, "\"id\" must be a number, a string or null"},
      // Deep nesting anywhere else is refused before the tree is built.
      {R"({"id":8,"cmd":"set","path":"Player","component":"Gauge","field":"Ints","value":)" + deep + shut + "}", "8",
       "deeper than 16 levels"},
      {R"({"id":8,"cmd":"set","value":)" + deep + "}", "8", "deeper than 16 levels"},
  };
  for (const auto& c : cases) {
    // The nested rows are some hundred thousand characters or more, so the trace and the failure
    // messages are cut short to stay readable.
    SCOPED_TRACE(c.line.substr(0, 120));
    const std::string text = d.handle(c.line);
    const Json r = Json::parse(text);
    // The raw reply is compared because parsing it would turn a thirty-digit id into a rounded
    // double and hide a lost digit. With position 0, rfind works as a starts-with test, so the id
    // must also be the first key of the reply.
    if (c.id) EXPECT_EQ(text.rfind(std::string(R"({"id":)") + c.id + ",", 0), 0u) << text.substr(0, 200);
    else EXPECT_FALSE(r.contains("id")) << text.substr(0, 200);
    EXPECT_EQ(r["ok"], c.error_part == nullptr) << text.substr(0, 200);
    if (c.error_part) {
      EXPECT_NE(r["error"].get<std::string>().find(c.error_part), std::string::npos) << text.substr(0, 200);
      // The reason alone is not enough: a refusal must not carry this wording, which the check on
      // the expected part would let through.
      EXPECT_EQ(r["error"].get<std::string>().find("inside the game"), std::string::npos) << text.substr(0, 200);
    }
  }
  // A list nested as deep as the limit allows is still read (and refused only for its kind).
  std::string fifteen = R"({"id":1,"cmd":"set","path":"Player","component":"Gauge","field":"Ints","value":)";
  // The request object is one level and the fifteen lists are the rest, 1 + 15 = 16, which is
  // exactly the limit. One more bracket would bring the depth error instead of the one about entry
  // 0.
  fifteen += std::string(15, '[') + std::string(15, ']') + "}";
  EXPECT_NE(reply(fifteen)["error"].get<std::string>().find("entry 0 takes a whole number"), std::string::npos);
}

TEST_F(DriverRequests, SkipATooLongLineButKeepItsId) {
  // The text alone fills kMaxLineBytes, so the line is over the limit by the length of the keys
  // and quotes around it. The id stands before the long text and is therefore complete early in
  // the line.
  std::istringstream in(R"({"id":"big","cmd":"type","text":")" + std::string(driver::kMaxLineBytes, 'x') + "\"}\n" +
                        R"({"id":7,"cmd":"step","frames":0})" + "\n");
  std::ostringstream out;
  // The streams stand in for standard input and output; the loop must return 0 when the input
  // ends, even though one line was refused.
  EXPECT_EQ(driver::run_driver(in, out, platform::AppOptions{}, driver_test::make_fixture_world), 0);
  std::istringstream replies(out.str());
  std::string first, second;
  std::getline(replies, first);
  std::getline(replies, second);
  EXPECT_EQ(first.rfind(R"({"id":"big","ok":false,"error":"the request is longer than)", 0), 0u) << first;
  // Getting 7 here shows that reading went on at the line after the long one, and that the rest of
  // the long line was not taken for a request.
  EXPECT_EQ(Json::parse(second)["id"], 7);
}

TEST_F(DriverRequests, RefuseSizesAndPlacesOutsideWhatTheEngineWorksWith) {
  load_arena();
  // The object is added straight to the loaded world, after which the driver can address it by
  // path like one from the scene.
  platform::GameObject& drop = d.world()->create_object("Drop");
  drop.add<platform::SphereCollider>();
  drop.add<platform::CapsuleCollider>();
  drop.add<platform::render::PaintDecal>();
  struct Case {
    const char* component;
    const char* field;
    Json value;
    const char* error_part;  // null when taken
  };
  // The values are finite but extreme: 3.4e38 is close to the largest float and 1e-40 is below the
  // smallest normal one. The rows run in order on one object, so a value taken in one row stays
  // for the checks after the loop. The capsule's height and the decal's size are never set
  // successfully, so these must still read as they were created.
  const Case cases[] = {
      {"SphereCollider", "radius", 3.4e38, "\"radius\" takes a number from 0 to 1000"},
      {"SphereCollider", "radius", -1, "from 0 to 1000"},
      {"SphereCollider", "center", Json::array({1e30, 0, 0}), "\"center\" takes x, y and z each from -10000 to 10000"},
      {"SphereCollider", "radius", 2, nullptr},
      {"CapsuleCollider", "radius", 3.4e38, "\"radius\" takes a number from 0 to 1000"},
      {"CapsuleCollider", "height", -1, "from 0 to 1000"},
      {"CapsuleCollider", "radius", 0.25, nullptr},
      {"PaintDecal", "scale", Json::array({1e-40, 1e-40, 1e-40}), "\"scale\" takes x, y and z each from 0.001 to 1000"},
      {"PaintDecal", "size", 1e-40, "\"size\" takes a number from 0.001 to 1000"},
      {"PaintDecal", "scale", Json::array({3, 3, 3}), nullptr},
  };
  for (const auto& c : cases) {
    const Json request = {{"cmd", "set"}, {"path", "Drop"}, {"component", c.component}, {"field", c.field}, {"value", c.value}};
    SCOPED_TRACE(request.dump());
    if (c.error_part) EXPECT_NE(refused(request).find(c.error_part), std::string::npos);
    else ok(request);
  }
  // What was refused left the field as it was.
  EXPECT_EQ(get("Drop", "SphereCollider", "radius"), 2.0);
  EXPECT_EQ(get("Drop", "CapsuleCollider", "radius"), 0.25);
  EXPECT_EQ(get("Drop", "CapsuleCollider", "height"), 2.0);
  EXPECT_EQ(get("Drop", "PaintDecal", "scale"), (Json{{"x", 3.0}, {"y", 3.0}, {"z", 3.0}}));
  // 0.1f widened to double is about 0.100000001490116, which is not equal to the double 0.1, so
  // the expected value has to start from the float too.
  EXPECT_EQ(get("Drop", "PaintDecal", "size"), Json(0.1f));
}

TEST_F(DriverRequests, SetAColliderOrBodyFieldByNameAndTheBodyChangesAtTheNextStep) {
  load_arena();
  // These references are held to the end of the test, which loads no further scene after taking
  // them.
  platform::World& w = *d.world();
  auto& physics = w.add_system<platform::PhysicsSystem>();
  platform::GameObject& wall = w.create_object("Wall");
  // The box is one unit deep around z = 5, so its near face is at 5 - 0.5 = 4.5, the distance the
  // ray from the origin must measure.
  wall.transform().set_position({0, 0, 5});
  wall.add<platform::BoxCollider>();
  platform::GameObject& ball = w.create_object("Ball");
  // The ball starts far above the ray along the z axis, so it does not get in the way of the wall
  // measurements.
  ball.transform().set_position({0, 50, 0});
  ball.add<platform::SphereCollider>();
  ball.add<platform::RigidBody>();
  ok({{"cmd", "step"}});
  auto wall_distance = [&] {
    // The ray is cast afresh on each call, so it sees the bodies as the last step left them. A
    // miss gives -1, which is not near any expected distance and so fails the check.
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100, platform::LayerMask::all());
    return hit ? hit->distance : -1.0f;
  };
  ASSERT_NEAR(wall_distance(), 4.5f, 1e-3);

  // The fields keep their names and the values they read.
  EXPECT_EQ(ok({{"cmd", "get"}, {"path", "Wall"}, {"component", "BoxCollider"}}),
            (Json{{"center", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}}, {"is_trigger", false},
                  {"size", {{"x", 1.0}, {"y", 1.0}, {"z", 1.0}}}}));
  EXPECT_EQ(ok({{"cmd", "get"}, {"path", "Ball"}, {"component", "RigidBody"}}),
            (Json{{"mass", 1.0}, {"use_gravity", true}, {"is_kinematic", false}, {"freeze_rotation_x", false},
                  {"freeze_rotation_y", false}, {"freeze_rotation_z", false}, {"linear_damping", 0.0},
                  {"angular_damping", Json(0.05f)}}));

  // A refused size changes nothing; a taken one moves the wall's face at the next step.
  refused({{"cmd", "set"}, {"path", "Wall"}, {"component", "BoxCollider"}, {"field", "size"}, {"value", {1, -1, 1}}});
  // The step gives a wrongly stored size the chance to reach the body; without it the distance
  // would stay at 4.5 whether or not the refusal held.
  ok({{"cmd", "step"}});
  EXPECT_NEAR(wall_distance(), 4.5f, 1e-3);
  // A depth of 3 reaches 1.5 from the centre, and the next request moves the centre by -1, so the
  // near face lands at 5 - 1 - 1.5 = 2.5 after the step.
  ok({{"cmd", "set"}, {"path", "Wall"}, {"component", "BoxCollider"}, {"field", "size"}, {"value", {1, 1, 3}}});
  ok({{"cmd", "set"}, {"path", "Wall"}, {"component", "BoxCollider"}, {"field", "center"}, {"value", {0, 0, -1}}});
  ok({{"cmd", "step"}});
  EXPECT_NEAR(wall_distance(), 2.5f, 1e-3);

  // A body's setting: the ball stops falling once gravity is off for it.
  ok({{"cmd", "set"}, {"path", "Ball"}, {"component", "RigidBody"}, {"field", "use_gravity"}, {"value", false}});
  ok({{"cmd", "set"}, {"path", "Ball"}, {"component", "RigidBody"}, {"field", "mass"}, {"value", 4}});
  // This step lets the body take up the new settings before its speed is sampled. The step after
  // the sample is the one that must leave the speed unchanged.
  ok({{"cmd", "step"}});
  platform::RigidBody& body = *ball.get<platform::RigidBody>();
  const float falling = body.velocity().y;
  ok({{"cmd", "step"}});
  // Exact equality holds because nothing acts on the fall any more: gravity is off and the linear
  // damping read above is 0.
  EXPECT_EQ(body.velocity().y, falling);
  EXPECT_EQ(body.mass(), 4.0f);
}

TEST_F(DriverRequests, HoldASceneLoadUntilTheCallingMethodHasReturned) {
  load_arena();
  // Leave loads "Menu" and then writes to its own component: a load at once would free it first.
  ok({{"cmd", "call"}, {"path", "Battle"}, {"component", "Registry"}, {"method", "Leave"}});
  // No step is sent in between, so the held load must have been carried out by the time the reply
  // to the call is given.
  EXPECT_EQ(d.world()->scene_name(), "Menu");
  EXPECT_TRUE(ok({{"cmd", "find"}, {"name", "Battle"}}).empty());

  load_arena();
  // The same rule is checked on a second way into game code: this flag makes the button's own
  // handler load the menu while the click is still being handled.
  ok({{"cmd", "set"}, {"path", "Canvas/StartButton"}, {"component", "TestButton"}, {"field", "LoadsMenu"}, {"value", true}});
  ok({{"cmd", "click"}, {"path", "Canvas/StartButton"}});
  EXPECT_EQ(d.world()->scene_name(), "Menu");
}

TEST_F(DriverRequests, PressAButtonUnlessItIsHidden) {
  load_arena();
  ok({{"cmd", "click"}, {"path", "Canvas/StartButton"}});
  EXPECT_EQ(get("Canvas/StartButton", "TestButton", "Presses"), 1);
  // Hiding the button directly in the world leaves its path valid, so the refusal that follows is
  // about the button's state and not about a missing object.
  d.world()->find_path("Canvas/StartButton")->set_shown(false);
  EXPECT_NE(refused({{"cmd", "click"}, {"path", "Canvas/StartButton"}}).find("hidden or disabled"), std::string::npos);
  EXPECT_EQ(get("Canvas/StartButton", "TestButton", "Presses"), 1);
}

TEST_F(DriverRequests, TypeIntoAnInputFieldUpToItsLimit) {
  load_arena();
  ok({{"cmd", "type"}, {"path", "Canvas/NameField"}, {"text", "Alexander"}});
  // "Alexander" has nine letters and the field keeps eight. The request still succeeds, so the
  // surplus is cut off and not refused.
  EXPECT_EQ(get("Canvas/NameField", "TestField", "Text"), "Alexande");
}

TEST_F(DriverRequests, HandAPointerEventToTheNextFrame) {
  load_arena();
  ok({{"cmd", "pointer"}, {"action", "down"}, {"x", 540}, {"y", 960}});
  ok({{"cmd", "pointer"}, {"action", "drag"}, {"x", 600}, {"y", 900.5}});
  // Both requests have been accepted, but the game has seen neither; events wait for a frame to
  // deliver them.
  EXPECT_EQ(get("Canvas", "TouchProbe", "Seen"), Json::array());
  ok({{"cmd", "step"}});
  ok({{"cmd", "pointer"}, {"action", "up"}, {"x", 0}, {"y", 1920}});
  ok({{"cmd", "step"}});
  // One frame delivers both waiting events in the order they were sent. The probe's text shows 900
  // for the 900.5 that was sent, and the last event shows that 1920 still counts as on the screen.
  EXPECT_EQ(get("Canvas", "TouchProbe", "Seen"), Json::array({"down 540 960", "drag 600 900", "up 0 1920"}));
}

TEST_F(DriverRequests, HoldTheSteeringVectorUntilItIsSetAgain) {
  load_arena();
  const Json held = ok({{"cmd", "steer"}, {"x", 1}, {"y", -1}});
  // The vector (1, -1) has length 1.414, and dividing by it gives 0.7071 for each part. The reply
  // reports this held value and not the one sent.
  EXPECT_NEAR(held["x"].get<double>(), 0.7071068, 1e-6) << "a diagonal is shortened to length 1";
  EXPECT_NEAR(held["y"].get<double>(), -0.7071068, 1e-6);
  ok({{"cmd", "step"}, {"frames", 3}});
  EXPECT_NEAR(d.world()->input().steering().x, 0.7071068f, 1e-6f) << "frames do not let go of it";
  EXPECT_NE(refused({{"cmd", "steer"}, {"x", 1.5}, {"y", 0}}).find("from -1 to 1"), std::string::npos);
  EXPECT_NE(refused({{"cmd", "steer"}, {"x", 0}}).find("needs \"y\""), std::string::npos);
  EXPECT_NEAR(d.world()->input().steering().x, 0.7071068f, 1e-6f) << "a refused request changes nothing";
  // Sending zeros is how steering is let go, since frames do not reset it.
  EXPECT_EQ(ok({{"cmd", "steer"}, {"x", 0}, {"y", 0}}), (Json{{"x", 0.0}, {"y", 0.0}}));
  EXPECT_EQ(d.world()->input().steering(), (platform::Vec2{0, 0}));
}

TEST_F(DriverRequests, CallAMethodWithItsArguments) {
  load_arena();
  // The arguments are a list even for a single one. Count starts at 0, so adding 5 must leave
  // exactly 5.
  ok({{"cmd", "call"}, {"path", "Player"}, {"component", "Gauge"}, {"method", "Add"}, {"args", {5}}});
  ok({{"cmd", "call"}, {"path", "Player"}, {"component", "Gauge"}, {"method", "Rename"}, {"args", {"Zed"}}});
  EXPECT_EQ(get("Player", "Gauge", "Count"), 5);
  EXPECT_EQ(get("Player", "Gauge", "Label"), "Zed");
}

TEST_F(DriverRequests, DestroyAnObjectAtTheEndOfTheNextFrame) {
  load_arena();
  // The request just marks the object. A search still finds it, with the mark showing, until a
  // frame has run.
  EXPECT_EQ(ok({{"cmd", "destroy"}, {"path", "Bot"}})["destroying"], true);
  EXPECT_EQ(ok({{"cmd", "find"}, {"name", "Bot"}})[0]["destroying"], true);
  ok({{"cmd", "step"}});
  const Json bots = ok({{"cmd", "find"}, {"name", "Bot"}});
  ASSERT_EQ(bots.size(), 1u);
  // Both objects are called Bot, so the position tells which one is left: x = -3 belongs to the
  // second.
  EXPECT_FLOAT_EQ(bots[0]["position"]["x"].get<float>(), -3.0f);
}

TEST_F(DriverRequests, CountFramesAndGameTime) {
  load_arena();
  Json v = ok({{"cmd", "step"}, {"frames", 3}, {"dt", 0.25}});
  EXPECT_EQ(v["frame"], 3);
  // Three frames of 0.25 add up to 0.75 without rounding, because these fractions are exact in
  // binary.
  EXPECT_DOUBLE_EQ(v["time"].get<double>(), 0.75);
  // A step of zero frames reads the counters without moving the game on.
  v = ok({{"cmd", "step"}, {"frames", 0}});
  EXPECT_EQ(v["frame"], 3);
}

TEST_F(DriverRequests, ReportEventsInOrderAndClearOnlyTheKindsRead) {
  load_arena();
  // The two frames come first so that the frame numbers differ: the sound must carry 2, while the
  // scene event from the load keeps 0.
  ok({{"cmd", "step"}, {"frames", 2}});
  ok({{"cmd", "call"}, {"path", "Player"}, {"component", "Gauge"}, {"method", "Shout"}});
  const Json sounds = ok({{"cmd", "events"}, {"kinds", {"sound"}}});
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0], (Json{{"kind", "sound"}, {"name", "0"}, {"detail", "Shout"}, {"frame", 2}}));
  // The read above cleared the sounds it returned, which is the default. The scene and log events
  // must have stayed, as the next read shows.
  EXPECT_TRUE(ok({{"cmd", "events"}, {"kinds", {"sound"}}}).empty());
  const Json rest = ok({{"cmd", "events"}, {"clear", false}});
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0]["kind"], "scene");
  EXPECT_EQ(rest[0]["name"], "Arena");
  EXPECT_EQ(rest[0]["frame"], 0);
  EXPECT_EQ(rest[1]["kind"], "log");
  EXPECT_EQ(rest[1]["detail"], "Shout from Player");
  // The read before this one had "clear" set to false, so the same two events are returned again;
  // this one clears them, and the last read finds nothing.
  EXPECT_EQ(ok({{"cmd", "events"}}).size(), 2u);
  EXPECT_TRUE(ok({{"cmd", "events"}}).empty());
}

// Adds a folder of its own for tests of the configure request, which is taken before the first
// scene is loaded. That is why these tests do not load the arena in SetUp.
class DriverConfigure : public DriverRequests {
 protected:
  void SetUp() override {
    DriverRequests::SetUp();
    // The test's name is part of the path, so two tests of one run do not share a folder.
    dir = std::filesystem::temp_directory_path() /
          ("driver_configure_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left and does not create the folder, which is left
    // to the driver or to the test. A missing folder is no error for remove_all.
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    DriverRequests::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(DriverConfigure, AppliesBeforeTheFirstLoadAndKeepsSettingsInTheGivenFolder) {
  const Json v = ok({{"cmd", "configure"}, {"seed", 42}, {"language", "Korean"}, {"settings_dir", dir.string()}});
  EXPECT_EQ(v["language"], "Korean");
  EXPECT_EQ(d.world()->language(), "Korean");
  load_arena();
  EXPECT_EQ(ok({{"cmd", "settings"}}), (Json{{"Level", 0}, {"PlayerName", "Guest"}}));
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.json"));
  // Once a scene is loaded the same request is refused, and the language must stay as it was set
  // before.
  EXPECT_NE(refused({{"cmd", "configure"}, {"language", "English"}}).find("before the first load"), std::string::npos);
  EXPECT_EQ(d.world()->language(), "Korean");
}

TEST_F(DriverConfigure, SameSeedGivesTheSameDraws) {
  ok({{"cmd", "configure"}, {"seed", 7}});
  const auto first = d.world()->random().next();
  // Configuring again is allowed as long as nothing is loaded, and it must start the random
  // sequence over: without that, the next draw would be the second of the sequence and not the
  // first.
  ok({{"cmd", "configure"}, {"seed", 7}});
  EXPECT_EQ(d.world()->random().next(), first);
}

TEST_F(DriverConfigure, RefusesAFolderItCannotUseAndKeepsTheOldWorld) {
  std::filesystem::create_directories(dir);
  // An ordinary file stands where a parent folder would be needed, so "inner" cannot be created.
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // request.
  std::ofstream(dir / "plain_file") << "not a folder";
  ok({{"cmd", "configure"}, {"language", "Korean"}});
  platform::World* before = d.world();
  const std::string error = refused({{"cmd", "configure"}, {"settings_dir", (dir / "plain_file" / "inner").string()}});
  EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
  // The same address means the world was not replaced: the folder must be found unusable before
  // the old world is given up.
  EXPECT_EQ(d.world(), before);
  EXPECT_EQ(d.world()->language(), "Korean");
}

}  // namespace

namespace {
// A game that runs on its own, as the browser's page runs one, and a driver that answers for it.
struct RunningGame {
  std::unique_ptr<platform::World> world = driver_test::make_fixture_world(platform::AppOptions{});
  driver::Driver d{*world};
  Json reply(const Json& request) { return Json::parse(d.handle(request.dump())); }
};
}  // namespace

TEST(DriverOnARunningGame, AnswersForTheWorldItWasGivenWhileItsOwnLoopPlaysTheFrames) {
  platform::set_log_quiet(true);
  RunningGame game;
  game.world->load_scene("Arena");
  for (int i = 0; i < 3; ++i) game.world->frame(1.0f / 60);
  EXPECT_EQ(game.d.world(), game.world.get());

  Json r = game.reply({{"cmd", "find"}, {"name", "Bot"}, {"id", 1}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  EXPECT_EQ(r["id"], 1);
  EXPECT_FALSE(r["value"].empty()) << "it sees the running game's objects";

  r = game.reply({{"cmd", "set"}, {"path", "Battle"}, {"component", "Registry"}, {"field", "Targets"}, {"value", Json::array({"Player"})}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  r = game.reply({{"cmd", "key"}, {"key", "Escape"}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  EXPECT_EQ(r["value"]["frame"], game.world->time().frame() + 1) << "the game's own next frame takes it";

  // Frames the game's loop plays show up in what the driver reads.
  const auto before = game.reply({{"cmd", "step"}, {"frames", 0}})["value"]["frame"].get<long long>();
  game.world->frame(1.0f / 60);
  EXPECT_EQ(game.reply({{"cmd", "step"}, {"frames", 0}})["value"]["frame"].get<long long>(), before + 1);

  r = game.reply({{"cmd", "configure"}, {"seed", 3}});
  EXPECT_FALSE(r["ok"].get<bool>());
  EXPECT_NE(r["error"].get<std::string>().find("already running"), std::string::npos) << r.dump();
  EXPECT_EQ(game.d.world(), game.world.get()) << "a refused configure leaves the game as it was";
  platform::set_log_quiet(false);
}
