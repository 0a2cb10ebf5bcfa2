// The menu controller through the real "Main" scene: what it shows at the start, the credit of a
// won battle, the toggles, the panels, the notice, the name, the links and the start button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "menu/main_scene_canvas_script_holder.h"
#include "platform/ads/simulated_ads.h"
#include "platform/app/open_url.h"
#include "platform/audio/audio_source.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "services/sound_manager.h"
#include "tests/menu/menu_fixture.h"

using namespace platform;
using namespace menu_test;
namespace fs = std::filesystem;

namespace {

// False for an index past the end and for an empty handle as well as for a hidden look, so a false
// answer alone proves little; the tests pair it with a true one for the other look. It asks for
// the object's own switch, so a look can be checked while the panel around it is closed.
bool LookShown(const std::vector<Handle<GameObject>>& looks, std::size_t i) {
  return i < looks.size() && looks[i] && looks[i]->shown_self();
}

// A settings folder of this test's own, gone when the test ends.
struct TempFolder {
  // The process id keeps test programs running at the same time apart, the test's name keeps tests
  // of one program apart. The name exists only while a test runs, so a TempFolder must be made
  // inside a test body.
  fs::path path = fs::temp_directory_path() /
                  ("tilefall-menu-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // A run that was killed leaves its folder behind, and process ids are used again; stale settings
  // would change what the test starts from.
  TempFolder() { fs::remove_all(path); }
  ~TempFolder() { fs::remove_all(path); }
};

// Hands every address that open_url accepts to a list instead of a browser.
struct CapturedLinks {
  std::vector<std::string> opened;
  CapturedLinks() {
    set_url_opener([this](const std::string& u, platform::World*) {
      opened.push_back(u);
      return true;
    });
  }
  ~CapturedLinks() { set_url_opener(nullptr); }
};

// An opener that cannot open anything, as a machine without a browser.
struct RefusingOpener {
  std::vector<std::string> asked;
  RefusingOpener() {
    set_url_opener([this](const std::string& u, platform::World*) {
      asked.push_back(u);
      return false;
    });
  }
  ~RefusingOpener() { set_url_opener(nullptr); }
};

}  // namespace

TEST(MainSceneCanvasScriptHolder, TheFirstStartShowsPlayerLevelOneAnEmptyBarAndBothTogglesOn) {
  Menu m;
  m.Load();
  // Five frames of 0.02 s; Load alone does not yet run the hooks that fill in the name, the level
  // and the bar.
  m.Run(0.1f);
  MainSceneCanvasScriptHolder* h = m.Holder();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->inputField->text(), "Player");
  EXPECT_EQ(h->LevelText->text, "1");
  EXPECT_EQ(h->slider->value(), 0.0f);
  EXPECT_TRUE(LookShown(h->soundBtn, 0));
  EXPECT_FALSE(LookShown(h->soundBtn, 1));
  EXPECT_TRUE(LookShown(h->VibeBtn, 0));
  EXPECT_FALSE(LookShown(h->VibeBtn, 1));
  // Zero means on for both switches, and look 0 is the "on" picture.
  EXPECT_EQ(h->SoundValue, 0);
  EXPECT_EQ(h->VibeValue, 0);
  EXPECT_EQ(m.AdEvents(), (std::vector<std::string>{"LoadAd", "ShowAdIfAvailable"}))
      << "the app-open ad is asked for once, loaded first";
  EXPECT_EQ(m.store().get_string("PlayerName"), "Player") << "the name field is stored every frame";
  EXPECT_EQ(m.errors, "");
}

