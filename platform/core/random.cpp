#include "platform/core/random.h"

#include <cmath>

namespace platform {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t Random::next() {
  // xoshiro256**: fast, and the same sequence on every platform.
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Multiply-shift maps the draw onto [0, span) without modulo bias worth noticing.
  const unsigned __int128 wide = static_cast<unsigned __int128>(next()) * span;
  return static_cast<int>(a + static_cast<std::int64_t>(wide >> 64));
}

float Random::value() {
  // 24 bits over 2^24 - 1 so that both 0 and 1 are reachable.
  return static_cast<float>(next() >> 40) / 16777215.0f;
}

float Random::range(float a, float b) {
  if (b <= a) return a;
  const float r = a + (b - a) * value();
  return r > b ? b : r;
}

Vec3 Random::unit_vector() {
  // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
  const float z = range(-1.0f, 1.0f);
  const float angle = range(0.0f, 2.0f * kPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace platform
