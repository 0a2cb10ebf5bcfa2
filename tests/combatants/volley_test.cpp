#include <gtest/gtest.h>

#include <set>

#include "combatants/volley.h"
#include "platform/render/paint.h"
#include "tests/combatants/battle_fixture.h"

using namespace platform;

namespace {

// Leaves out objects already marked for destruction, which can still be in the world's list. The
// pointers are borrowed from the world, so use them before a later frame can destroy a bullet.
std::vector<Bullet*> LiveBullets(World& w) {
  std::vector<Bullet*> out;
  for (auto& o : w.objects())
    if (!o->destroying())
      if (auto* bullet = o->get<Bullet>()) out.push_back(bullet);
  return out;
}

}  // namespace

TEST(Volley, FiresOneBulletPerMuzzleUpToTheVolleySizeAtHeightOne) {
  fixture::Battle b;
  // An interval of 5 s is far longer than the one frame run here, so the bullets counted come from
  // a single volley.
  fixture::Load(b, {.bots = 1, .multishot = 3, .fire_interval = 5.0f});
  b.world.frame(0.02f);
  const auto bullets = LiveBullets(b.world);
  ASSERT_EQ(bullets.size(), 3u);
  for (Bullet* bullet : bullets) {
    EXPECT_EQ(bullet->object().name(), "PlayerBullet");
    EXPECT_FLOAT_EQ(bullet->transform().position().y, 1.0f) << "the muzzles sit at 1.5";
    EXPECT_NEAR(bullet->target.y, 0.0f, 1e-3f) << "the target is where the ray met the floor";
    EXPECT_GT(bullet->target.z, bullet->transform().position().z);
  }
  EXPECT_FALSE(b.player->BulletCheck) << "waiting for the interval";
}

TEST(Volley, OfSizeZeroFiresNothingYetWaitsAndReArms) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .multishot = 0, .fire_interval = 0.4f});
  b.world.frame(0.02f);
  EXPECT_TRUE(LiveBullets(b.world).empty());
  EXPECT_FALSE(b.player->BulletCheck);
  // The volley started in the frame at 0.02 s, so its wait of 0.4 s ends at 0.42 s and this point
  // is still inside it.
  fixture::Run(b.world, 0.38f);  // t = 0.40
  EXPECT_FALSE(b.player->BulletCheck) << "before the interval";
  b.world.frame(0.02f);  // t = 0.42: the wait of 0.4 s is over
  EXPECT_TRUE(b.player->BulletCheck) << "re-armed";
  b.world.frame(0.02f);
  EXPECT_FALSE(b.player->BulletCheck) << "the next frame started the next volley";
  EXPECT_TRUE(LiveBullets(b.world).empty());
}

TEST(Volley, SkipsAMuzzleWhoseRayStrikesNothingAndFiresTheOthers) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .multishot = 3, .fire_interval = 5.0f});
  // Muzzle 1 looks up at the sky.
  b.player->BulletTransform[1]->set_local_euler_angles({-30, 0, 0});
  b.world.frame(0.02f);
  const auto bullets = LiveBullets(b.world);
  // The muzzle that misses uses up its place in the volley: three were asked for, two fire, and no
  // further muzzle makes up for it.
  ASSERT_EQ(bullets.size(), 2u);
  std::set<float> xs;
  for (Bullet* bullet : bullets) xs.insert(bullet->transform().position().x);
  // Comparing floats exactly works here because -1.5 and -0.5 have exact binary forms.
  EXPECT_EQ(xs, (std::set<float>{-1.5f, -0.5f})) << "muzzles 0 and 2 fired";
}

TEST(Volley, NeverReachesPastTheLastMuzzle) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .multishot = 1, .fire_interval = 5.0f});
  VolleyShot shot;
  shot.muzzles = &b.player->BulletTransform;
  shot.mask = b.player->layerMask;
  shot.bullet = b.player->BulletObj;
  shot.name = "3";
  // Asking for 50 gives one bullet per muzzle, so the muzzle list bounds the loop and not the
  // number asked for.
  EXPECT_EQ(FireVolley(b.world, shot, 50).size(), b.player->BulletTransform.size());
  std::vector<Handle<Transform>> none;
  shot.muzzles = &none;
  EXPECT_TRUE(FireVolley(b.world, shot, 4).empty());
}