TEST(MainSceneCanvasScriptHolder, AWaitingWinMovesTheBarForOneSecondThenStoresItRaisingTheLevelWhenFull) {
  // A win is worth 0.34 of the bar. From 0.34 it reaches 0.68 and the level stays; from 0.68 it
  // would reach 1.02, which is full, so the bar returns to 0 and the level rises by one.
  struct Case {
    float stored;
    int level;
    float shown_after;  // the bar once the second is over
    int level_after;
  };
  for (const Case c : {Case{0.0f, 0, 0.34f, 0}, Case{0.34f, 2, 0.68f, 2}, Case{0.68f, 0, 0.0f, 1}}) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << " at level " << c.level);
    Menu m;
    m.store().set_float("EXP", c.stored);
    m.store().set_int("Level", c.level);
    m.Load();
    // Set after Load, which brings the GameManager into the world, and before the first frame, so
    // that the menu finds the win waiting when it starts.
    GameManager::instance.in(m.world)->GetExp = true;
    m.world.frame(0.02f);
    MainSceneCanvasScriptHolder* h = m.Holder();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(GameManager::instance.in(m.world)->GetExp) << "the win is taken at once";

    // 24 frames after the one above make 0.5 s, so half of 0.34 has been added. One frame moves
    // the bar by about 0.0068, so the tolerance of 0.011 forgives being one frame off but not two.
    m.Run(0.48f);  // half of the second
    EXPECT_NEAR(h->slider->value(), std::min(1.0f, c.stored + 0.17f), 0.011f);
    EXPECT_EQ(m.store().get_float("EXP"), c.stored) << "nothing is stored while the bar moves";

    // Brings the total to 1.1 s, past the end of the movement, when the result must be in the bar,
    // the store and the GameManager alike.
    m.Run(0.6f);
    EXPECT_NEAR(h->slider->value(), c.shown_after, 1e-5f);
    EXPECT_NEAR(m.store().get_float("EXP"), c.shown_after, 1e-5f);
    EXPECT_EQ(m.store().get_int("Level"), c.level_after);
    EXPECT_EQ(GameManager::instance.in(m.world)->Level, c.level_after);
    // Levels are stored from 0 and shown from 1.
    EXPECT_EQ(h->LevelText->text, std::to_string(c.level_after + 1));
  }
}

TEST(MainSceneCanvasScriptHolder, LeavingTheMenuWhileTheBarMovesStillCreditsTheWin) {
  struct Case {
    float stored;
    float exp_after;
    int level_after;
  };
  for (const Case c : {Case{0.0f, 0.34f, 0}, Case{0.68f, 0.0f, 1}}) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored);
    Menu m;
    m.store().set_float("EXP", c.stored);
    m.Load();
    GameManager::instance.in(m.world)->GetExp = true;
    m.Run(kPastTheTapGuard);
    ASSERT_TRUE(m.Tap(kStart));
    m.Run(0.1f);
    ASSERT_EQ(m.world.scene_name(), "SampleScene");
    EXPECT_NEAR(m.store().get_float("EXP"), c.exp_after, 1e-5f);
    EXPECT_EQ(m.store().get_int("Level"), c.level_after);
    EXPECT_EQ(GameManager::instance.in(m.world)->Level, c.level_after);
  }
}

TEST(MainSceneCanvasScriptHolder, EachToggleTapFlipsItsLookStoresItAndTakesEffectByTheNextFrame) {
  struct Case {
    const char* what;
    const std::string& toggle;
    const char* key;
    int stored;  // the switch stored before the app starts; 7 is what a hand-edited file might hold
    std::function<bool(Menu&)> felt;  // the sound plays, or haptics are felt
  };
  const auto sound_on = [](Menu& m) {
    const SoundManager* sounds = SoundManager::instance.in(m.world);
    return sounds && sounds->audioSource && sounds->audioSource->volume() > 0.5f;
  };
  const auto haptics_on = [](Menu& m) { return m.world.system<haptics::Haptics>()->enabled(); };
  const Case cases[] = {
      {"sound", kSoundToggle, "SoundCheck", 0, sound_on},
      {"sound", kSoundToggle, "SoundCheck", 1, sound_on},
      {"sound", kSoundToggle, "SoundCheck", 7, sound_on},
      {"vibration", kVibeToggle, "VibeCheck", 0, haptics_on},
      {"vibration", kVibeToggle, "VibeCheck", 1, haptics_on},
      {"vibration", kVibeToggle, "VibeCheck", 7, haptics_on},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " stored as " << c.stored);
    Menu m;
    m.store().set_int(c.key, c.stored);
    m.Load();
    m.Run(kPastTheTapGuard);
    MainSceneCanvasScriptHolder* h = m.Holder();
    ASSERT_NE(h, nullptr);
    const auto& looks = std::string(c.key) == "SoundCheck" ? h->soundBtn : h->VibeBtn;
    const bool on_at_start = c.stored == 0;
    EXPECT_EQ(LookShown(looks, 0), on_at_start);
    EXPECT_EQ(LookShown(looks, 1), !on_at_start);
    EXPECT_EQ(c.felt(m), on_at_start);

    ASSERT_TRUE(m.Tap(kSettingsButton));
    for (int tap = 1; tap <= 2; ++tap) {
      ASSERT_TRUE(m.Tap(c.toggle)) << "tap " << tap;
      const bool on = (tap % 2 == 1) != on_at_start;
      EXPECT_EQ(m.store().get_int(c.key), on ? 0 : 1) << "tap " << tap;
      const GameManager* profile = GameManager::instance.in(m.world);
      EXPECT_EQ(std::string(c.key) == "SoundCheck" ? profile->SoundCheck : profile->VibeCheck, on ? 0 : 1);
      EXPECT_EQ(LookShown(looks, 0), on) << "tap " << tap;
      EXPECT_EQ(LookShown(looks, 1), !on) << "tap " << tap;
      m.world.frame(0.02f);
      EXPECT_EQ(c.felt(m), on) << "tap " << tap;
    }
  }
}

