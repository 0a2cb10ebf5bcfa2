// The game in a browser's page, through the driver over the real scenes: the browser's back button,
// a hidden page and a game that quits do what the phone's back button, background and closing do.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/bootstrap.h"
#include "app/page_driver.h"
#include "driver/driver.h"
#include "driver/field_json.h"
#include "platform/app/browser_page.h"
#include "platform/app/page_requests.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

using driver::Json;
namespace fs = std::filesystem;

// A driver session on the game's own world with the page's events sent by the test.
struct Page {
  fs::path dir;
  driver::Driver d{platform::AppOptions{}, [](const platform::AppOptions& o) {
                     return tilefall::make_world(o, tilefall::Backend::Headless);
                   }};
  int kept = 0, left = 0;
  platform::BrowserPage* page = nullptr;

  Page() {
    platform::set_log_quiet(true);
    dir = fs::temp_directory_path() / ("tilefall_page_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    Ok(R"({"cmd":"configure","seed":7,"language":"English","settings_dir":")" + dir.string() + R"("})");
    page = &d.world()->add_system<platform::BrowserPage>(
        *d.world(), platform::PageHooks{[this] { ++kept; }, [this] { ++left; }});
  }
  ~Page() {
    fs::remove_all(dir);
    platform::set_log_quiet(false);
  }
  Json Ok(const std::string& line) {
    Json r = Json::parse(d.handle(line));
    EXPECT_TRUE(r["ok"].get<bool>()) << line << " -> " << r.dump();
    return r.contains("value") ? r["value"] : Json();
  }
  double Time(int frames = 1) { return Ok(R"({"cmd":"step","frames":)" + std::to_string(frames) + R"(,"dt":0.02})")["time"].get<double>(); }
  Json App() { return Ok(R"({"cmd":"app"})"); }
  bool Shown(const std::string& path) {
    const Json found = Ok(R"({"cmd":"find","path":")" + path + R"("})");
    return found.is_array() && !found.empty() && found[0]["shown"].get<bool>();
  }
  bool SoundPaused() { return d.world()->system<platform::audio::AudioSystem>()->paused(); }
};

TEST(BrowserPage, TheBrowsersBackInABattlePausesItAndASecondBackGoesOn) {
  Page p;
  p.Ok(R"({"cmd":"load","scene":"SampleScene"})");
  p.Time(120);
  p.page->back();
  const double paused_at = p.Time();
  EXPECT_TRUE(p.App()["paused_by_player"].get<bool>());
  EXPECT_TRUE(p.SoundPaused());
  EXPECT_EQ(p.Time(50), paused_at) << "no game time passes while paused";
  p.page->back();
  p.Time();
  EXPECT_FALSE(p.App()["paused_by_player"].get<bool>());
  EXPECT_GT(p.Time(10), paused_at);
}

TEST(BrowserPage, AHiddenPageStopsTimeAndSoundKeepsTheSettingsAndAVisibleOneGoesOnAsThePhoneDoes) {
  Page p;
  p.Ok(R"({"cmd":"load","scene":"SampleScene"})");
  p.Time(120);
  p.page->hidden();
  p.page->hidden();  // pagehide after visibilitychange: one pause
  EXPECT_EQ(p.kept, 1) << "the settings go to the browser's storage as the page hides";
  EXPECT_TRUE(p.App()["background"].get<bool>());
  EXPECT_TRUE(p.SoundPaused());
  const double hidden_at = p.Time();
  EXPECT_EQ(p.Time(50), hidden_at);
  p.page->shown();
  EXPECT_FALSE(p.App()["background"].get<bool>());
  EXPECT_FALSE(p.SoundPaused());
  EXPECT_GT(p.Time(10), hidden_at);

  // The player's own pause outlasts a trip away from the page, as on the phone.
  p.page->back();
  p.Time();
  p.page->hidden();
  p.page->shown();
  const Json app = p.App();
  EXPECT_FALSE(app["background"].get<bool>());
  EXPECT_TRUE(app["paused_by_player"].get<bool>());
  EXPECT_EQ(p.kept, 2);
}

TEST(BrowserPage, QuitOnTheMenuAfterTheBrowsersBackLeavesThePageOnce) {
  Page p;
  p.Ok(R"({"cmd":"load","scene":"Main"})");
  p.Time(90);
  p.page->back();
  p.Time();
  ASSERT_TRUE(p.Shown("MenuCanvas/QuitPanel")) << "back asks first, as on the phone";
  p.Time(10);
  EXPECT_EQ(p.left, 0);
  p.Ok(R"({"cmd":"click","path":"MenuCanvas/QuitPanel/Card/Face/BtnQuit"})");
  p.Time(5);
  EXPECT_TRUE(p.page->left());
  EXPECT_EQ(p.left, 1) << "left once, however many frames follow";
  EXPECT_GE(p.kept, 1) << "with the settings kept first";
}

TEST(BrowserPage, ThePagesRequestsReachTheDriverOfTheRunningGameAndGetAnErrorOnceItIsGone) {
  platform::set_log_quiet(true);
  platform::AppOptions options;
  options.seed = 7;
  options.settings_dir = (fs::temp_directory_path() / ("tilefall_page_requests_" + std::to_string(::getpid()))).string();
  auto world = tilefall::make_world(options, tilefall::Backend::Headless);
  world->load_scene("SampleScene");
  tilefall::answer_driver_requests_on_the_page(*world);
  for (int i = 0; i < 30; ++i) world->frame(0.02f);

  const struct {
    std::string line;
    bool ok;
    std::string holds;
  } cases[] = {
      {R"({"cmd":"app","id":3})", true, R"("id":3)"},
      {R"({"cmd":"find","name":"Player"})", true, R"("path":"Player")"},
      {R"({"cmd":"step","frames":0})", true, R"("frame":30)"},
      {R"({"cmd":"configure","seed":1})", false, "already running"},
      {"not json", false, R"("ok":false)"},
      {std::string(driver::kMaxLineBytes + 1, ' '), false, "longer than"},
  };
  for (const auto& c : cases) {
    const Json reply = Json::parse(platform::page_request(c.line));
    EXPECT_EQ(reply["ok"].get<bool>(), c.ok) << c.line.substr(0, 60) << " -> " << reply.dump();
    EXPECT_NE(reply.dump().find(c.holds), std::string::npos) << c.line.substr(0, 60) << " -> " << reply.dump();
  }
  // A request that comes after the game has gone is answered, not handed to a world that is freed.
  world.reset();
  const Json gone = Json::parse(platform::page_request(R"({"cmd":"app"})"));
  EXPECT_FALSE(gone["ok"].get<bool>());
  EXPECT_NE(gone["error"].get<std::string>().find("ended"), std::string::npos) << gone.dump();
  fs::remove_all(*options.settings_dir);
  platform::set_log_quiet(false);
}

}  // namespace
