/*
 * Drives the slider, tweens, shine effect, button bindings and fading overlay through a real world
 * and checks the values, quads, calls and log lines that come out. Each test builds its own
 * UiScene, so no state passes between tests. Time moves only when a test calls world.frame with a
 * step of its choosing, while layout can be brought up to date without a frame through ui.refresh.
 * Destroying an object takes effect during a later frame, so tests about vanished objects run
 * frames before they check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/button.h"
#include "platform/ui/fade_away.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/tween.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

TEST(Slider, ClampsItsValueAndStretchesItsFill) {
  ui_test::UiScene s;
  auto& bar = s.element("Bar", {540, 960}, {400, 40});
  auto& slider = bar.add<Slider>();
  // The fill is a child of the bar and stretches over it, so its width on screen is the bar's 400
  // times the slider's value.
  auto& fill_obj = s.world.create_object("Fill", &bar);
  auto& fill = fill_obj.add<RectTransform>();
  fill.stretch();
  fill_obj.add<ImageWidget>();
  slider.fill = Handle<RectTransform>(&fill);

  // Pairs of input and expected value: out-of-range numbers go to the nearer end, infinity counts
  // as above 1, and NaN becomes 0 instead of reaching the layout. An input of 0.8 gives a fill 320
  // wide.
  const std::pair<float, float> cases[] = {{0.8f, 0.8f},  {0, 0},      {1, 1},   {1.25f, 1},
                                           {-0.5f, 0},    {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {std::numeric_limits<float>::infinity(), 1}};
  for (auto [in, out] : cases) {
    slider.set_value(in);
    EXPECT_FLOAT_EQ(slider.value(), out) << in;
    s.ui.refresh();
    auto p = s.ui.placement(fill_obj);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->screen.size().x, 400 * out, 1e-3f) << in;
    // The bar is centred at 540 and 400 wide, so its left edge is 340. The fill must shrink from
    // the right and keep that edge, even at width 0.
    EXPECT_NEAR(p->screen.min.x, 340, 1e-3f);
  }
}

TEST(Tween, MovesTheAnchoredYWithAnElasticEaseOutAfterItsDelay) {
  ui_test::UiScene s;
  auto& rt = *s.element("Panel", {540, -500}, {800, 600}).get<RectTransform>();
  tween_anchored_y(rt, 100, 1.0f, 0.5f);
  // Rounds to a whole number of 0.05 s frames, because a float quotient such as 0.45 / 0.05 may
  // land just under 9 and a plain cast would then lose a frame.
  auto step_to = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.05f)); ++i) s.world.frame(0.05f);
  };
  step_to(0.45f);
  EXPECT_FLOAT_EQ(rt.anchored_position.y, -500);  // still waiting
  // Elastic ease-out: from + (to - from) * (1 + 2^(-10t) * sin((t - p/4) * 2pi / p)), p = 0.3.
  auto expected = [](float t) {
    return -500 + 600 * (1 + std::pow(2.0f, -10 * t) * std::sin((t - 0.075f) * 2 * kPi / 0.3f));
  };
  step_to(0.15f);  // 0.1 s into the tween: past the target
  EXPECT_NEAR(rt.anchored_position.y, expected(0.1f), 0.05f);
  // At t = 0.1 the power is 0.5 and the sine is 0.5, so the factor is 1.25 and y is -500 + 600 *
  // 1.25 = 250. This fixed number checks the formula above independently of the code.
  EXPECT_NEAR(rt.anchored_position.y, 250, 0.5f);
  step_to(0.15f);  // 0.25 s: swung back below it
  EXPECT_NEAR(rt.anchored_position.y, expected(0.25f), 0.05f);
  EXPECT_LT(rt.anchored_position.y, 100);
  step_to(0.25f);
  EXPECT_NEAR(rt.anchored_position.y, expected(0.5f), 0.05f);
  // The steps now add up to 1.55 s, just past the 0.5 s delay plus the 1 s duration, so the tween
  // must have written its end value and left the system's list.
  step_to(0.55f);
  EXPECT_FLOAT_EQ(rt.anchored_position.y, 100);  // settled exactly
  EXPECT_EQ(s.ui.tween_count(), 0u);
}

TEST(Tween, EndsQuietlyWhenItsElementIsDestroyed) {
  ui_test::UiScene s;
  auto& o = s.element("Panel", {540, -500}, {800, 600});
  tween_anchored_y(*o.get<RectTransform>(), 100, 1.0f, 0.0f);
  s.world.frame(0.05f);
  s.world.destroy(&o);
  // The first frame completes the removal and the second gives the tween a step with its element
  // gone. It must drop out of the count there without touching the element.
  s.world.frame(0.05f);
  s.world.frame(0.05f);
  EXPECT_EQ(s.ui.tween_count(), 0u);
}

TEST(Tween, KeepsRunningWhileItsElementIsHidden) {
  ui_test::UiScene s;
  auto& o = s.element("Panel", {540, -500}, {800, 600});
  tween_anchored_y(*o.get<RectTransform>(), 100, 0.5f, 0.0f);
  o.set_shown(false);
  // Twenty frames make 1 s, twice the tween's length, all spent with the element hidden.
  for (int i = 0; i < 20; ++i) s.world.frame(0.05f);
  EXPECT_FLOAT_EQ(o.get<RectTransform>()->anchored_position.y, 100);
}

TEST(ShineEffect, ClampsItsFactorAndSweepsAcrossTheElement) {
  ui_test::UiScene s;
  auto& o = s.element("Shiny", {540, 960}, {400, 100});
  o.add<ImageWidget>().color = Color::black();
  auto& shine = o.add<ShineEffect>();
  const std::pair<float, float> clamp_cases[] = {{-1, 0}, {0.5f, 0.5f}, {2, 1}};
  for (auto [in, out] : clamp_cases) {
    shine.set_effect_factor(in);
    EXPECT_FLOAT_EQ(shine.effect_factor(), out);
  }
  // Returns the number of quads drawn at a factor: 1 is the image alone, 2 is the image with the
  // band over it.
  auto band_x = [&](float f) {
    shine.set_effect_factor(f);
    s.ui.refresh();
    return s.ui.draw_list().quads.size();
  };
  EXPECT_EQ(band_x(0), 1u);  // only the image: the band is off the left edge
  EXPECT_EQ(band_x(1), 1u);  // and off the right edge
  // Stops the test if the band is absent, since the next line reads the second quad. Halfway
  // through the sweep the band's middle sits on the element's centre, 540.
  ASSERT_EQ(band_x(0.5f), 2u);
  const auto& q = s.ui.draw_list().quads[1];
  EXPECT_NEAR((q.min.x + q.max.x) / 2, 540, 1e-3f);
}

TEST(Button, CallsItsBindingsWithTheirArgumentsOnlyWhenItCanBePressed) {
  ui_test::UiScene s;
  auto& target = s.element("Manager", {0, 0}, {1, 1}).add<ui_test::Target>();
  auto& o = s.element("Btn", {540, 960}, {200, 100});
  auto& b = o.add<Button>();
  b.bind_click(target, "ReturnGame", {true}).bind_click(target, "RetryButton");
  EXPECT_TRUE(b.press());
  // Bindings run in the order they were added, and the bool given at binding time reaches the
  // method as its argument 0.
  EXPECT_EQ(target.calls, (std::vector<std::string>{"ReturnGame(true)", "RetryButton"}));
  b.interactable = false;
  EXPECT_FALSE(b.press());
  b.interactable = true;
  o.set_shown(false);
  EXPECT_FALSE(b.press());
  EXPECT_EQ(target.calls.size(), 2u);
}

TEST(Button, ABrokenBindingLogsAndCallsTheRestInsteadOfCrashing) {
  ui_test::UiScene s;
  auto& keep = s.element("Keep", {0, 0}, {1, 1}).add<ui_test::Target>();
  auto& gone_obj = s.element("Gone", {0, 0}, {1, 1});
  auto& gone = gone_obj.add<ui_test::Target>();
  auto& b = s.element("Btn", {540, 960}, {200, 100}).add<Button>();
  b.bind_click(gone, "RetryButton");
  b.bind_click(keep, "NoSuchMethod");
  b.bind_click(keep, "ReturnGame", {std::string("not a bool")});
  b.bind_click(keep, "ReturnGame");  // missing argument
  b.bind_click(keep, "RetryButton");
  s.world.destroy(&gone_obj);
  s.world.frame(0.02f);
  // Listens only from here on, so that lines logged during setup or removal don't enter the count.
  ui_test::LogCapture log;
  // A press reports whether the button could be pressed, not whether its bindings worked. Four of
  // the five fail, with one log line each, and the last still runs.
  EXPECT_TRUE(b.press());
  EXPECT_EQ(keep.calls, (std::vector<std::string>{"RetryButton"}));
  EXPECT_EQ(log.lines.size(), 4u);
}

TEST(Button, ABindingWhoseTargetIsGoneLogsOnceHoweverOftenItIsPressed) {
  ui_test::UiScene s;
  auto& keep = s.element("Keep", {0, 0}, {1, 1}).add<ui_test::Target>();
  auto& gone_obj = s.element("Gone", {0, 0}, {1, 1});
  auto& b = s.element("Btn", {540, 960}, {200, 100}).add<Button>();
  b.bind_click(gone_obj.add<ui_test::Target>(), "RetryButton");
  b.bind_click(keep, "RetryButton");
  s.world.destroy(&gone_obj);
  s.world.frame(0.02f);
  ui_test::LogCapture log;
  // The dead binding is tried on five presses but reports only on the first, while the live one
  // beside it is called five times.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(b.press());
  EXPECT_EQ(keep.calls.size(), 5u);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(FadeAway, AShownOverlayFadesOutAndHidesItselfAndAFreshColourStartsItOver) {
  ui_test::UiScene s;
  auto& overlay = s.element("Flash", {540, 960}, {1080, 1920});
  auto& image = overlay.add<ImageWidget>();
  auto& fade = overlay.add<FadeAway>();
  fade.image = &image;
  fade.duration = 0.3f;
  fade.peak_alpha = 0.5f;
  overlay.set_shown(false);
  s.world.frame(0.02f);

  overlay.set_shown(true);
  image.color = Color{1, 0, 0, 1};  // a hit tints it
  s.world.frame(0.1f);
  // Alpha falls in a straight line from the peak: 0.1 s into 0.3 s leaves two thirds of 0.5, about
  // 0.333. The alpha of 1 written with the tint is replaced.
  EXPECT_NEAR(image.color.a, 0.5f * (1 - 0.1f / 0.3f), 1e-4f);
  EXPECT_EQ(image.color.r, 1.0f) << "the tint stays";
  s.world.frame(0.1f);
  // Without a restart the next frame would bring the fade to its end at 0.3 s. Writing a new
  // colour puts the elapsed time back, so that frame reads 0.333 again.
  image.color = Color{0, 1, 0, 1};  // a second hit while it fades
  s.world.frame(0.1f);
  EXPECT_NEAR(image.color.a, 0.5f * (1 - 0.1f / 0.3f), 1e-4f) << "started over";
  for (int i = 0; i < 3; ++i) s.world.frame(0.1f);
  EXPECT_FALSE(overlay.shown_self()) << "hidden by itself within its duration";
  overlay.set_shown(true);
  s.world.frame(0.02f);
  EXPECT_NEAR(image.color.a, 0.5f * (1 - 0.02f / 0.3f), 1e-4f) << "each showing starts at its peak";
}

}  // namespace