TEST(Volley, EveryBulletRemembersItsShooterAndWhetherThePlayerFiredIt) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .multishot = 2, .fire_interval = 5.0f});
  b.world.frame(0.02f);
  const auto players = LiveBullets(b.world);
  ASSERT_EQ(players.size(), 2u);
  for (Bullet* bullet : players) {
    EXPECT_TRUE(bullet->fired);
    EXPECT_TRUE(bullet->byPlayer);
    EXPECT_EQ(bullet->shooter.get(), &b.player->object());
  }
  GameObject& bot = b.world.create_object("Shooter");
  VolleyShot shot;
  shot.muzzles = &b.player->BulletTransform;
  shot.mask = b.player->layerMask;
  shot.bullet = b.player->BulletObj;
  shot.name = "3";
  shot.shooter = &bot;
  const auto fired = FireVolley(b.world, shot, 1);
  ASSERT_EQ(fired.size(), 1u);
  const Bullet* bots = fired[0]->get<Bullet>();
  ASSERT_NE(bots, nullptr);
  EXPECT_TRUE(bots->fired);
  EXPECT_FALSE(bots->byPlayer);
  EXPECT_EQ(bots->shooter.get(), &bot);
  EXPECT_EQ(fired[0]->name(), "3") << "the name the game shows stays";
  b.world.destroy(&bot);
  b.world.frame(0.02f);
  EXPECT_EQ(bots->shooter.get(), nullptr) << "a shooter that has gone reads as none";
}

TEST(BulletStater, KeepsTheIntervalAtOneTenthOrMore) {
  struct Case {
    float set, after;
  };
  // Covers both sides of the limit: 0.0 and -0.2 are raised to 0.1, 0.1 itself stays, and 0.11
  // shows that values just above are not rounded.
  for (Case c : {Case{0.4f, 0.4f}, Case{0.1f, 0.1f}, Case{0.0f, 0.1f}, Case{-0.2f, 0.1f}, Case{0.11f, 0.11f}}) {
    World world;
    auto& stater = world.create_object("Shooter").add<BulletStater>();
    stater.speed = c.set;
    world.frame(0.02f);
    EXPECT_FLOAT_EQ(stater.speed, c.after) << c.set;
  }
}

TEST(Bullet, FliesLevelAndIsDestroyedAboveItsTarget) {
  World world;
  auto& o = world.create_object("PlayerBullet");
  o.transform().set_position({0, 1, 0});
  auto& bullet = o.add<Bullet>();
  bullet.speed = 10;
  bullet.target = {3, -2, 4};  // 5 units away on the ground plane
  // The handle turns empty when the object is destroyed, so the test can ask about it without
  // touching the reference o.
  Handle<GameObject> h(&o);
  fixture::Run(world, 0.2f);
  ASSERT_TRUE(h);
  EXPECT_FLOAT_EQ(o.transform().position().y, 1.0f);
  // At 10 units a second, 0.2 s covers 2 units along (3, 4) / 5 = (0.6, 0.8), which gives x 1.2
  // and z 1.6. The target's y of -2 plays no part.
  EXPECT_NEAR(distance(o.transform().position(), {1.2f, 1, 1.6f}), 0, 1e-4f);
  fixture::Run(world, 0.3f);
  EXPECT_FALSE(h) << "arrived above (3, 4) at 0.5 s";
}

TEST(Bullet, IsDestroyedATenthOfASecondAfterAContact) {
  World world;
  auto& o = world.create_object("PlayerBullet");
  auto& bullet = o.add<Bullet>();
  bullet.speed = 1;
  // At speed 1 a target 100 units away cannot be reached during the test, so only the contact can
  // end the bullet.
  bullet.target = {100, 0, 0};
  Handle<GameObject> h(&o);
  world.frame(0.02f);
  auto& wall = world.create_object("Wall");
  world.send_contact(o, Contact{&wall, Handle<GameObject>(&wall)});
  fixture::Run(world, 0.08f);
  EXPECT_TRUE(h) << "it keeps flying for 0.1 s";
  // This brings the time since the contact to 0.12 s, just past the delay of 0.1 s.
  fixture::Run(world, 0.04f);
  EXPECT_FALSE(h);
}

TEST(Bullet, IsRenamedOneSecondAfterBeingHidden) {
  World world;
  auto& o = world.create_object("7");
  o.add<Bullet>().target = {100, 0, 0};
  world.frame(0.02f);
  o.set_shown(false);
  fixture::Run(world, 0.98f);
  EXPECT_EQ(o.name(), "7");
  // The bullet has now been hidden for 1.02 s; the check before it stood at 0.98 s.
  fixture::Run(world, 0.04f);
  EXPECT_EQ(o.name(), "Bullet");
}

TEST(Bullet, ColorChangeDrawsDecalScalesFromThreeToSeven) {
  World world;
  world.random().reseed(5);
  std::set<float> seen;
  // 300 bullets with three axes each give 900 draws, enough for all five values to turn up, and
  // the fixed seed keeps the outcome the same from run to run.
  for (int i = 0; i < 300; ++i) {
    auto& o = world.create_object("B");
    auto& decal = o.add<render::PaintDecal>();
    auto& bullet = o.add<Bullet>();
    bullet.ColorChange(Color{1, 0, 0, 1});
    EXPECT_EQ(decal.color, Color(1, 0, 0, 1));
    for (float s : {decal.scale.x, decal.scale.y, decal.scale.z}) {
      EXPECT_EQ(s, static_cast<float>(static_cast<int>(s))) << "whole numbers";
      seen.insert(s);
    }
  }
  EXPECT_EQ(seen, (std::set<float>{3, 4, 5, 6, 7})) << "8 never occurs";
}
