// Vectors, rotations and colours for the engine and the game.
//
// Conventions: y is up, +z is forward, +x is right (a left-handed frame, as the game's designers
// think of it). Euler angles are in degrees and apply about z, then x, then y.
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

/// Clamps a fraction to [0, 1].
inline float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

/// Linear interpolation with the fraction clamped to [0, 1].
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

/// Moves `current` towards `target` by at most `max_delta`.
float move_towards(float current, float target, float max_delta);

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float length_squared() const { return x * x + y * y + z * z; }
  /// The unit vector in this direction, or zero for a vector of length 0.00001 or less.
  Vec3 normalized() const;

  /// Equal when closer than 0.00001, as designers expect positions to compare.
  bool operator==(const Vec3& o) const { return (*this - o).length_squared() < 1e-5f * 1e-5f; }
  bool operator!=(const Vec3& o) const { return !(*this == o); }

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
/// Every coordinate is a number (no NaN, no infinity) nearer than `limit` to zero.
inline bool finite_within(Vec3 v, float limit) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) < limit &&
         std::fabs(v.y) < limit && std::fabs(v.z) < limit;
}
/// Linear interpolation of positions with the fraction clamped to [0, 1].
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
/// Moves `current` towards `target` by at most `max_distance`.
Vec3 move_towards(Vec3 current, Vec3 target, float max_distance);

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {}; }
  /// The rotation by `degrees` about `axis`.
  static Quat angle_axis(float degrees, Vec3 axis);
  /// The rotation from Euler angles in degrees: about z, then x, then y.
  static Quat euler(Vec3 degrees);
  static Quat euler(float x, float y, float z) { return euler({x, y, z}); }
  /// The rotation whose forward (+z) faces `forward` and whose up is as close to `up` as it can be.
  /// A zero direction gives the identity.
  static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

  /// The Euler angles in degrees, each in [0, 360).
  Vec3 euler_angles() const;
  Quat normalized() const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  bool operator==(const Quat& o) const;
};

/// Normalised linear interpolation of rotations, the fraction clamped to [0, 1], along the short way.
Quat lerp(Quat a, Quat b, float t);
/// The angle in degrees between two rotations.
float angle_between(Quat a, Quat b);

/// A colour as four floats r, g, b, a in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  /// A colour from 0..255 components.
  static constexpr Color rgb8(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
};

/// Linear interpolation of colours with the fraction clamped to [0, 1].
Color lerp(Color a, Color b, float t);

/// A 4x4 column-major matrix for placing things in the world and on screen.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
  Mat4 operator*(const Mat4& o) const;
  Vec3 transform_point(Vec3 p) const;
};

}  // namespace platform
