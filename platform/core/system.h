// The engine services that take part in the frame, as the world calls them.
#pragma once

#include <vector>

namespace platform {

class GameObject;
class World;

/// An engine service that takes part in the frame: physics, navigation, interface, rendering...
/// Every hook does nothing by default.
class System {
 public:
  virtual ~System() = default;
  /// After the components' physics steps: simulate `dt` and deliver contacts.
  virtual void physics_step(World&, float /*dt*/) {}
  /// Routes this frame's input events (the interface's pointer areas).
  virtual void input(World&) {}
  /// After the components' frame steps (navigation agents, animation, particles).
  virtual void frame(World&, float /*dt*/) {}
  /// Just before an object is removed at the end of the frame or by a scene load.
  virtual void object_removed(World&, GameObject&) {}
  /// When a scene load or a spawn has built all its objects, before any of their hooks run: every
  /// object it built, hidden ones included, in creation order.
  virtual void objects_added(World&, const std::vector<GameObject*>& /*objects*/) {}
  /// The system is short of memory (a phone's low-memory signal): let go of what can be built again
  /// when it is next needed (glyph atlases, caches). Nothing that shows may change.
  virtual void low_memory(World&) {}
};

}  // namespace platform
