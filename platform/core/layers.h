// Collision layers by name and masks of them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

/// A set of layers, one bit per layer index.
struct LayerMask {
  std::uint32_t bits = 0;
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static constexpr LayerMask all() { return {0xffffffffu}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

/// The names of the 32 layers. "Default" is layer 0; new names take the next free index.
class LayerNames {
 public:
  LayerNames();
  /// The index of a named layer, adding the name if it is new; -1 when all 32 are taken.
  int id(std::string_view name);
  /// The index of a named layer, or -1 when there is no such name.
  int find(std::string_view name) const;
  /// The name of a layer index, or "" for an unnamed one.
  const std::string& name(int layer) const;
  /// A mask of the named layers, adding names that are new.
  LayerMask mask(std::initializer_list<std::string_view> names);

 private:
  std::array<std::string, 32> names_;
};

}  // namespace platform
