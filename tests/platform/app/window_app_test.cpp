// The window loop in a hidden window: what it draws while paused, and its screenshot against the
// snapshot window's. Needs a display: the test command starts Xvfb. Without one it fails on CI and
// is skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_image.h>  // its definitions come with the interface library
#include <unistd.h>
#include <SDL2/SDL.h>

#include "platform/app/app_pause.h"
#include "platform/app/window_app.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/platform/display_env.h"

using namespace platform;

namespace {

// A picture read back from a PNG file, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Picture read_png(const std::string& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return {};
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

class WindowApp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_available()) {
      if (on_ci()) FAIL() << "CI=true but there is no DISPLAY: the test command must start Xvfb";
      GTEST_SKIP() << "no DISPLAY";
    }
    set_log_quiet(true);
    // A folder of this test's own, apart from its run on the other kind of context and from other
    // checkouts' runs at the same time.
    dir_ = std::filesystem::temp_directory_path() /
           ("tilefall_window_app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + render::gl_api_name(render::default_gl_api()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // A hidden, unsynchronised window, so that nothing shows and nothing waits for the screen.
  static WindowAppConfig hidden_window() {
    WindowAppConfig config;
    config.window.hidden = true;
    config.window.vsync = false;
    return config;
  }
  std::filesystem::path dir_;
};

// An element of `size` canvas units anchored at `anchor` of its parent, with its pivot there too.
GameObject& element(World& world, const char* name, GameObject& parent, Vec2 anchor, Vec2 size) {
  GameObject& o = world.create_object(name, &parent);
  auto& rect = o.add<ui::RectTransform>();
  rect.set_anchor(anchor);
  rect.pivot = anchor;
  rect.size_delta = size;
  return o;
}

constexpr Color kBarColor{0.1f, 0.12f, 0.25f};
constexpr Color kCornerColor{1.0f, 0.85f, 0.0f};

// A floor under a camera, and an interface over it: a bar along the top with a clock in it, and a
// square in the top right corner (where an interface laid out for a larger screen than the
// picture's would fall outside it).
ui::UiSystem& build_scene(World& world) {
  auto& system = world.add_system<ui::UiSystem>(world);
  GameObject& floor = world.create_object("Floor");
  floor.transform().set_local_scale({10, 1, 10});
  floor.add<render::MeshRenderer>(render::MeshKind::Plane, Color{0.55f, 0.6f, 0.7f});
  GameObject& eye = world.create_object("Main Camera");
  eye.set_tag("MainCamera");
  eye.transform().set_position({0, 7, -7});
  eye.transform().look_at({0, 0.5f, 0});
  eye.add<render::Camera>();

  GameObject& canvas = world.create_object("Canvas");
  canvas.add<ui::RectTransform>().stretch();
  canvas.add<ui::Canvas>();
  GameObject& bar = element(world, "Bar", canvas, {0.5f, 1}, {1000, 160});
  bar.add<ui::ImageWidget>().color = kBarColor;
  auto& clock = element(world, "Clock", bar, {0.5f, 0.5f}, {400, 120}).add<ui::Text>();
  clock.text = "00:04";
  clock.font_size = 80;
  clock.color = Color::white();
  element(world, "Corner", canvas, {1, 1}, {120, 120}).add<ui::ImageWidget>().color = kCornerColor;
  // The corner sits just below the bar, so that the two do not overlap.
  world.find_path("Canvas/Corner")->get<ui::RectTransform>()->anchored_position = {-20, -200};
  return system;
}

}  // namespace

