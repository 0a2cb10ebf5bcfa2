#include <gtest/gtest.h>

#include "platform/render/pulse.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {
constexpr Color kCrate{0.9f, 0.5f, 0.0f};
constexpr Color kOutside{0.1f, 0.2f, 0.3f};
}  // namespace

TEST(Pulse, SwingsItsRenderersTowardsItsColourAndBackOncePerSwing) {
  World world;
  GameObject& crate = world.create_object("Crate");
  auto& own = crate.add<MeshRenderer>(MeshKind::Box, kCrate);
  GameObject& inner = world.create_object("Inner", &crate);
  auto& under = inner.add<MeshRenderer>(MeshKind::Box, kCrate);
  auto& outside = world.create_object("Outside").add<MeshRenderer>(MeshKind::Box, kOutside);
  auto& pulse = crate.add<Pulse>();
  pulse.color = Color::white();
  pulse.rate = 1.0f;  // one swing a second: 50 frames of 0.02 s
  pulse.amount = 0.6f;
  struct Case {
    int frames;      // since the pulse started
    float strength;  // of the way to white
  };
  // Frames run so far, carried from case to case: the counts in the table are totals, so they must
  // not decrease.
  int run = 0;
  world.frame(0.0f);  // the pulse's first frame takes the colours as they are
  for (const Case c : {Case{0, 0.0f}, Case{25, 0.6f}, Case{50, 0.0f}, Case{75, 0.6f}, Case{100, 0.0f}}) {
    for (; run < c.frames; ++run) world.frame(0.02f);
    EXPECT_NEAR(pulse.strength(), c.strength, 1e-3f) << "frame " << c.frames;
    // At strength 0.6 red goes from 0.9 to 0.96 and blue from 0 to 0.6.
    const float r = kCrate.r + (1 - kCrate.r) * c.strength;
    const float b = kCrate.b + (1 - kCrate.b) * c.strength;
    for (const MeshRenderer* m : {&own, &under}) {
      EXPECT_NEAR(m->material().color().r, r, 1e-3f) << "frame " << c.frames;
      EXPECT_NEAR(m->material().color().b, b, 1e-3f) << "frame " << c.frames;
    }
    EXPECT_FLOAT_EQ(outside.material().color().r, kOutside.r) << "a renderer elsewhere stays as it is";
  }
}

TEST(Pulse, HoldsStillWhileTheGameIsPausedAndDrawsNothingAtRandom) {
  World paused, plain;
  paused.create_object("Crate").add<MeshRenderer>(MeshKind::Box, kCrate);
  auto& pulse = paused.find("Crate")->add<Pulse>();
  plain.create_object("Crate");
  for (int i = 0; i < 10; ++i) {
    paused.frame(0.02f);
    plain.frame(0.02f);
  }
  const float before = pulse.strength();
  // Were the strength still zero here, the pause check below could not tell a held pulse from one
  // that never started.
  EXPECT_GT(before, 0.0f);
  paused.time().set_time_scale(0);
  for (int i = 0; i < 10; ++i) paused.frame(0.02f);
  EXPECT_FLOAT_EQ(pulse.strength(), before);
  EXPECT_EQ(paused.random().next(), plain.random().next());
}

TEST(Pulse, InAWorldNobodyWatchesKeepsItsSwingAndShowsTheSameColourOnceWatched) {
  World seen, unseen;
  unseen.set_watched(false);
  MeshRenderer* renderers[2];
  Pulse* pulses[2];
  World* worlds[2] = {&seen, &unseen};
  for (int i = 0; i < 2; ++i) {
    GameObject& crate = worlds[i]->create_object("Crate");
    renderers[i] = &crate.add<MeshRenderer>(MeshKind::Box, kCrate);
    pulses[i] = &crate.add<Pulse>();
    pulses[i]->color = Color::white();
    pulses[i]->rate = 1.0f;
    pulses[i]->amount = 0.6f;
  }
  for (int frame = 0; frame < 37; ++frame) {
    seen.frame(0.02f);
    unseen.frame(0.02f);
    EXPECT_EQ(pulses[1]->strength(), pulses[0]->strength()) << "frame " << frame;
    EXPECT_EQ(renderers[1]->material().color(), kCrate) << "frame " << frame;
  }
  EXPECT_NE(renderers[0]->material().color(), kCrate);
  unseen.set_watched(true);
  seen.frame(0.02f);
  unseen.frame(0.02f);
  EXPECT_EQ(renderers[1]->material().color(), renderers[0]->material().color());
}
