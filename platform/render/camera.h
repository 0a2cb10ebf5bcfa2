// The camera that the scene is seen through, and the scene's light.
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::render {

/// A perspective camera looking along its object's forward (+z) axis.
class Camera : public Component {
  TILEFALL_COMPONENT(Camera)
 public:
  /// The first active camera on an object tagged "MainCamera", or null.
  static Camera* main(World& world);

  /// The matrix from world space to clip space for a screen of this width / height.
  Mat4 view_projection(float aspect) const;
  /// The vertical field of view on a screen of this width / height, in degrees.
  float vertical_field_of_view(float aspect) const;
  /// A world point in screen pixels (x right, y up, origin bottom left) and its distance in front
  /// of the camera; nothing for a point behind the camera.
  std::optional<Vec3> world_to_screen(Vec3 point, Vec2 screen) const;
  /// Where the view is taken from: the object's position, but never lower than `lowest_eye`.
  Vec3 eye() const;

  void describe(FieldVisitor& v) override;

  float field_of_view = 60;  // vertical, degrees
  /// On a screen narrower than this (width / height) the view widens, so that it shows as much
  /// across as it does at this shape: a tall phone sees the sides of the scene too. 0 keeps the
  /// vertical field of view on every screen.
  float narrowest_aspect = 0;
  float near_plane = 0.1f;
  float far_plane = 300;
  Color background = Color::rgb8(120, 196, 235);
  /// The view stops going down at this height, even when its object goes on: whatever it
  /// follows falls away out of a view that stays put.
  float lowest_eye = -1e30f;
};

/// The scene's sun: a direction (its object's forward), a colour and the ambient light.
class DirectionalLight : public Component {
  TILEFALL_COMPONENT(DirectionalLight)
 public:
  void describe(FieldVisitor& v) override;

  Color color = Color::rgb8(255, 246, 230);
  float intensity = 1.0f;
  Color ambient = Color::rgb8(150, 170, 200);
  float ambient_intensity = 0.55f;
};

/// The matrix from world to camera space for a camera at `position` turned by `rotation`.
Mat4 view_matrix(Vec3 position, Quat rotation);
/// A perspective projection for a camera looking along +z.
Mat4 perspective(float fov_degrees, float aspect, float near_plane, float far_plane);
/// Multiplies a point by a full 4x4 matrix, dividing by w; w is returned separately.
Vec3 project(const Mat4& m, Vec3 p, float& w);

}  // namespace platform::render