TEST(MainSceneCanvasScriptHolder, TheSettingsAndSkinPanelsOpenAndCloseFromTheirButtons) {
  Menu m;
  m.Load();
  m.Run(kPastTheTapGuard);
  EXPECT_FALSE(m.Shown(kSettingPanel));
  EXPECT_FALSE(m.Shown(kSkinPanel));

  ASSERT_TRUE(m.Tap(kSettingsButton));
  EXPECT_TRUE(m.Shown(kSettingPanel));
  EXPECT_FALSE(m.Shown(kSettingsButton));
  ASSERT_TRUE(m.Tap(kSettingCard + "/BtnClose"));
  EXPECT_FALSE(m.Shown(kSettingPanel));
  EXPECT_TRUE(m.Shown(kSettingsButton));

  ASSERT_TRUE(m.Tap(kSkins));
  EXPECT_TRUE(m.Shown(kSkinPanel));
  EXPECT_FALSE(m.Shown(kStart));
  EXPECT_FALSE(m.Shown(kCanvas + "/ButtonRow"));
  ASSERT_TRUE(m.Tap(kSkinPanel + "/Face/Skin2"));
  EXPECT_TRUE(m.Shown(kNotice)) << "a skin tells that skins are coming";
  ASSERT_TRUE(m.Tap(kSkinPanel + "/Face/BtnClose"));
  EXPECT_FALSE(m.Shown(kSkinPanel));
  EXPECT_TRUE(m.Shown(kStart));
  EXPECT_TRUE(m.Shown(kCanvas + "/ButtonRow"));
  EXPECT_EQ(m.errors, "");
}

TEST(MainSceneCanvasScriptHolder, TheNoticeClosesNineTenthsOfASecondAfterTheFirstTapEvenWhenTappedAgain) {
  Menu m;
  m.Load();
  m.Run(kPastTheTapGuard);
  ASSERT_TRUE(m.Tap(kShop));
  const double first = m.world.time().now() - 0.02;  // the tap's release, in the frame before
  EXPECT_TRUE(m.Shown(kNotice));
  m.Run(0.4f);
  ASSERT_TRUE(m.Tap(kShop));
  while (m.world.time().now() < first + 0.86) m.world.frame(0.02f);
  EXPECT_TRUE(m.Shown(kNotice));
  while (m.world.time().now() < first + 0.94) m.world.frame(0.02f);
  EXPECT_FALSE(m.Shown(kNotice)) << "the first tap's close, not the second's";
}

TEST(MainSceneCanvasScriptHolder, TheNoticeStaysForTheSecondsTheSceneGaveIt) {
  Menu m;
  m.Load();
  m.Run(kPastTheTapGuard);
  ASSERT_NE(m.Holder(), nullptr);
  m.Holder()->ComingSoonSeconds = 2;
  ASSERT_TRUE(m.Tap(kShop));
  const double first = m.world.time().now() - 0.02;
  while (m.world.time().now() < first + 1.96) m.world.frame(0.02f);
  EXPECT_TRUE(m.Shown(kNotice));
  while (m.world.time().now() < first + 2.04) m.world.frame(0.02f);
  EXPECT_FALSE(m.Shown(kNotice));
}

