#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "battle/in_game_manager.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "scenes/combatant_body.h"
#include "scenes/sample_scene_values.h"

using namespace platform;

namespace {

// The yaw of muzzle `i`: the middle one first, then pairs fanning out to either side.
float MuzzleYaw(int i, float fan) {
  // Integer division pairs the indices: 0 gives step 0, 1 and 2 give step 1, 3 and 4 give step 2.
  // Odd indices turn positive and even ones negative, so a fan of 10 gives 0, 10, -10, 20, -20.
  const int step = (i + 1) / 2;
  return static_cast<float>(i % 2 == 1 ? step : -step) * fan;
}

}  // namespace

TEST(CombatantBody, BuildsTheCannonBodyColliderAndMuzzleFanWithOrWithoutAPhysicsBody) {
  const scenes::CombatantValues values;
  // Each case has its own colour, so a builder that ignored the colour passed in would fail at
  // least one of them.
  const struct {
    bool physics;
    Color color;
  } cases[] = {{true, Color::rgb8(46, 134, 255)}, {false, Color::rgb8(213, 94, 0)}};
  for (const auto& c : cases) {
    World world;
    scenes::CombatantBody built = scenes::BuildCombatantBody(world, {"Someone", {1, 0, 2}, c.color, c.physics}, values);
    const std::string which = c.physics ? "with a physics body" : "without one";
    GameObject& o = built.object;
    EXPECT_EQ(o.tag(), "Player") << which;
    EXPECT_EQ(o.transform().position(), (Vec3{1, 0, 2})) << which;
    ASSERT_NE(o.child(0), nullptr);
    EXPECT_EQ(o.child(0)->name(), "Cannon");
    EXPECT_EQ(&built.cannon, o.child(0)->get<render::MeshRenderer>());
    ASSERT_EQ(o.child(1), &built.body) << "the body capsule is child 1, where the combatant's colour is read";
    const auto* look = built.body.get<render::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->mesh, render::MeshKind::Capsule);
    EXPECT_EQ(look->material().color("_Color"), c.color) << which;
    EXPECT_TRUE(look->casts_shadow);
    EXPECT_NE(built.body.get<render::PaintSurface>(), nullptr);
    EXPECT_EQ(o.get<render::Animator>(), &built.animator);

    // The collider wraps the capsule: its foot on the origin.
    const auto* collider = o.get<CapsuleCollider>();
    ASSERT_NE(collider, nullptr);
    // The centre less half the full height is the lowest point, so a height of 1.8 needs its
    // centre at y 0.9.
    EXPECT_FLOAT_EQ(collider->center().y - collider->height() / 2, 0.0f) << which;
    EXPECT_FLOAT_EQ(collider->radius(), 0.45f);
    EXPECT_FLOAT_EQ(collider->height(), 1.8f);
    const auto* rb = o.get<RigidBody>();
    // Checked both ways: a combatant asked for without physics must not carry a RigidBody either.
    EXPECT_EQ(rb != nullptr, c.physics) << which;
    if (rb) {
      EXPECT_EQ(rb->freeze_rotation(), (RigidBody::RotationLocks{true, true, true}));
    }

    const int muzzles = values.MultiShotCount + PlayerMovement::kPickupMuzzles;
    // Must stop the test on a mismatch, because the loop below indexes the vector up to this
    // count.
    ASSERT_EQ(built.muzzles.size(), static_cast<std::size_t>(muzzles)) << which;
    for (int i = 0; i < muzzles; ++i) {
      const Transform* m = built.muzzles[static_cast<std::size_t>(i)].get();
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(&m->object().parent()->transform(), &o.transform()) << "muzzle " << i << " hangs off the root";
      EXPECT_FLOAT_EQ(m->local_position().y, values.muzzleHeight);
      // Compared as an angle with a small tolerance, so rounding in the quaternions does not fail
      // the check.
      EXPECT_LT(angle_between(m->local_rotation(), Quat::euler(values.muzzlePitch, MuzzleYaw(i, values.muzzleFan), 0)),
                0.01f)
          << "muzzle " << i << " " << which;
    }
  }
}

TEST(CombatantBody, ThePlayerAndEveryBotOfTheBattleShareOneBodyLayout) {
  set_log_quiet(true);
  World world;
  world.random().reseed(3);
  tilefall::install_game(world, {.window = false, .font_text = false});
  ASSERT_TRUE(world.load_scene("SampleScene"));
  set_log_quiet(false);
  const auto& targets = InGameManager::instance.in(world)->Targets;
  const scenes::SampleSceneValues values;
  ASSERT_EQ(targets.size(), static_cast<std::size_t>(1 + values.botCount));

  // Every combatant's cannon and muzzles sit where the player's do, relative to its own root.
  auto layout = [](const GameObject& o) {
    std::vector<Vec3> out;
    for (const GameObject* child : o.children())
      if (child->name() == "Cannon" || child->name().starts_with("Muzzle")) {
        out.push_back(child->transform().local_position());
        out.push_back(child->transform().local_euler_angles());
      }
    return out;
  };
  const GameObject& player = targets[0]->object();
  const std::vector<Vec3> expected = layout(player);
  ASSERT_EQ(expected.size(), 2u * (1 + values.combatant.MultiShotCount + PlayerMovement::kPickupMuzzles));
  for (std::size_t i = 1; i < targets.size(); ++i) {
    const GameObject& bot = targets[i]->object();
    EXPECT_EQ(layout(bot), expected) << bot.name();
    EXPECT_EQ(bot.child(1)->transform().local_scale(), player.child(1)->transform().local_scale()) << bot.name();
  }
}

TEST(CombatantBody, InABattleNobodyWatchesTheAnimatedPartsWaitUntilSomethingReadsThem) {
  set_log_quiet(true);
  World world;
  world.random().reseed(3);
  tilefall::install_game(world, {.window = false, .font_text = false});
  ASSERT_TRUE(world.load_scene("SampleScene"));
  for (int i = 0; i < 5 * 50; ++i) world.frame(0.02f);
  set_log_quiet(false);
  // Running and breathing move every combatant's children, but only a volley reads its muzzles.
  int parts = 0, waiting = 0;
  Transform* muzzle = nullptr;
  for (const auto& t : InGameManager::instance.in(world)->Targets) {
    if (!t) continue;
    for (GameObject* child : t->object().children())
      if (child->name() == "Cannon" || child->name().starts_with("Muzzle")) {
        ++parts;
        if (child->transform().deferred_pose()) {
          ++waiting;
          muzzle = &child->transform();
        }
      }
  }
  EXPECT_GT(waiting, parts / 2) << waiting << " of " << parts << " wait";
  ASSERT_NE(muzzle, nullptr);
  const Vec3 at = muzzle->position();
  EXPECT_EQ(muzzle->deferred_pose(), nullptr) << "reading it worked its pose out";
  EXPECT_EQ(muzzle->position(), at);
}
