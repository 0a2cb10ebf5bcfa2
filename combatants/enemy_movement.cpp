/*
 * Roams by picking a destination on the first frame and again whenever the agent has one unit or
 * less left to go. Each pick is centred on where the walker stands at that moment, not on the
 * position of `Map`, so successive picks can drift.
 */
#include "combatants/enemy_movement.h"

#include "arena/random_points.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"

platform::Vec3 EnemyMovement::RandomSphereInPoint(float radius) {
  return arena::RandomRaisedPoint(world().random(), transform().position(), radius);
}

void EnemyMovement::SetNewDestination() {
  platform::NavAgent* agent = navMesh.get();
  if (!agent) return;
  const platform::Vec3 extent = Map ? Map->local_scale() : platform::Vec3::zero();
  // A `Map` scale of 20 gives a radius of 10. The two axes use separate draws, and the raised
  // height of both is dropped.
  const float x = RandomSphereInPoint(extent.x * 0.5f).x;
  const float z = RandomSphereInPoint(extent.z * 0.5f).z;
  agent->set_destination({x, transform().position().y, z});
}

void EnemyMovement::on_first_frame() {
  navMesh = platform::Handle<platform::NavAgent>(object().get<platform::NavAgent>());
  SetNewDestination();
}

void EnemyMovement::on_frame() {
  platform::NavAgent* agent = navMesh.get();
  const float remaining = agent ? agent->remaining_distance() : 0.0f;
  platform::log_info("{}", remaining);
  if (remaining <= 1.0f) SetNewDestination();
}

void EnemyMovement::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, navMesh);
  TILEFALL_FIELD(v, Map);
  v.method("RandomSphereInPoint", [this](const platform::MethodCall& c) {
    RandomSphereInPoint(static_cast<float>(c.number(0)));
  });
}