TEST(MainSceneCanvasScriptHolder, TheNameIsStoredEveryFrameButTheFileIsWrittenOnlyWhenItChanges) {
  // Declared before the menu so that it is destroyed after it, and the folder outlasts the store
  // that writes into it.
  TempFolder folder;
  Menu m({.store = std::make_shared<SettingsStore>(folder.path)});
  m.Load();
  m.Run(0.1f);
  // Counted after the first frames, because the start may itself write, for example the default
  // name.
  const int writes = m.store().writes();
  m.Run(1.0f);
  EXPECT_EQ(m.store().writes(), writes) << "fifty frames storing the same name";

  ASSERT_TRUE(m.Tap(kNameField));
  ASSERT_NE(m.Ui().focused_field(), nullptr);
  // Six presses empty "Player". No frame runs between them, so the store sees a single change and
  // the file is written once.
  for (int i = 0; i < 6; ++i) m.Ui().key_backspace();
  m.world.frame(0.02f);
  EXPECT_EQ(m.store().get_string("PlayerName"), "") << "an emptied field stores an empty name";
  EXPECT_EQ(GameManager::instance.in(m.world)->PlayerName, "");
  EXPECT_EQ(m.store().writes(), writes + 1);
}

TEST(MainSceneCanvasScriptHolder, ANameTypedThroughTheInputMethodIsStoredAsTypedWithinItsLimit) {
  Menu m;
  m.Load();
  m.Run(0.1f);
  ASSERT_TRUE(m.Tap(kNameField));
  for (int i = 0; i < 6; ++i) m.Ui().key_backspace();
  // Hangul is composed jamo by jamo; only what the input method commits is the name.
  for (const char* step : {"ㅎ", "하", "한"}) {
    m.Ui().text_composing(step);
    m.world.frame(0.02f);
  }
  EXPECT_EQ(m.store().get_string("PlayerName"), "") << "a composition is not stored";
  // Commit, new composition and second commit all fall within one frame; the unfinished syllable
  // must leave no trace in the name.
  m.Ui().text_typed("한");
  m.Ui().text_composing("그");
  m.Ui().text_typed("글");
  m.world.frame(0.02f);
  EXPECT_EQ(m.store().get_string("PlayerName"), "한글");
  EXPECT_EQ(GameManager::instance.in(m.world)->PlayerName, "한글");

  // Two characters are there already and eleven arrive, thirteen in all, so the last is dropped.
  // The limit counts characters, not bytes: each of these syllables takes three bytes in UTF-8.
  m.Ui().text_typed("의이름은아주아주길어요");
  m.world.frame(0.02f);
  EXPECT_EQ(m.store().get_string("PlayerName"), "한글의이름은아주아주길어") << "twelve characters";
}

TEST(MainSceneCanvasScriptHolder, SettingsWrittenByOneRunAreReadByTheNext) {
  TempFolder folder;
  {
    Menu first({.store = std::make_shared<SettingsStore>(folder.path)});
    first.store().set_float("EXP", 0.68f);
    first.Load();
    GameManager::instance.in(first.world)->GetExp = true;
    first.Run(kPastTheTapGuard);
    ASSERT_TRUE(first.Tap(kNameField));
    for (int i = 0; i < 6; ++i) first.Ui().key_backspace();
    first.Ui().text_typed("Mina");
    ASSERT_TRUE(first.Tap(kSettingsButton));
    ASSERT_TRUE(first.Tap(kSoundToggle));
    ASSERT_TRUE(first.Tap(kVibeToggle));
    first.Run(1.2f);
  }
  Menu next({.store = std::make_shared<SettingsStore>(folder.path)});
  next.Load();
  next.Run(0.1f);
  MainSceneCanvasScriptHolder* h = next.Holder();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->inputField->text(), "Mina");
  EXPECT_EQ(h->LevelText->text, "2");
  EXPECT_EQ(h->slider->value(), 0.0f);
  EXPECT_TRUE(LookShown(h->soundBtn, 1)) << "sound off";
  EXPECT_FALSE(LookShown(h->soundBtn, 0));
  EXPECT_TRUE(LookShown(h->VibeBtn, 1)) << "vibration off";
  EXPECT_FALSE(LookShown(h->VibeBtn, 0));
  EXPECT_FALSE(next.world.system<haptics::Haptics>()->enabled());
}

