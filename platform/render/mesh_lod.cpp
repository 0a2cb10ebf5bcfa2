#include "platform/render/mesh_lod.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {

Vec3 axis(const Mat4& m, int c) { return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

}  // namespace

float projected_radius(const Mat4& vp, Vec3 c, float radius, float viewport_height) {
  constexpr float kHuge = 1e9f;
  const float w = vp.m[3] * c.x + vp.m[7] * c.y + vp.m[11] * c.z + vp.m[15];
  if (w <= radius) return kHuge;
  // For a perspective camera the second row of the view-projection is the projection's vertical
  // scale times the camera's up axis, so its length is that scale.
  const float y_scale = std::sqrt(vp.m[1] * vp.m[1] + vp.m[5] * vp.m[5] + vp.m[9] * vp.m[9]);
  return radius * y_scale / w * 0.5f * viewport_height;
}

int round_detail_level(float pixel_radius) {
  for (int level = 0; level < kRoundDetailCount - 1; ++level) {
    const float sagitta = pixel_radius * (1 - std::cos(kPi / static_cast<float>(kRoundDetails[level])));
    if (sagitta <= 0.5f) return level;
  }
  return kRoundDetailCount - 1;
}

float round_radius(const Mat4& m) {
  return 0.5f * std::sqrt(std::max({axis(m, 0).length_squared(), axis(m, 1).length_squared(),
                                    axis(m, 2).length_squared()}));
}

int box_faces_facing(const Mat4& m, Vec3 eye) {
  const Vec3 x = axis(m, 0), y = axis(m, 1), z = axis(m, 2);
  const float det = dot(cross(x, y), z);
  if (!(det > 1e-12f)) return kAllBoxFaces;
  // The eye in the box's own space, where the faces lie at +-0.5; the rows of the inverse are
  // these cross products over the determinant.
  const Vec3 d = eye - Vec3{m.m[12], m.m[13], m.m[14]};
  const Vec3 rows[3] = {cross(y, z), cross(z, x), cross(x, y)};
  int faces = 0;
  for (int i = 0; i < 3; ++i) {
    const float local = dot(d, rows[i]) / det;
    if (local > 0.5f) faces |= 1 << (2 * i);
    else if (local < -0.5f) faces |= 1 << (2 * i + 1);
  }
  return faces;
}

bool may_be_in_view(const Mat4& vp, const Mat4& model, MeshKind kind) {
  Vec3 lo, hi;
  mesh_bounds(kind, lo, hi);
  // The world box around the placed bounds.
  const Vec3 mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  const Vec3 c = model.transform_point(mid);
  const float* m = model.m;
  const Vec3 e{std::abs(m[0]) * half.x + std::abs(m[4]) * half.y + std::abs(m[8]) * half.z,
               std::abs(m[1]) * half.x + std::abs(m[5]) * half.y + std::abs(m[9]) * half.z,
               std::abs(m[2]) * half.x + std::abs(m[6]) * half.y + std::abs(m[10]) * half.z};
  // The six clip planes are the last row of the matrix plus or minus each of the others.
  const float* v = vp.m;
  for (int row = 0; row < 3; ++row)
    for (float sign : {1.0f, -1.0f}) {
      const float a = v[3] + sign * v[row], b = v[7] + sign * v[4 + row], cc = v[11] + sign * v[8 + row],
                  d = v[15] + sign * v[12 + row];
      const float distance = a * c.x + b * c.y + cc * c.z + d;
      const float reach = std::abs(a) * e.x + std::abs(b) * e.y + std::abs(cc) * e.z;
      if (distance < -reach) return false;
    }
  return true;
}

}  // namespace platform::render
