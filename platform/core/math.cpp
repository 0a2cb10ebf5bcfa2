/*
 * Implements the rotation, interpolation and matrix arithmetic behind the math types. Rotations
 * are built as quaternions from an axis, Euler angles or a facing direction, and Euler angles are
 * read back by inverting the same y * x * z product. Products of quaternions and of matrices both
 * apply the right-hand operand first. Rotating a vector and comparing quaternions assume unit
 * length, which the builders here provide up to rounding.
 */
#include "platform/core/math.h"

namespace platform {

float move_towards(float current, float target, float max_delta) {
  // Returning the target itself avoids overshoot and rounding drift: from 9.5 towards 10 by 1
  // gives exactly 10.
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

Vec3 Vec3::normalized() const {
  const float len = length();
  if (len <= 1e-5f) return zero();
  return *this / len;
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_distance) {
  const Vec3 delta = target - current;
  const float dist = delta.length();
  // The zero test matters when max_distance is negative, where equal points would otherwise divide
  // by zero.
  if (dist <= max_distance || dist == 0.0f) return target;
  return current + delta / dist * max_distance;
}

// A zero axis normalizes to zero, which leaves x, y and z at 0 and so no turn for angles below 180
// degrees.
Quat Quat::angle_axis(float degrees, Vec3 axis) {
  const Vec3 n = axis.normalized();
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
  // z first, then x, then y: q = qy * qx * qz.
  return angle_axis(d.y, Vec3::up()) * angle_axis(d.x, Vec3::right()) * angle_axis(d.z, Vec3::forward());
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.length_squared() == 0.0f) return identity();
  Vec3 r = cross(up, f);
  if (r.length_squared() < 1e-12f) {
    // Looking straight along `up`: pick any perpendicular right axis.
    r = cross(Vec3::forward(), f);
    if (r.length_squared() < 1e-12f) r = Vec3::right();
  }
  r = r.normalized();
  // f and r are already perpendicular unit vectors, so u needs no normalizing.
  const Vec3 u = cross(f, r);
  // Rotation matrix columns are r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  Quat q;
  const float trace = m00 + m11 + m22;
  // Each branch takes the root for a component that is large enough to divide by. Facing -z with y
  // up gives a diagonal of -1, 1, -1 and a trace of -1, so the m11 branch runs with s = 4 and
  // yields y = 1, a half turn about y.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

static float wrap_degrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Adding 360 to a tiny negative angle can round to 360 itself, so values this close to a full
  // turn become 0. By contrast, -90 simply becomes 270.
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 Quat::euler_angles() const {
  // Inverse of q = qy * qx * qz, read from the rotation matrix.
  const Quat q = normalized();
  const float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  // With x at 90 degrees up or down, y and z turn about the same line and cannot be told apart, so
  // the whole turn goes to y. For example, euler(90, 30, 10) reads back as about (90, 20, 0). This
  // branch also keeps asin away from arguments beyond 1.
  if (std::fabs(sinx) >= 0.99999f) {
    ex = std::copysign(kPi / 2, sinx);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0;
  } else {
    ex = std::asin(sinx);
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  return {wrap_degrees(ex * kRadToDeg), wrap_degrees(ey * kRadToDeg), wrap_degrees(ez * kRadToDeg)};
}

Quat Quat::normalized() const {
  const float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return identity();
  return {x / len, y / len, z / len, w / len};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  // Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
  const Vec3 u{x, y, z};
  const Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

bool Quat::operator==(const Quat& o) const {
  // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
  // half the angle between them, so rotations within about 0.16 degrees compare equal.
  return std::fabs(x * o.x + y * o.y + z * o.z + w * o.w) > 1.0f - 1e-6f;
}

Quat lerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A negative dot product means b lies on the far side, so its sign is flipped to blend along the
  // shorter arc.
  const float s = d < 0 ? -1.0f : 1.0f;
  const float u = 1.0f - t;
  return Quat{u * a.x + t * s * b.x, u * a.y + t * s * b.y, u * a.z + t * s * b.z, u * a.w + t * s * b.w}
      .normalized();
}

float angle_between(Quat a, Quat b) {
  const Quat na = a.normalized(), nb = b.normalized();
  // Rounding can push the dot product just above 1, where acos would return NaN.
  const float d = std::min(1.0f, std::fabs(na.x * nb.x + na.y * nb.y + na.z * nb.z + na.w * nb.w));
  return 2.0f * std::acos(d) * kRadToDeg;
}

Color lerp(Color a, Color b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Mat4 Mat4::trs(Vec3 p, Quat q, Vec3 s) {
  // Each column is where a scaled local axis ends up, so a point is scaled, then rotated, then
  // moved by p.
  const Vec3 cx = q * Vec3{s.x, 0, 0}, cy = q * Vec3{0, s.y, 0}, cz = q * Vec3{0, 0, s.z};
  Mat4 r;
  r.m[0] = cx.x; r.m[1] = cx.y; r.m[2] = cx.z; r.m[3] = 0;
  r.m[4] = cy.x; r.m[5] = cy.y; r.m[6] = cy.z; r.m[7] = 0;
  r.m[8] = cz.x; r.m[9] = cz.y; r.m[10] = cz.z; r.m[11] = 0;
  r.m[12] = p.x; r.m[13] = p.y; r.m[14] = p.z; r.m[15] = 1;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float v = 0;
      // Element (row, column) sits at m[column * 4 + row].
      for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = v;
    }
  return r;
}

Vec3 Mat4::transform_point(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

}  // namespace platform
