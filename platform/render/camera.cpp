#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform::render {

Camera* Camera::main(World& world) {
  // Asked for by several components every frame: walk the world's cameras, not its objects. The
  // first camera of the earliest created object tagged "MainCamera" is the main one, if active.
  Camera* found = nullptr;
  world.for_each_component<Camera>([&](Camera& c) {
    GameObject& o = c.object();
    if (found && found->object().serial() < o.serial()) return;
    if (o.tag() != "MainCamera" || o.destroying() || !o.shown_in_hierarchy()) return;
    Camera* first = o.get<Camera>();
    if (first == &c && c.active()) found = &c;
  });
  return found;
}

Mat4 view_matrix(Vec3 position, Quat rotation) {
  const Quat inv = rotation.inverse();
  Mat4 r = Mat4::trs({}, inv, Vec3::one());
  const Vec3 t = inv * (-position);
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 perspective(float fov_degrees, float aspect, float n, float f) {
  const float t = 1.0f / std::tan(fov_degrees * kDegToRad * 0.5f);
  Mat4 p;
  for (float& v : p.m) v = 0;
  p.m[0] = t / (aspect > 0 ? aspect : 1);
  p.m[5] = t;
  // The camera looks along +z, so depth grows with z and w is z itself.
  p.m[10] = (f + n) / (f - n);
  p.m[11] = 1;
  p.m[14] = -2 * f * n / (f - n);
  return p;
}

Vec3 project(const Mat4& m, Vec3 p, float& w) {
  const float* a = m.m;
  const float x = a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12];
  const float y = a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13];
  const float z = a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14];
  w = a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15];
  if (std::abs(w) < 1e-12f) return {x, y, z};
  return {x / w, y / w, z / w};
}

Vec3 Camera::eye() const {
  const Vec3 p = transform().position();
  return {p.x, std::max(p.y, lowest_eye), p.z};
}

float Camera::vertical_field_of_view(float aspect) const {
  if (!(narrowest_aspect > 0) || !(aspect > 0) || aspect >= narrowest_aspect) return field_of_view;
  // The same width of view as at the narrowest aspect: tan(half) grows as the screen narrows.
  const float half = std::atan(std::tan(field_of_view * kDegToRad * 0.5f) * narrowest_aspect / aspect);
  return std::min(2 * half / kDegToRad, 170.0f);
}

Mat4 Camera::view_projection(float aspect) const {
  return perspective(vertical_field_of_view(aspect), aspect, near_plane, far_plane) *
         view_matrix(eye(), transform().rotation());
}

std::optional<Vec3> Camera::world_to_screen(Vec3 point, Vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0) return std::nullopt;
  float w = 0;
  const Vec3 ndc = project(view_projection(screen.x / screen.y), point, w);
  if (w <= 0) return std::nullopt;
  return Vec3{(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, w};
}

void Camera::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, field_of_view);
  TILEFALL_FIELD(v, narrowest_aspect);
  TILEFALL_FIELD(v, near_plane);
  TILEFALL_FIELD(v, far_plane);
  TILEFALL_FIELD(v, background);
  TILEFALL_FIELD(v, lowest_eye);
}

void DirectionalLight::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, color);
  TILEFALL_FIELD(v, intensity);
  TILEFALL_FIELD(v, ambient);
  TILEFALL_FIELD(v, ambient_intensity);
}

}  // namespace platform::render
