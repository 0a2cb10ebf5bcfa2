// A spare walker that roams around wherever it stands.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class NavAgent;
class Transform;
}  // namespace platform

/// Walks to random points around its current position, within half the extent of `Map`, and
/// picks a new one on arrival. Logs the agent's remaining distance every frame.
class EnemyMovement : public platform::Component {
  TILEFALL_COMPONENT(EnemyMovement)
 public:
  /// The agent on its own object, taken before the first frame.
  platform::Handle<platform::NavAgent> navMesh;
  /// The area to roam; its local scale gives the extent.
  platform::Handle<platform::Transform> Map;

  /// A random point up to `radius` away in x and z, 5 x that distance higher.
  platform::Vec3 RandomSphereInPoint(float radius);

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;

 private:
  void SetNewDestination();
};