TEST(MainSceneCanvasScriptHolder, StartingShowsAnInterstitialOnlyWhenARewardedVideoIsReported) {
  struct Case {
    bool rewarded;
    std::vector<std::string> calls;
  };
  for (const Case& c : {Case{false, {"LoadAd", "ShowAdIfAvailable", "IsRewardedVideoAvailable"}},
                        Case{true, {"LoadAd", "ShowAdIfAvailable", "IsRewardedVideoAvailable", "ShowFullScreen"}}}) {
    SCOPED_TRACE(c.rewarded ? "a rewarded video is reported" : "no rewarded video");
    Menu m({.rewarded = c.rewarded});
    m.Load();
    m.Run(kPastTheTapGuard);
    ASSERT_TRUE(m.Tap(kStart));
    m.Run(0.1f);
    EXPECT_EQ(m.ads->calls, c.calls);
    EXPECT_EQ(m.world.scene_name(), "SampleScene");
  }
}

TEST(MainSceneCanvasScriptHolder, TheFlagFollowsTheDevicesLanguageAndOtherwiseStaysAsTheSceneGaveIt) {
  struct Case {
    const char* language;
    const char* sprite;
  };
  for (const Case c : {Case{"English", "img_netional_flag/229"}, Case{"Korean", "img_netional_flag/119"},
                       Case{"French", "the scene's own"}}) {
    SCOPED_TRACE(c.language);
    Menu m({.language = c.language});
    m.Load();
    // Replaced after Load but before the first frame, when the flag is chosen. A language without
    // a flag of its own must leave this marker untouched.
    m.Holder()->CountryImage->sprite = "the scene's own";
    m.Run(0.1f);
    EXPECT_EQ(m.Holder()->CountryImage->sprite, c.sprite);
  }
}

TEST(MainSceneCanvasScriptHolder, EveryLinkOfTheMenuIsHttpsAndOpensThroughTheSafeOpenerWhichRefusesOtherAddresses) {
  CapturedLinks links;
  Menu m;
  m.Load();
  m.Run(kPastTheTapGuard);
  std::vector<std::string> given;
  for (auto& o : m.world.objects())
    if (auto* button = o->get<ui::Button>())
      for (const auto& b : button->on_click)
        if (b.method == "LinkMeathd") {
          ASSERT_EQ(b.args.size(), 1u);
          given.push_back(std::get<std::string>(b.args[0]));
        }
  ASSERT_EQ(given.size(), 3u) << "more games, the website and the privacy page";
  for (const auto& link : given) EXPECT_EQ(link.rfind("https://", 0), 0u) << link;

  ASSERT_TRUE(m.Tap(kMoreGames));
  ASSERT_TRUE(m.Tap(kSettingsButton));
  ASSERT_TRUE(m.Tap(kSettingCard + "/BtnWebsite"));
  ASSERT_TRUE(m.Tap(kSettingCard + "/BtnPrivacy"));
  EXPECT_EQ(links.opened, given);

  for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "intent://scan#Intent;end", "example.com"})
    m.Holder()->LinkMeathd(refused);
  EXPECT_EQ(links.opened, given) << "nothing but http and https is opened";
}

TEST(MainSceneCanvasScriptHolder, ATapOnStartInTheMenusFirstHalfSecondDoesNothingAndOneAfterStartsTheBattle) {
  struct Case {
    const char* what;
    int frames_before;  // frames of 0.02 s between the menu's first frame and the tap's press
    bool starts;
  };
  for (const Case c : {Case{"at once", 0, false}, Case{"a frame before half a second", 23, false},
                       Case{"at half a second", 24, true}, Case{"a second later", 49, true}}) {
    SCOPED_TRACE(c.what);
    Menu m;
    m.Load();
    m.world.frame(0.02f);  // the menu's first frame: it appears
    for (int i = 0; i < c.frames_before; ++i) m.world.frame(0.02f);
    ASSERT_TRUE(m.Tap(kStart));
    m.world.frame(0.02f);
    EXPECT_EQ(m.world.scene_name(), c.starts ? "SampleScene" : "Main");
    if (!c.starts) {
      // The tap was lost, not kept for later.
      m.Run(1.0f);
      EXPECT_EQ(m.world.scene_name(), "Main");
    }
  }
}

