// A label that shows a short text, rises and fades, then hides itself, stepped by fixed frames.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/ui/float_away.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

TEST(FloatAway, APlayShowsTheTextRisingThenFadingAndHidesItAtTheEndOfItsTime) {
  ui_test::UiScene s;
  GameObject& word = s.element("Word", {300, 400}, {200, 60});
  auto& label = word.add<Text>();
  label.outline = {0, 0, 0, 1};
  auto& floating = word.add<FloatAway>();
  floating.rise = 80;
  floating.duration = 1.0f;
  floating.fade_share = 0.5f;
  s.world.frame(0.02f);
  EXPECT_FALSE(word.shown_self()) << "hidden until something is said";

  floating.play("Faster", {1, 0.8f, 0, 1});
  EXPECT_TRUE(word.shown_self());
  EXPECT_EQ(label.text, "Faster");
  EXPECT_FLOAT_EQ(label.color.a, 1);
  auto* rect = word.get<RectTransform>();
  float last_y = rect->anchored_position.y, last_alpha = 1;
  int frames = 0;
  while (floating.playing() && frames < 100) {
    s.world.frame(0.02f);
    ++frames;
    if (!floating.playing()) break;
    EXPECT_GT(rect->anchored_position.y, last_y) << "rising, frame " << frames;
    EXPECT_LE(label.color.a, last_alpha);
    EXPECT_FLOAT_EQ(label.outline.a, label.color.a) << "its outline fades with it";
    if (frames < 25) {
      EXPECT_FLOAT_EQ(label.color.a, 1) << "whole for the first half";
    }
    EXPECT_FLOAT_EQ(label.color.r, 1);
    EXPECT_FLOAT_EQ(label.color.g, 0.8f);
    last_y = rect->anchored_position.y;
    last_alpha = label.color.a;
  }
  EXPECT_NEAR(frames, 50, 1) << "it lasts its second (fifty frames' times add up a hair short of it)";
  EXPECT_GT(last_y, 400 + 0.9f * 80);
  EXPECT_LT(last_alpha, 0.1f);
  EXPECT_FALSE(word.shown_self()) << "gone at the end of its time";
  EXPECT_FLOAT_EQ(rect->anchored_position.y, 400) << "back in its place for the next";

  floating.play("+1", {0, 1, 0, 1});
  EXPECT_EQ(floating.plays, 2);
  EXPECT_TRUE(word.shown_self());
  EXPECT_EQ(label.text, "+1");
  EXPECT_FLOAT_EQ(label.outline.a, 1) << "the outline comes back whole";
}
