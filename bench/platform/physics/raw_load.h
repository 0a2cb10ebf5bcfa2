// The battle's physics and navigation load on Bullet and Detour directly, with no engine in
// between: static tiles on a 30 by 30 floor (never re-bounded, as the game runs them), capsule
// combatants moved by velocity, small kinematic bullets flying level and wrapping at the edge, rays
// of 100 units from the combatants and crowd agents that pick a new destination on arrival; 60
// frames a second, 50 physics steps a second. physics_bench sets it beside the engine's physics
// layer; arena_raw_bench shapes it like the whole battle at its bullet peak.
//
// Includes no Bullet or Detour header, so that benchmarks above platform/ can run it.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "platform/core/math.h"

namespace rawload {

using platform::Vec3;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kStep = 0.02f;
inline constexpr int kTilesPerSide = 20;
inline constexpr float kTile = 1.5f;  // 20 tiles of 1.5 units: 30 units a side
inline constexpr float kHalf = kTilesPerSide * kTile / 2;
inline constexpr float kBulletSpeed = 20.0f;
inline constexpr float kVolleyEvery = 0.3f;

// What the load holds. The defaults are physics_bench's: 400 tiles, 8 combatants, 8 agents and
// 72 rays (8 shooters by 9 muzzles) every 0.3 s.
struct Shape {
  int static_bodies = kTilesPerSide * kTilesPerSide;
  int combatants = 8;
  int bullets = 0;
  int agents = 8;
  float rays_per_second = 72 / kVolleyEvery;
  float ray_every = kVolleyEvery;  // rays go out together this often
  bool refire_bullets = false;      // each ray takes the oldest bullet out and puts it back in
};

// The same inputs for every run: where things start and where they go.
struct Plan {
  std::vector<Vec3> combatant_start, bullet_start, bullet_dir;
  std::vector<Vec3> joy;  // per combatant, changed every second
  explicit Plan(int bullets, int combatants = 8) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-kHalf + 2, kHalf - 2), ang(0, 2 * platform::kPi);
    for (int i = 0; i < combatants; ++i) combatant_start.push_back({pos(rng), 1.0f, pos(rng)});
    for (int i = 0; i < bullets; ++i) {
      bullet_start.push_back({pos(rng), 1.0f, pos(rng)});
      const float a = ang(rng);
      bullet_dir.push_back({std::cos(a), 0, std::sin(a)});
    }
    for (int i = 0; i < combatants * 64; ++i) {
      const float a = ang(rng);
      joy.push_back({std::cos(a), 0, std::sin(a)});
    }
  }
};

// A bullet flies level and wraps around at the arena's edge, so the count stays the same.
inline Vec3 fly(Vec3 p, Vec3 dir, float dt) {
  p += dir * (kBulletSpeed * dt);
  if (p.x > kHalf) p.x -= 2 * kHalf;
  if (p.x < -kHalf) p.x += 2 * kHalf;
  if (p.z > kHalf) p.z -= 2 * kHalf;
  if (p.z < -kHalf) p.z += 2 * kHalf;
  return p;
}

inline Vec3 muzzle_dir(int shooter, int muzzle) {
  const float a = static_cast<float>(shooter * 45 + (muzzle - 4) * 10) * platform::kDegToRad;
  return Vec3{std::sin(a), -0.05f, std::cos(a)}.normalized();
}

inline Vec3 random_target(std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-kHalf + 1, kHalf - 1);
  return {pos(rng), 0.3f, pos(rng)};
}

struct Figures {
  double us_per_frame = 0;      // wall clock
  double cpu_us_per_frame = 0;  // the process's CPU time
  long contacts = 0, ray_hits = 0, arrivals = 0, rays = 0, refired = 0;
};

// Runs `frames` timed frames (after one untimed) of `shape` on Bullet and Detour; the plan gives
// the combatants' and bullets' starts and must hold at least as many of each as the shape.
Figures run_raw(const Shape& shape, const Plan& plan, int frames);

}  // namespace rawload
