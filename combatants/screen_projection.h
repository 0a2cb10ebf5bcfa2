// How one world's off-screen arrows see points on screen when a tool or a test gives them a view
// of its own instead of the main camera.
#pragma once

#include <functional>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/world.h"

/// A world's own projection for its off-screen arrows, added as a system of that world and read
/// every frame; each world keeps its own, so battles side by side on threads never share one.
class ScreenProjection : public platform::System {
 public:
  /// A world point on screen: x, y in pixels (y up) and the depth in front of the camera, below
  /// zero when behind it.
  using Projector = std::function<platform::Vec3(platform::Vec3)>;

  /// Takes the projection and the screen it maps to.
  explicit ScreenProjection(Projector project, platform::Vec2 screen_size = {1080, 1920})
      : Project(std::move(project)), ScreenSize(screen_size) {}

  /// The projection; empty: the arrows see through the scene's main camera on the input's screen.
  Projector Project;
  /// The screen size in pixels that `Project` maps to.
  platform::Vec2 ScreenSize{1080, 1920};
};