TEST_F(WindowApp, TheLoopsScreenshotAndTheSnapshotWindowDrawTheSamePicture) {
  const std::string loop_file = (dir_ / "loop.png").string();
  const std::string snapshot_file = (dir_ / "snapshot.png").string();

  World shown;
  ui::UiSystem& shown_ui = build_scene(shown);
  WindowAppConfig config = hidden_window();
  config.ui = [&shown_ui] { return &shown_ui.draw_list(); };
  config.screenshot = loop_file;
  config.screenshot_frames = 1;
  ASSERT_EQ(run_window(shown, config), 0);

  // The same world stepped without a window, at the interface's reference screen of 1080 by 1920.
  World driven;
  ui::UiSystem& driven_ui = build_scene(driven);
  driven.frame(config.screenshot_frame_time);
  const Vec2 session_screen = driven.input().screen_size();
  const auto corner_before = driven_ui.placement(*driven.find_path("Canvas/Corner"));
  ASSERT_TRUE(corner_before);
  std::string error;
  auto snapshots = SnapshotWindow::open(error);
  ASSERT_TRUE(snapshots) << error;
  const auto layout = [&driven_ui] {
    driven_ui.refresh();
    return &driven_ui.draw_list();
  };
  ASSERT_TRUE(snapshots->shoot(driven, layout, snapshot_file, error)) << error;
  snapshots.reset();

  const Picture loop = read_png(loop_file), snapshot = read_png(snapshot_file);
  ASSERT_GT(loop.width, 0);
  ASSERT_EQ(snapshot.width, loop.width);
  ASSERT_EQ(snapshot.height, loop.height);
  // The corner square where the loop's own layout put it, rows from the top.
  const Vec2 corner = shown_ui.placement(*shown.find_path("Canvas/Corner"))->screen.center();
  const int cx = static_cast<int>(corner.x), cy = loop.height - 1 - static_cast<int>(corner.y);
  for (const Picture* p : {&loop, &snapshot}) {
    const unsigned char* px = p->at(cx, cy);
    const char* which = p == &loop ? "the loop's" : "the snapshot's";
    EXPECT_GT(int{px[0]}, 240) << which;
    EXPECT_GT(int{px[1]}, 200) << which;
    EXPECT_LT(int{px[2]}, 20) << which;
  }
  int differing = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < loop.height; ++y)
    for (int x = 0; x < loop.width; ++x)
      if (std::memcmp(loop.at(x, y), snapshot.at(x, y), 4) != 0 && differing++ == 0) first_x = x, first_y = y;
  EXPECT_EQ(differing, 0) << "the first at " << first_x << "," << first_y << " (rows from the top)";

  // The shot changed nothing the session sees: its screen and the layout for it are as they were.
  EXPECT_EQ(driven.input().screen_size(), session_screen);
  const auto corner_after = driven_ui.placement(*driven.find_path("Canvas/Corner"));
  ASSERT_TRUE(corner_after);
  EXPECT_EQ(corner_after->screen.min, corner_before->screen.min);
  EXPECT_EQ(corner_after->screen.max, corner_before->screen.max);
}

TEST_F(WindowApp, APausedLoopRunsNoFramesAndDrawsNothingNewUntilItIsResumed) {
  World world;
  AppPause pause(world);
  int drawn = 0, pause_at = 5;
  std::vector<bool> heard;
  WindowAppConfig config = hidden_window();
  config.pause = &pause;
  config.on_pause = [&heard](bool paused) { heard.push_back(paused); };
  config.ui = [&]() -> const UiDrawList* {
    // The game goes to the background right after this drawing.
    if (++drawn == pause_at) pause.pause();
    return nullptr;
  };
  config.max_frames = 40;  // passes of the loop, paused or not
  config.paused_wait_ms = 1;
  ASSERT_EQ(run_window(world, config), 0);
  EXPECT_EQ(world.time().frame(), 5u) << "no world frame runs while paused";
  EXPECT_LE(drawn, 5 + 2) << "a paused loop draws again only when the window asks for it";

  pause.resume();
  drawn = 0;
  pause_at = -1;
  config.max_frames = 10;
  ASSERT_EQ(run_window(world, config), 0);
  EXPECT_EQ(world.time().frame(), 15u) << "once resumed, every pass is a frame again";
  EXPECT_EQ(drawn, 10);

  // Each loop heard the pause only while it ran: the pause outlives them both.
  pause.pause();
  EXPECT_EQ(heard, (std::vector<bool>{true}));
}

