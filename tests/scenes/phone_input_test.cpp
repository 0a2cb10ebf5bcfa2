// The game as a phone plays it, through the driver over the real scenes: two thumbs on the battle
// at once, the back button on the menu, in a battle and over a full-screen ad, and the phone's
// lifecycle (the background, the foreground and the low-memory signal).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/bootstrap.h"
#include "driver/driver.h"
#include "driver/field_json.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/text_engine.h"
#include "platform/ui/ui_system.h"

namespace {

using driver::Json;
namespace fs = std::filesystem;

// A driver session on the game's own world, seeded, with a settings folder of its own.
struct Phone {
  fs::path dir;
  // The driver is handed a factory rather than a world; tests that need the world itself reach it
  // through d.world().
  driver::Driver d{platform::AppOptions{}, [](const platform::AppOptions& o) {
                     return tilefall::make_world(o, tilefall::Backend::Headless);
                   }};

  Phone() {
    platform::set_log_quiet(true);
    // The process id and the test's name keep the folder apart from those of tests running at the
    // same time.
    dir = fs::temp_directory_path() / ("tilefall_phone_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run would bring its stored settings into this one, so it goes
    // before configure names it.
    fs::remove_all(dir);
    // Configure comes before any scene is loaded. The path goes into the JSON unescaped, so it
    // must hold no quote or backslash.
    Ok(R"({"cmd":"configure","seed":7,"language":"English","settings_dir":")" + dir.string() + R"("})");
  }
  ~Phone() { fs::remove_all(dir); }

  Json Send(const std::string& line) { return Json::parse(d.handle(line)); }
  // A refused command is recorded as a failure with its line and full reply, but the test goes on.
  // A reply without a value gives a null Json.
  Json Ok(const std::string& line) {
    Json r = Send(line);
    EXPECT_TRUE(r["ok"].get<bool>()) << line << " -> " << r.dump();
    return r.contains("value") ? r["value"] : Json();
  }
  // Each frame is 0.02 s, so 90 frames make 1.8 s and 120 make 2.4 s.
  Json Step(int frames = 1) { return Ok(R"({"cmd":"step","frames":)" + std::to_string(frames) + R"(,"dt":0.02})"); }
  // Reading the clock moves it: even the default call steps one frame first. Two calls agree only
  // while game time stands still.
  double Time(int frames = 1) { return Step(frames)["time"].get<double>(); }
  // Sends the event without stepping, so a Step must follow before the joystick is read. Y grows
  // up the screen: a drag from 500 to 800 steers to (0, 1).
  void Finger(const char* action, int pointer, double x, double y) {
    std::ostringstream line;
    line << R"({"cmd":"pointer","action":")" << action << R"(","x":)" << x << R"(,"y":)" << y
         << R"(,"pointer":)" << pointer << "}";
    Ok(line.str());
  }
  // Escape stands for the phone's back button. The frame stepped here lets the press take effect
  // before the caller looks.
  void Back() {
    Ok(R"({"cmd":"key","key":"Escape"})");
    Step();
  }
  Json Joy(const char* field) { return Ok(R"({"cmd":"get","path":"Canvas","component":"JoyStick","field":")" + std::string(field) + R"("})"); }
  // A path that finds nothing counts as not shown, so false covers both a hidden and an absent
  // object. With several matches the first one decides.
  bool Shown(const std::string& path) {
    const Json found = Ok(R"({"cmd":"find","path":")" + path + R"("})");
    return found.is_array() && !found.empty() && found[0]["shown"].get<bool>();
  }
  // Without an event this only reads the app's state; with one it sends the event and returns the
  // state after it.
  Json App(const std::string& event = "") {
    return Ok(event.empty() ? R"({"cmd":"app"})" : R"({"cmd":"app","event":")" + event + R"("})");
  }
  // The battle, open: the countdown has run.
  void OpenBattle() {
    Ok(R"({"cmd":"load","scene":"SampleScene"})");
    Step(120);
  }
};

void ExpectDirection(const Json& v, float x, float y, const char* what) {
  EXPECT_NEAR(v["x"].get<double>(), x, 1e-4) << what;
  EXPECT_NEAR(v["y"].get<double>(), y, 1e-4) << what;
}

}  // namespace

TEST(PhoneInput, TheJoystickFollowsTheFingerThatPressedItWhateverASecondFingerDoes) {
  Phone p;
  p.OpenBattle();
  const double start_x = p.Ok(R"({"cmd":"find","name":"Player"})")[0]["position"]["x"].get<double>();

  p.Finger("down", 0, 540, 500);
  // 200 px to the right at the same height; joyVec holds the direction alone, so the length drops
  // out and (1, 0) is left.
  p.Finger("drag", 0, 740, 500);
  p.Step();
  ExpectDirection(p.Joy("joyVec"), 1, 0, "the first thumb steers to the right");
  const Json pressed_at = p.Joy("stickFirstPosition");

  // A second finger lands on the joystick area, drags up and lifts: nothing it does reaches the
  // joystick, which the first thumb still holds.
  p.Finger("down", 1, 300, 900);
  p.Step();
  // Had the second press been taken for the joystick's own, the start point would now be (300,
  // 900).
  EXPECT_EQ(p.Joy("stickFirstPosition"), pressed_at) << "the second finger does not move the start point";
  p.Finger("drag", 1, 300, 1400);
  p.Step();
  ExpectDirection(p.Joy("joyVec"), 1, 0, "the second finger does not steal the direction");
  p.Finger("up", 1, 300, 1400);
  p.Step();
  // A lift handled without regard to its pointer would leave (0, 0) here.
  ExpectDirection(p.Joy("joyVec"), 1, 0, "the second finger's lift does not let the joystick go");
  EXPECT_TRUE(p.Joy("isPlayerMoving").get<bool>());

  // The first thumb still steers, and its lift ends the drag.
  p.Finger("drag", 0, 540, 800);
  p.Step(20);
  ExpectDirection(p.Joy("joyVec"), 0, 1, "the first thumb turns the player up the screen");
  p.Finger("up", 0, 540, 800);
  p.Step();
  ExpectDirection(p.Joy("joyVec"), 0, 0, "the first thumb's lift stops the player");
  EXPECT_FALSE(p.Joy("isPlayerMoving").get<bool>());
  EXPECT_GT(p.Ok(R"({"cmd":"find","name":"Player"})")[0]["position"]["x"].get<double>(), start_x + 0.3)
      << "the player ran to the right while the second finger came and went";
}

TEST(PhoneInput, APressWhoseLiftWasLostStartsAFreshDrag) {
  // The thumb left the screen where its lift was lost; it comes down again elsewhere.
  Phone p;
  p.OpenBattle();
  p.Finger("down", 0, 540, 500);
  p.Finger("drag", 0, 740, 500);
  p.Step();
  // The same pointer goes down again with no lift between. If the old press still held, the
  // joystick would point from (540, 500) down to the left instead of resting at zero.
  p.Finger("down", 0, 200, 300);
  p.Step();
  ExpectDirection(p.Joy("joyVec"), 0, 0, "the lost press was let go before the new one");
  const Json start = p.Joy("stickFirstPosition");
  EXPECT_NEAR(start["x"].get<double>(), 200, 1e-3);
  EXPECT_NEAR(start["y"].get<double>(), 300, 1e-3);
  // From the new start this is (0, 200), straight up; from the old one it would be (-340, 0),
  // straight left.
  p.Finger("drag", 0, 200, 500);
  p.Step();
  ExpectDirection(p.Joy("joyVec"), 0, 1, "the new press steers from where it went down");
}

TEST(PhoneInput, BackOnTheMenuClosesAnOpenPanelAndOtherwiseAsksBeforeQuitting) {
  Phone p;
  p.Ok(R"({"cmd":"load","scene":"Main"})");
  p.Step(90);
  const std::string quit = "MenuCanvas/QuitPanel";

  p.Back();
  EXPECT_TRUE(p.Shown(quit)) << "back asks first";
  EXPECT_FALSE(p.App()["quit_requested"].get<bool>());
  p.Back();
  EXPECT_FALSE(p.Shown(quit)) << "back again closes the question, as Stay would";

  // An open panel closes before anything is asked.
  p.Ok(R"({"cmd":"click","path":"MenuCanvas/ProfileCard/Face/BtnSetting"})");
  p.Step();
  ASSERT_TRUE(p.Shown("MenuCanvas/SettingPanel"));
  p.Back();
  EXPECT_FALSE(p.Shown("MenuCanvas/SettingPanel"));
  // One press does one thing: the press that closed the panel must not go on to open the question.
  EXPECT_FALSE(p.Shown(quit));
  EXPECT_TRUE(p.Shown("MenuCanvas/ProfileCard/Face/BtnSetting")) << "as its close button does";

  // The question is opened afresh for each of its buttons, since either answer ends it.
  p.Back();
  p.Ok(R"({"cmd":"click","path":"MenuCanvas/QuitPanel/Card/Face/BtnStay"})");
  p.Step();
  EXPECT_FALSE(p.Shown(quit));
  EXPECT_FALSE(p.App()["quit_requested"].get<bool>()) << "Stay stays";

  p.Back();
  p.Ok(R"({"cmd":"click","path":"MenuCanvas/QuitPanel/Card/Face/BtnQuit"})");
  // Read straight after the click with no Step between, so the request must not wait for a later
  // frame.
  EXPECT_TRUE(p.App()["quit_requested"].get<bool>()) << "Quit ends the app";
}

TEST(PhoneInput, BackOverAFullScreenAdClosesTheAdAndNothingElse) {
  Phone p;
  p.Ok(R"({"cmd":"load","scene":"Main"})");
  p.Step(90);
  p.Ok(R"({"cmd":"load","scene":"Main"})");  // the second visit shows the app-open ad
  p.Step();
  // Without an ad up, the back press would reach the menu and the checks below would show nothing
  // about ads.
  ASSERT_EQ(p.Ok(R"({"cmd":"ads"})")["full_screen"], "app open ad");
  p.Back();
  EXPECT_EQ(p.Ok(R"({"cmd":"ads"})")["full_screen"], nullptr);
  EXPECT_FALSE(p.Shown("MenuCanvas/QuitPanel")) << "the back press went to the ad alone";
}

TEST(PhoneInput, AClickOnStartUnderTheAppOpenAdIsTakenByTheAdAsATapWouldBeAndStartsNoBattle) {
  Phone p;
  p.Ok(R"({"cmd":"load","scene":"Main"})");
  p.Step(90);
  p.Ok(R"({"cmd":"load","scene":"Main"})");  // the second visit shows the app-open ad
  p.Step(60);
  ASSERT_EQ(p.Ok(R"({"cmd":"ads"})")["full_screen"], "app open ad");

  const Json under = p.Send(R"({"cmd":"click","path":"MenuCanvas/StartButton"})");
  ASSERT_FALSE(under["ok"].get<bool>()) << under.dump();
  const std::string said = under["error"].get<std::string>();
  EXPECT_NE(said.find("was taken by the full-screen app open ad"), std::string::npos) << said;
  EXPECT_NE(said.find("\"MenuCanvas/StartButton\""), std::string::npos) << said;
  EXPECT_EQ(p.Ok(R"({"cmd":"ads"})")["full_screen"], nullptr) << "the tap closed the ad, as a player's does";
  p.Step();
  EXPECT_EQ(p.d.world()->scene_name(), "Main") << "no battle started";

  // The next click comes too soon after the ad, as the player's second tap would.
  const Json soon = p.Send(R"({"cmd":"click","path":"MenuCanvas/StartButton"})");
  ASSERT_FALSE(soon["ok"].get<bool>()) << soon.dump();
  EXPECT_NE(soon["error"].get<std::string>().find("came while buttons take no tap"), std::string::npos) << soon.dump();
  p.Step();
  EXPECT_EQ(p.d.world()->scene_name(), "Main");

  p.Step(25);
  p.Ok(R"({"cmd":"click","path":"MenuCanvas/StartButton"})");
  EXPECT_EQ(p.d.world()->scene_name(), "SampleScene");
}

TEST(PhoneInput, AClickOnTheAdsCloseButtonClosesItAndOneOnACoveredButtonSaysWhatCoversIt) {
  Phone p;
  p.Ok(R"({"cmd":"load","scene":"Main"})");
  p.Step(90);
  EXPECT_NE(p.Send(R"({"cmd":"click","ad":"close"})")["error"].get<std::string>().find("no full-screen ad is on screen"),
            std::string::npos);
  p.Ok(R"({"cmd":"load","scene":"Main"})");
  p.Step();
  ASSERT_EQ(p.Ok(R"({"cmd":"ads"})")["full_screen"], "app open ad");
  EXPECT_EQ(p.Ok(R"({"cmd":"click","ad":"close"})"), true);
  EXPECT_EQ(p.Ok(R"({"cmd":"ads"})")["full_screen"], nullptr);
  EXPECT_FALSE(p.Send(R"({"cmd":"click","ad":"open"})")["ok"].get<bool>());
  EXPECT_FALSE(p.Send(R"({"cmd":"click","ad":"close","path":"MenuCanvas/StartButton"})")["ok"].get<bool>());

  // Under the open settings panel the start button is out of a thumb's reach.
  p.Step(30);
  p.Ok(R"({"cmd":"click","path":"MenuCanvas/ProfileCard/Face/BtnSetting"})");
  p.Step();
  const Json covered = p.Send(R"({"cmd":"click","path":"MenuCanvas/StartButton"})");
  ASSERT_FALSE(covered["ok"].get<bool>());
  EXPECT_NE(covered["error"].get<std::string>().find("was taken by \"MenuCanvas/SettingPanel"), std::string::npos)
      << covered.dump();
  p.Step();
  EXPECT_EQ(p.d.world()->scene_name(), "Main");
}

TEST(PhoneInput, BackInABattlePausesItAndASecondBackOrATapGoesOn) {
  Phone p;
  p.OpenBattle();
  auto& audio = *p.d.world()->system<platform::audio::AudioSystem>();

  p.Back();
  EXPECT_TRUE(p.App()["paused_by_player"].get<bool>());
  EXPECT_EQ(p.App()["time_scale"].get<double>(), 0.0);
  EXPECT_TRUE(audio.paused()) << "sound stops with the battle";
  const double paused_at = p.Time();
  const Json player = p.Ok(R"({"cmd":"find","name":"Player"})")[0]["position"];
  // Unpaused, these 100 frames would add 2 s to the clock.
  EXPECT_EQ(p.Time(100), paused_at) << "no game time passes while paused";
  EXPECT_EQ(p.Ok(R"({"cmd":"find","name":"Player"})")[0]["position"], player) << "nothing moves";

  p.Back();
  EXPECT_FALSE(p.App()["paused_by_player"].get<bool>());
  EXPECT_FALSE(audio.paused());
  EXPECT_GT(p.Time(10), paused_at);

  // A tap anywhere goes on as well.
  p.Back();
  ASSERT_TRUE(p.App()["paused_by_player"].get<bool>());
  p.Finger("down", 0, 540, 1700);
  p.Finger("up", 0, 540, 1700);
  p.Step();
  EXPECT_FALSE(p.App()["paused_by_player"].get<bool>());

  // Leaving the battle while paused leaves nothing frozen.
  p.Back();
  // The pause stops the time scale, so a load that kept it would open the menu at a standstill.
  p.Ok(R"({"cmd":"load","scene":"Main"})");
  p.Step();
  EXPECT_FALSE(p.App()["paused_by_player"].get<bool>());
  EXPECT_EQ(p.App()["time_scale"].get<double>(), 1.0);
}

TEST(PhoneInput, ALostFocusStopsTheBattleUnderPausedAndTapToContinueUntilATapOrABackPress) {
  for (const bool by_tap : {true, false}) {
    SCOPED_TRACE(by_tap ? "a tap" : "a back press");
    Phone p;
    p.OpenBattle();
    const Json app = p.App("focus_lost");
    EXPECT_TRUE(app["waiting_for_tap"].get<bool>());
    EXPECT_FALSE(app["background"].get<bool>()) << "the window draws on";
    p.Step();
    EXPECT_TRUE(p.Shown("PausedOverlay/Label"));
    EXPECT_TRUE(p.Shown("PausedOverlay/Hint"));
    EXPECT_EQ(p.Ok(R"({"cmd":"get","path":"PausedOverlay/Hint","component":"Text","field":"text"})"),
              "Tap to continue");
    const double paused_at = p.Time();
    EXPECT_EQ(p.Time(50), paused_at) << "the battle stands still";
    EXPECT_TRUE(p.App("foreground")["waiting_for_tap"].get<bool>()) << "coming back alone does not go on";
    if (by_tap) {
      p.Finger("down", 0, 540, 960);
      p.Finger("up", 0, 540, 960);
      p.Step();
    } else {
      p.Back();
    }
    EXPECT_FALSE(p.App()["waiting_for_tap"].get<bool>());
    EXPECT_FALSE(p.App()["paused_by_player"].get<bool>()) << "the back press went on, it did not pause again";
    EXPECT_GT(p.Time(10), paused_at);
    p.Step();
    EXPECT_FALSE(p.Shown("PausedOverlay")) << "the sign came down";
  }
}

TEST(PhoneLifecycle, TheBackgroundStopsTimeAndSoundWritesNothingAndTheForegroundGivesThemBack) {
  Phone p;
  p.OpenBattle();
  auto& audio = *p.d.world()->system<platform::audio::AudioSystem>();
  // Puts the name and bytes of each file in the settings folder into one string, so equal strings
  // mean that nothing was written. The folder must exist, or the iterator throws.
  auto folder = [&] {
    std::string listing;
    for (const auto& e : fs::directory_iterator(p.dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      listing += e.path().filename().string() + "=" +
                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) + "\n";
    }
    return listing;
  };
  // Taken once the battle is open, so that whatever loading the scene stores is not counted.
  const std::string stored = folder();

  const double at = p.Time();
  EXPECT_TRUE(p.App("background")["background"].get<bool>());
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(p.Time(50), at);
  EXPECT_EQ(folder(), stored) << "going to the background writes nothing";

  // The player's own pause outlives a trip to the background and back.
  p.Back();
  EXPECT_FALSE(p.App("foreground")["background"].get<bool>());
  EXPECT_TRUE(p.App()["paused_by_player"].get<bool>());
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(p.Time(10), at);
  p.Back();
  EXPECT_FALSE(audio.paused());
  EXPECT_GT(p.Time(10), at);
  EXPECT_EQ(folder(), stored);
}

TEST(PhoneLifecycle, LowMemoryDropsTheGlyphAtlasWhichTheNextLayoutBuildsAgain) {
  Phone p;
  p.Ok(R"({"cmd":"load","scene":"Main"})");
  p.Step(90);
  auto& ui = *p.d.world()->system<platform::ui::UiSystem>();
  if (!ui.text().draws_glyphs()) GTEST_SKIP() << "no font on this machine";
  const std::size_t quads = ui.draw_list().quads.size();
  ASSERT_GE(ui.text().atlas_pages_held(), 1);

  p.App("low_memory");
  EXPECT_EQ(ui.text().atlas_pages_held(), 0);
  // The menu as the next frame draws it: the same quads, with glyphs rasterised again into live
  // pages.
  const platform::UiDrawList& again = ui.draw_list();
  EXPECT_EQ(again.quads.size(), quads);
  EXPECT_GE(ui.text().atlas_pages_held(), 1);
  auto& bank = p.d.world()->textures();
  for (const platform::UiQuad& q : again.quads) {
    if (q.texture >= 0) {
      EXPECT_GT(bank.image(q.texture).width, 0) << "a quad points at a freed image";
    }
  }
}
