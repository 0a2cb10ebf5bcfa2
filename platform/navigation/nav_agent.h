// An object that walks the navigation surface towards a destination.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class NavigationSystem;

/// Moves its object's transform along the surface every frame. Without a surface it waits
/// where it is and keeps its destination for when one is built.
class NavAgent : public Component {
  TILEFALL_COMPONENT(NavAgent)
 public:
  /// Top speed in units per second.
  float speed = 3.5f;
  float acceleration = 8.0f;
  /// The agent's size, for keeping apart from other agents.
  float radius = 0.5f;
  float height = 2.0f;
  /// How far above the surface the object's origin stands.
  float base_offset = 0.0f;
  /// Turns the object to face where it walks.
  bool update_rotation = true;

  void describe(FieldVisitor& visitor) override;

  /// Sends the agent towards `target`; a point off the surface is taken to the nearest
  /// reachable point when the path is made.
  void set_destination(Vec3 target);
  /// Forgets the destination; the agent comes to a halt.
  void reset_path();
  bool has_destination() const { return has_destination_; }
  /// The destination as given (before it is taken onto the surface).
  Vec3 destination() const { return destination_; }
  /// The length of the way left to the destination; 0 for an agent without a destination.
  float remaining_distance() const;
  /// A stopped agent stands still and keeps its destination.
  bool is_stopped() const { return stopped_; }
  void set_stopped(bool stopped);
  Vec3 velocity() const;
  /// Whether it currently stands on a surface.
  bool on_surface() const { return slot_ >= 0; }

 protected:
  void on_shown() override;
  void on_hidden() override;

 private:
  friend class NavigationSystem;
  NavigationSystem* system_ = nullptr;
  int slot_ = -1;  // its index in the crowd, or -1
  bool has_destination_ = false;
  bool said_unsound_ = false;  // a destination of no sound place is ignored and said once
  bool target_changed_ = false;
  bool stopped_ = false;
  Vec3 destination_{};
  std::uint64_t synced_version_ = ~std::uint64_t{0};
};

}  // namespace platform
