#include "scenes/combatant_body.h"

#include "combatants/bullet_stater.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/ragdoll.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scene_parts.h"

namespace scenes {

CombatantBody BuildCombatantBody(platform::World& world, const CombatantBodyDef& def, const CombatantValues& v) {
  auto& root = world.create_object(def.name);
  root.set_tag("Player");
  root.transform().set_position(def.position);
  auto& cannon = world.create_object("Cannon", &root);
  cannon.transform().set_local_position({0, v.muzzleHeight, v.cannonForward});
  cannon.transform().set_local_scale(v.cannonScale);
  auto& cannonLook = cannon.add<platform::render::MeshRenderer>(platform::render::MeshKind::Box, def.color);
  // The unit capsule is two units tall and half a unit round, its middle at the origin.
  auto& body = world.create_object("Body", &root);
  body.transform().set_local_position({0, v.bodySize, 0});
  body.transform().set_local_scale({v.bodySize, v.bodySize, v.bodySize});
  auto& look = body.add<platform::render::MeshRenderer>(platform::render::MeshKind::Capsule, def.color);
  look.casts_shadow = true;
  body.add<platform::render::PaintSurface>();
  {  // the face and the cannon's mouth: unpainted, so they read under any paint
    using platform::render::MeshKind;
    platform::GameObject& visor = Part(world, body, "Visor", MeshKind::Box, v.visorColor, v.visorAt, v.visorScale);
    for (float side : {-1.0f, 1.0f}) {
      const platform::Vec3 s = v.visorScale, e = v.eyeScale;
      // In the visor's units: just out of its front face.
      Part(world, visor, "Eye", MeshKind::Box, v.eyeColor, {side * v.eyeGap / s.x, 0, 0.5f + 0.5f * e.z / s.z},
           {e.x / s.x, e.y / s.y, e.z / s.z})
          .get<platform::render::MeshRenderer>()
          ->unlit = true;
    }
    Part(world, cannon, "Mouth", MeshKind::Box, v.visorColor, {0, 0, 0.5f + v.mouthProud - 0.5f * v.mouthScale.z},
         v.mouthScale);
  }

  auto& animator = AddGameAnimator(root);
  root.add<platform::render::RagdollReaction>();
  root.add<BulletStater>().speed = v.fireInterval;
  if (def.physicsBody) {
    auto& rb = root.add<platform::RigidBody>();
    // Steering sets the heading itself; floor contacts must not give the body a spin of its own.
    rb.set_freeze_rotation({true, true, true});
  }
  auto& collider = root.add<platform::CapsuleCollider>();
  collider.set_center({0, v.bodySize, 0});
  collider.set_radius(0.5f * v.bodySize);
  collider.set_height(2 * v.bodySize);

  // The middle muzzle first, then pairs fanning out, so that larger volleys widen the fan.
  // Parented to the root (not the scaled cannon) so that their forward stays true.
  CombatantBody built{root, body, cannonLook, animator, {}};
  const int muzzles = v.MultiShotCount + PlayerMovement::kPickupMuzzles;
  for (int i = 0; i < muzzles; ++i) {
    const int step = (i + 1) / 2;
    const float yaw = static_cast<float>(i % 2 == 1 ? step : -step) * v.muzzleFan;
    auto& m = world.create_object("Muzzle" + std::to_string(i), &root);
    m.transform().set_local_position({0, v.muzzleHeight, v.muzzleForward});
    m.transform().set_local_euler_angles({v.muzzlePitch, yaw, 0});
    built.muzzles.emplace_back(&m.transform());
  }
  return built;
}

}  // namespace scenes