TEST(MainSceneCanvasScriptHolder, AfterTheAppOpenAdClosesATapOnStartInTheNextHalfSecondDoesNothing) {
  Menu m;
  m.Load();
  m.Run(1.5f);  // the first visit's load is answered
  m.Load();     // the second visit shows it
  m.world.frame(0.02f);
  auto* ads = m.world.system<ads::SimulatedAds>();
  ASSERT_EQ(ads->full_screen(), ads::FullScreenKind::AppOpen);
  m.Run(1.0f);  // long past the menu's own half second: the ad is what holds the buttons next
  ASSERT_TRUE(m.Tap(kStart));
  EXPECT_EQ(ads->full_screen(), std::nullopt) << "the ad took the tap and closed";
  EXPECT_EQ(m.world.scene_name(), "Main");
  ASSERT_TRUE(m.Tap(kStart));  // the player's second tap, meant for the ad
  m.world.frame(0.02f);
  EXPECT_EQ(m.world.scene_name(), "Main");
  m.Run(0.5f);
  ASSERT_TRUE(m.Tap(kStart));
  m.world.frame(0.02f);
  EXPECT_EQ(m.world.scene_name(), "SampleScene");
}

TEST(MainSceneCanvasScriptHolder, ALinkThatNothingCanOpenShowsANoticeThatSaysSo) {
  RefusingOpener opener;
  Menu m;
  m.Load();
  m.Run(kPastTheTapGuard);
  EXPECT_FALSE(m.Shown(kLinkFailed));
  ASSERT_TRUE(m.Tap(kMoreGames));
  EXPECT_EQ(opener.asked, std::vector<std::string>{"https://example.com/tilefall/games"});
  ASSERT_TRUE(m.Shown(kLinkFailed));
  EXPECT_EQ(m.At(kLinkFailed + "/Label")->get<ui::Text>()->text, "Could not open the page");
  EXPECT_FALSE(m.Shown(kNotice)) << "not the coming-soon notice";

  // It stays long enough to read after the last failed tap, then goes.
  m.Run(1.5f);
  ASSERT_TRUE(m.Tap(kMoreGames));
  m.Run(1.9f);
  EXPECT_TRUE(m.Shown(kLinkFailed)) << "the second failure started the time again";
  m.Run(0.2f);
  EXPECT_FALSE(m.Shown(kLinkFailed));

  // The settings panel's links, and an address the menu refuses to open, say so too.
  ASSERT_TRUE(m.Tap(kSettingsButton));
  ASSERT_TRUE(m.Tap(kSettingCard + "/BtnPrivacy"));
  EXPECT_TRUE(m.Shown(kLinkFailed));
  m.Run(2.1f);
  m.Holder()->LinkMeathd("javascript:alert(1)");
  EXPECT_TRUE(m.Shown(kLinkFailed));
  EXPECT_EQ(opener.asked.size(), 3u) << "the refused address never reached the opener";

  // The two notices share a place: the newer one replaces the other.
  ASSERT_TRUE(m.Tap(kSettingCard + "/BtnClose"));
  ASSERT_TRUE(m.Tap(kShop));
  EXPECT_TRUE(m.Shown(kNotice));
  EXPECT_FALSE(m.Shown(kLinkFailed));
  EXPECT_EQ(m.errors, "");
}

TEST(MainSceneCanvasScriptHolder, ALinkThatOpensShowsNoNotice) {
  CapturedLinks links;
  Menu m;
  m.Load();
  m.Run(kPastTheTapGuard);
  ASSERT_TRUE(m.Tap(kMoreGames));
  EXPECT_EQ(links.opened.size(), 1u);
  EXPECT_FALSE(m.Shown(kLinkFailed));
}
