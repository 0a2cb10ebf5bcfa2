// The one seedable generator that every random draw of the game goes through.
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace platform {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x7113fa11u) { reseed(seed); }
  void reseed(std::uint64_t seed);

  /// An integer in [a, b): never b; a when b <= a.
  int range(int a, int b);
  /// A real number in [a, b], either end possible; a when b <= a.
  float range(float a, float b);
  /// A real number in [0, 1].
  float value();
  /// A random direction of length 1.
  Vec3 unit_vector();
  /// The raw 64-bit draw.
  std::uint64_t next();

 private:
  std::uint64_t s_[4];
};

}  // namespace platform
