// The level-up show on a small box of its own: it runs in order and ends at rest, starts over when
// called again, never starts on a hidden menu, and stays safe when its parts go while it runs.
#include <gtest/gtest.h>

#include <string>

#include "menu/level_up_show.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

namespace {

constexpr float kFrame = 0.02f;

// A level box with a number, a ring, four sparks round it and a bar's glow, and the show over them.
struct Box {
  World world;
  Box() {
    world.register_scene("Box", [](World& w) {
      auto& root = w.create_object("Root");
      root.add<ui::RectTransform>();
      auto& badge = w.create_object("Badge", &root);
      badge.add<ui::RectTransform>();
      auto& number = w.create_object("Number", &badge);
      number.add<ui::RectTransform>();
      auto& ring = w.create_object("Ring", &root);
      ring.add<ui::RectTransform>();
      auto& show = badge.add<LevelUpShow>();
      show.badge = &badge.transform();
      show.number = &number.transform();
      show.ring = &ring.add<ui::ImageWidget>();
      for (int i = 0; i < 4; ++i) {
        auto& spark = w.create_object("Spark" + std::to_string(i), &root);
        spark.add<ui::RectTransform>().anchored_position = {10, 20};
        show.sparks.emplace_back(&spark.add<ui::ImageWidget>());
      }
      auto& glow = w.create_object("Glow", &root);
      show.sweep = &glow.add<ui::RectTransform>();
      glow.add<ui::ImageWidget>();
    });
    world.load_scene("Box");
    world.frame(kFrame);
  }
  LevelUpShow& Show() { return *world.find("Badge", true)->get<LevelUpShow>(); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.frame(kFrame);
  }
};

}  // namespace

TEST(LevelUpShow, RunsItsPartsInOrderAndEndsWithEveryPartAtRest) {
  Box b;
  LevelUpShow& show = b.Show();
  EXPECT_EQ(show.ShowTime, -1);
  show.LevelUp();
  EXPECT_EQ(show.Shown, 1);
  EXPECT_EQ(show.ShowTime, 0);
  EXPECT_EQ(show.NumberScale, 0) << "the new number waits";
  EXPECT_EQ(show.BurstAlpha, 1);
  b.Run(0.2f);
  EXPECT_GT(show.BadgeScale, 1.2f) << "the pop";
  EXPECT_EQ(show.BarFill, 0);
  b.Run(0.4f);
  EXPECT_GE(show.NumberScale, 0.99f) << "the number is in";
  EXPECT_EQ(show.BarFill, 0);
  b.Run(0.5f);
  EXPECT_GT(show.BarFill, 0.5f) << "the glow runs";
  EXPECT_FLOAT_EQ(b.world.find("Glow", true)->get<ui::RectTransform>()->anchor_max.x, show.BarFill);
  b.Run(1.0f);
  EXPECT_EQ(show.ShowTime, -1);
  EXPECT_EQ(show.BadgeScale, 1);
  EXPECT_EQ(b.world.find("Badge", true)->transform().local_scale().x, 1);
  EXPECT_FALSE(b.world.find("Ring", true)->shown_self());
  EXPECT_FALSE(b.world.find("Glow", true)->shown_self());
  for (int i = 0; i < 4; ++i) {
    GameObject* spark = b.world.find("Spark" + std::to_string(i), true);
    EXPECT_FALSE(spark->shown_self());
    EXPECT_EQ(spark->get<ui::RectTransform>()->anchored_position, (Vec2{10, 20})) << "back at the badge";
  }
}

TEST(LevelUpShow, ASecondLevelUpStartsOverAndItsSparksFlyFromTheBadgeAgain) {
  Box b;
  LevelUpShow& show = b.Show();
  show.LevelUp();
  b.Run(0.3f);
  const Vec2 flown = b.world.find("Spark1", true)->get<ui::RectTransform>()->anchored_position;
  show.LevelUp();
  EXPECT_EQ(show.Shown, 2);
  EXPECT_EQ(show.ShowTime, 0);
  EXPECT_EQ(b.world.find("Spark1", true)->get<ui::RectTransform>()->anchored_position, (Vec2{10, 20}));
  b.Run(0.3f);
  const Vec2 again = b.world.find("Spark1", true)->get<ui::RectTransform>()->anchored_position;
  EXPECT_NEAR(again.x, flown.x, 1e-3f);
  EXPECT_NEAR(again.y, flown.y, 1e-3f);
}

TEST(LevelUpShow, NeverStartsHiddenAndRestsWhenTheMenuIsHiddenWhileItRuns) {
  Box b;
  LevelUpShow& show = b.Show();
  GameObject& root = *b.world.find("Root", true);
  root.set_shown(false);
  show.LevelUp();
  EXPECT_EQ(show.Shown, 0);
  EXPECT_EQ(show.ShowTime, -1);
  root.set_shown(true);
  show.LevelUp();
  b.Run(0.2f);
  root.set_shown(false);
  EXPECT_EQ(show.ShowTime, -1);
  EXPECT_EQ(b.world.find("Badge", true)->transform().local_scale().x, 1);
  b.Run(1.0f);
  EXPECT_EQ(show.ShowTime, -1) << "nothing runs on while hidden";
}

TEST(LevelUpShow, PartsThatGoWhileItRunsAreLeftOutAndTheShowStillEnds) {
  Box b;
  LevelUpShow& show = b.Show();
  show.LevelUp();
  b.Run(0.1f);
  for (const char* name : {"Number", "Ring", "Spark2", "Glow"}) b.world.destroy(b.world.find(name, true));
  b.Run(0.1f);
  EXPECT_GT(show.ShowTime, 0);
  b.Run(2.0f);
  EXPECT_EQ(show.ShowTime, -1);
  EXPECT_EQ(b.world.find("Badge", true)->transform().local_scale().x, 1);
}
