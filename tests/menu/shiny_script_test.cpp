// The shine sweep: 1 down to 0 in 0.9 seconds, again and again while its object is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "menu/shiny_script.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shine_effect.h"
#include "tests/menu/menu_fixture.h"

using namespace platform;

namespace {

// A scene holding one shining element.
struct Shine {
  // Registers a one-object scene and loads it at once, so a test starts with the sweep already
  // begun and no frame run yet.
  World world;
  Shine() {
    world.register_scene("Shine", [](World& w) {
      auto& o = w.create_object("Glint");
      o.add<ui::RectTransform>();
      o.add<ui::ShineEffect>();
      o.add<ShinyScript>();
    });
    world.load_scene("Shine");
  }
  // The result is dereferenced without a check, so the scene must hold a Glint; the lookup has to
  // work while the object is hidden too, because a test reads Factor() then.
  GameObject& Glint() { return *world.find("Glint", true); }
  float Factor() { return Glint().get<ui::ShineEffect>()->effect_factor(); }
};

}  // namespace

TEST(ShinyScript, SweepsFromOneToZeroInNineTenthsOfASecondAndStartsOverInTheSameFrame) {
  Shine s;
  EXPECT_EQ(s.Factor(), 1.0f) << "the first step runs when the object is shown";
  std::vector<float> seen;
  for (int i = 0; i < 100; ++i) {
    s.world.frame(0.02f);
    seen.push_back(s.Factor());
  }
  // Frame k (from 1) is 0.02 k seconds into the first sweep: 45 frames reach 0.
  for (int k = 1; k <= 44; ++k) EXPECT_NEAR(seen[k - 1], 1.0f - 0.02f * k / 0.9f, 1e-4f) << "frame " << k;
  EXPECT_NEAR(seen[44], 0.0f, 1e-4f);
  // seen[45] is frame 46 and expects about 0.978, not 1: no frame is spent standing at the top
  // between two sweeps.
  EXPECT_NEAR(seen[45], 1.0f - 0.02f / 0.9f, 1e-4f) << "the next sweep's first step, in the very next frame";
  EXPECT_NEAR(seen[89], 1.0f - 0.02f * 45 / 0.9f, 1e-4f) << "the second sweep takes as long";
}

TEST(ShinyScript, SweepsInTheSecondsTheSceneGaveItAndInOneFrameWhenGivenNone) {
  struct Case {
    float seconds;
    int frames;  // frames of 0.02 s from the top to 0
  };
  for (Case c : {Case{0.4f, 20}, Case{2, 100}, Case{0, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 1}}) {
    Shine s;
    s.Glint().get<ShinyScript>()->SweepSeconds = c.seconds;
    int frames = 0;
    for (; frames < 200; ++frames) {
      s.world.frame(0.02f);
      if (s.Factor() <= 1e-4f) break;
    }
    EXPECT_EQ(frames + 1, c.frames) << c.seconds;
    EXPECT_TRUE(std::isfinite(s.Factor())) << c.seconds;
  }
}

TEST(ShinyScript, StopsWhileHiddenAndStartsAFreshSweepWhenShownAgain) {
  Shine s;
  // Twenty frames are 0.4 seconds, which leaves the factor near 0.556, so resuming the old sweep
  // could not pass for a fresh one.
  for (int i = 0; i < 20; ++i) s.world.frame(0.02f);
  s.Glint().set_shown(false);
  const float hidden_at = s.Factor();
  for (int i = 0; i < 20; ++i) s.world.frame(0.02f);
  EXPECT_EQ(s.Factor(), hidden_at);
  s.Glint().set_shown(true);
  EXPECT_NEAR(s.Factor(), 1.0f - 0.02f / 0.9f, 1e-4f) << "a new sweep from the top";
  s.world.frame(0.02f);
  EXPECT_NEAR(s.Factor(), 1.0f - 0.04f / 0.9f, 1e-4f);
}

TEST(ShinyScript, TheStartButtonOfTheMenuShines) {
  menu_test::Menu m;
  m.Load();
  GameObject* glint = m.At(menu_test::kStart + "/Shine");
  ASSERT_NE(glint, nullptr);
  auto* shine = glint->get<ui::ShineEffect>();
  ASSERT_NE(shine, nullptr);
  ASSERT_NE(glint->get<ShinyScript>(), nullptr);
  // Both start at the opposite end of the range, so the first sample replaces them.
  float lowest = 1, highest = 0;
  for (int i = 0; i < 100; ++i) {
    m.world.frame(0.02f);
    lowest = std::min(lowest, shine->effect_factor());
    highest = std::max(highest, shine->effect_factor());
  }
  // Two seconds hold two whole sweeps. Samples are taken after a frame, where a sweep's highest
  // value is about 0.978, hence the bound of 0.97 and not 1.
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 0.97f);
}
