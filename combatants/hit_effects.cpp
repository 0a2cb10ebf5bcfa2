#include "combatants/hit_effects.h"

#include <vector>

#include "arena/pickup_table.h"
#include "combatants/bullet.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/ragdoll.h"

int ContactLayers::Resolved(int& layer, platform::World& world, const char* name) {
  // Layer names are never taken back, so a found index holds for the world's life; -1 (all 32
  // layers named) is asked again.
  if (layer < 0) layer = world.layers().id(name);
  return layer;
}

bool FiredByPlayer(const platform::GameObject& bullet) {
  const auto* fired = bullet.get<::Bullet>();
  if (fired && fired->fired) return fired->byPlayer;
  return bullet.name() == "PlayerBullet";
}

platform::Color BulletColor(const platform::GameObject& bullet) {
  const auto* look = bullet.get<platform::render::MeshRenderer>();
  return look ? look->material().color("_Color") : platform::Color::white();
}

platform::GameObject* SpawnColouredEffect(platform::World& world, const platform::TemplateRef& effect, platform::Vec3 at,
                                          platform::Color color, bool child_too) {
  if (!effect) return nullptr;
  platform::GameObject* spawned = world.spawn(effect, at, platform::Quat::identity());
  if (!spawned) return nullptr;
  // An object without a particle effect of its own is still returned, uncoloured.
  if (auto* fx = spawned->get<platform::render::ParticleEffect>()) fx->start_color = color;
  if (child_too)
    if (platform::GameObject* child = spawned->child(0))
      if (auto* fx = child->get<platform::render::ParticleEffect>()) fx->start_color = color;
  return spawned;
}

void PushSpine(platform::World& world, platform::render::RagdollReaction* ragdoll,
               const platform::Handle<platform::GameObject>& spine) {
  platform::Random& random = world.random();
  // Drawn before the checks so that the world's random sequence moves on by three either way, and
  // later draws do not depend on the ragdoll.
  const float a = random.range(-1.0f, 1.0f);
  const float b = random.range(-1.0f, 1.0f);
  const float c = random.range(-1.0f, 1.0f);
  if (!ragdoll) return;
  const platform::GameObject* part_object = spine.get();
  const auto* part = part_object ? part_object->get<platform::render::RagdollPart>() : nullptr;
  if (!part) return;
  ragdoll->start_reaction(std::vector<int>{part->index}, {15 * a, 15 * b, 15 * c});
}

void ApplyPickup(const PickupKind* row, int heal_up_to, int& health, int& multi_shot, BulletStater* stater,
                 CameraLookAt* display) {
  if (!row) return;
  // The display takes back what it evicts before the new effect adds to it.
  if (!row->slotName.empty() && display) display->GetItem(static_cast<int>(row->kind));
  bool healed = false;
  if (row->heal != 0 && health <= heal_up_to - 1) {
    health = health + row->heal;
    healed = true;
    if (display) display->HitTarget();
  }
  if (row->multiShot != 0) multi_shot = multi_shot + row->multiShot;
  if (row->fireInterval != 0 && stater) stater->speed = stater->speed - row->fireInterval;
  if (display) display->TookPickup(*row, healed);
}