namespace {

// Counts the world's low-memory signals.
struct MemoryWatch : System {
  int signals = 0;
  void low_memory(World&) override { ++signals; }
};

// Puts one of SDL's app events in the queue, as a phone's system does.
void push_app_event(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

}  // namespace

TEST_F(WindowApp, APhonesLifecycleEventsPauseResumeAndDropCachesAndAPlayersPauseStillDraws) {
  World world;
  auto& pause = world.add_system<AppPause>(world);  // the world's own pause, as the game has
  auto& memory = world.add_system<MemoryWatch>();
  int drawn = 0;
  WindowAppConfig config = hidden_window();
  config.ui = [&]() -> const UiDrawList* {
    ++drawn;
    return nullptr;
  };
  config.paused_wait_ms = 1;
  config.max_frames = 10;
  // The phone goes to the background as the loop starts, and says memory is short.
  config.on_started = [] {
    push_app_event(SDL_APP_LOWMEMORY);
    push_app_event(SDL_APP_WILLENTERBACKGROUND);
  };
  ASSERT_EQ(run_window(world, config), 0);
  EXPECT_TRUE(pause.in_background());
  EXPECT_EQ(world.time().frame(), 0u) << "no frame runs in the background";
  EXPECT_EQ(drawn, 0) << "nothing is drawn in the background";
  EXPECT_EQ(memory.signals, 1);

  // It comes back: frames and drawing go on.
  config.on_started = [] { push_app_event(SDL_APP_DIDENTERFOREGROUND); };
  ASSERT_EQ(run_window(world, config), 0);
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(world.time().frame(), 10u);
  EXPECT_EQ(drawn, 10);

  // The player's own pause stops game time but the loop draws on, so the game can show it and
  // hear what resumes it.
  pause.pause_for_player();
  drawn = 0;
  const double now = world.time().now();
  config.on_started = nullptr;
  ASSERT_EQ(run_window(world, config), 0);
  EXPECT_EQ(drawn, 10);
  EXPECT_EQ(world.time().now(), now);
  pause.resume_for_player();

  // The menu's Quit ends the loop after its frame.
  world.request_quit();
  config.max_frames = -1;
  ASSERT_EQ(run_window(world, config), 0);
  EXPECT_EQ(world.time().frame(), 21u);
}

namespace {

// Puts a window event in SDL's queue, as the window manager does.
void push_window_event(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

}  // namespace

TEST_F(WindowApp, ALoopThatEndsPausedUnderAPauseOfItsOwnLeavesTheWorldsTimeRunning) {
  World world;  // no pause of its own, so the loop makes one
  world.time().set_time_scale(0.5f);
  WindowAppConfig config = hidden_window();
  config.paused_wait_ms = 1;
  config.max_frames = 5;
  config.on_started = [] { push_window_event(SDL_WINDOWEVENT_FOCUS_LOST); };
  ASSERT_EQ(run_window(world, config), 0);
  EXPECT_EQ(world.time().time_scale(), 0.5f) << "the scale the world had before the loop paused it";
}

TEST_F(WindowApp, ALostFocusDrawsOnAndWaitsForAClickOnTheDesktopAndGoesWithTheFocusOnAPhone) {
  for (const bool desktop : {true, false}) {
    SCOPED_TRACE(desktop ? "desktop" : "phone");
    World world;
    AppPause pause(world);  // not the world's own, so the loop hears the clicks itself
    int drawn = 0;
    WindowAppConfig config = hidden_window();
    config.pause = &pause;
    config.focus_loss_waits_for_tap = desktop;
    config.ui = [&]() -> const UiDrawList* {
      ++drawn;
      return nullptr;
    };
    config.paused_wait_ms = 1;
    config.max_frames = 10;
    config.on_started = [] { push_window_event(SDL_WINDOWEVENT_FOCUS_LOST); };
    ASSERT_EQ(run_window(world, config), 0);
    EXPECT_TRUE(pause.paused());
    EXPECT_EQ(pause.in_background(), !desktop) << "only a phone goes to the background with the focus";
    EXPECT_EQ(world.time().now(), 0.0) << "game time stands still";
    EXPECT_EQ(drawn, desktop ? 10 : 1) << "the desktop draws on; a phone draws once as it pauses";

    // The focus comes back, then a click on the window.
    config.on_started = [] { push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED); };
    ASSERT_EQ(run_window(world, config), 0);
    EXPECT_EQ(pause.paused(), desktop) << "the desktop waits for the click, a phone goes on";
    config.on_started = [] {
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 100;
      e.button.y = 100;
      SDL_PushEvent(&e);
      e.type = SDL_MOUSEBUTTONUP;
      SDL_PushEvent(&e);
    };
    const double before = world.time().now();
    ASSERT_EQ(run_window(world, config), 0);
    EXPECT_FALSE(pause.paused());
    EXPECT_GT(world.time().now(), before) << "running after the click";
  }
}
