#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/core/template.h"
#include "platform/render/particle_effect.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {
constexpr float kDt = 1.0f / 60;
constexpr Color kRed{0.9f, 0.1f, 0.1f};
}  // namespace

TEST(ParticleEffect, BurstsInTheStartColourSetRightAfterItWasSpawned) {
  World world;
  GameObject& hit = world.create_object("HitEffect");
  auto& effect = hit.add<ParticleEffect>();
  effect.burst_count = 12;
  effect.start_color = kRed;  // the spawner colours it before its first frame
  world.frame(kDt);
  ASSERT_EQ(effect.particles().size(), 12u);
  EXPECT_EQ(effect.particle_color(effect.particles()[0]).r, kRed.r);
}

TEST(ParticleEffect, RemovesItsObjectOnceEveryPieceIsGone) {
  World world;
  GameObject& hit = world.create_object("HitEffect");
  auto& effect = hit.add<ParticleEffect>();
  effect.lifetime = 0.5f;
  const ObjectHandle handle(&hit);
  // 25 frames are about 0.42 s, short of the 0.5 s lifetime; the ten after them bring it to about
  // 0.58 s, past it.
  for (int i = 0; i < 25; ++i) world.frame(kDt);
  EXPECT_TRUE(handle);
  for (int i = 0; i < 10; ++i) world.frame(kDt);
  EXPECT_FALSE(handle);
}

TEST(ParticleEffect, TopEffectWaitsForTheEffectBelowIt) {
  World world;
  GameObject& top = world.create_object("DeathEffect");
  top.add<ParticleEffect>().lifetime = 0.2f;
  GameObject& child = world.create_object("Sparks", &top);
  child.add<ParticleEffect>().lifetime = 1.0f;
  const ObjectHandle top_handle(&top), child_handle(&child);
  for (int i = 0; i < 30; ++i) world.frame(kDt);  // half a second: the top's own pieces are gone
  EXPECT_TRUE(top_handle);
  EXPECT_TRUE(child_handle);
  // 70 frames in all make about 1.17 s, which outlasts the child's 1 s, so the top object may go.
  for (int i = 0; i < 40; ++i) world.frame(kDt);
  EXPECT_FALSE(top_handle);
}

TEST(ParticleEffect, DoesNotShiftTheGamesRandomDraws) {
  World a, b;
  a.create_object("Effect").add<ParticleEffect>();
  // The second world gets a bare object, so the effect is the one difference between the two.
  b.create_object("Nothing");
  a.frame(kDt);
  b.frame(kDt);
  EXPECT_EQ(a.random().next(), b.random().next());
}

TEST(ParticleEffect, AnEmptyBurstRemovesItselfAtOnce) {
  World world;
  GameObject& o = world.create_object("Empty");
  o.add<ParticleEffect>().burst_count = 0;
  const ObjectHandle handle(&o);
  world.frame(kDt);
  EXPECT_FALSE(handle);
}

TEST(ParticleEffect, PiecesReadOnlyNowAndThenStandExactlyWhereTheyWouldHadTheyBeenReadEveryFrame) {
  World watched, unwatched;
  ParticleEffect* effects[2];
  World* worlds[2] = {&watched, &unwatched};
  for (int i = 0; i < 2; ++i) {
    GameObject& hit = worlds[i]->create_object("HitEffect");
    hit.transform().set_position({1.5f, 0.25f, -2});
    effects[i] = &hit.add<ParticleEffect>();
    effects[i]->lifetime = 1.0f;
  }
  const Vec3 origin{1.5f, 0.25f, -2};
  // Vec3's own comparison allows a little; these must match to the bit.
  const auto same_bits = [](Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  platform::Random frame_times(77);
  // The pieces are compared at a few frames, uneven steps between, after a change of gravity.
  const int checks[] = {1, 9, 20, 37};
  int frame = 0;
  float age = 0;  // every piece's age, summed as a frame that ages each piece would
  for (const int check : checks) {
    for (; frame < check; ++frame) {
      if (frame == 12)
        for (ParticleEffect* e : effects) e->gravity = -3;
      const float dt = frame_times.range(0.008f, 0.03f);
      watched.frame(dt);
      unwatched.frame(dt);
      // The burst comes before the first frame's step, which ages it as every frame after does.
      age += watched.time().delta();
      (void)effects[0]->particles();
    }
    const auto& seen = effects[0]->particles();
    const auto& late = effects[1]->particles();
    ASSERT_EQ(seen.size(), late.size()) << "frame " << check;
    ASSERT_FALSE(seen.empty()) << "frame " << check;
    EXPECT_NE(seen[0].position, origin) << "frame " << check;
    for (std::size_t k = 0; k < seen.size(); ++k) {
      EXPECT_TRUE(same_bits(seen[k].position, late[k].position)) << "frame " << check << ", piece " << k;
      EXPECT_TRUE(same_bits(seen[k].velocity, late[k].velocity)) << "frame " << check << ", piece " << k;
      EXPECT_EQ(seen[k].spin, late[k].spin) << "frame " << check << ", piece " << k;
      EXPECT_EQ(seen[k].age, late[k].age) << "frame " << check << ", piece " << k;
      EXPECT_EQ(late[k].age, age) << "frame " << check << ", piece " << k;
      EXPECT_LT(late[k].age, late[k].lifetime) << "frame " << check << ", piece " << k;
    }
  }
}
