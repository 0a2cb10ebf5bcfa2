/*
 * Maps layer names to indices by a linear search over a fixed table in which an empty string marks
 * a free slot.
 */
#include "platform/core/layers.h"

namespace platform {

LayerNames::LayerNames() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int LayerNames::find(std::string_view name) const {
  for (int i = 0; i < 32; ++i)
    if (!names_[i].empty() && names_[i] == name) return i;
  return -1;
}

int LayerNames::id(std::string_view name) {
  if (int found = find(name); found >= 0) return found;
  // New names start at index 8, so 3, 6 and 7 are not handed out here.
  for (int i = 8; i < 32; ++i)
    if (names_[i].empty()) {
      names_[i] = std::string(name);
      return i;
    }
  return -1;
}

const std::string& LayerNames::name(int layer) const {
  static const std::string none;
  return layer >= 0 && layer < 32 ? names_[layer] : none;
}

LayerMask LayerNames::mask(std::initializer_list<std::string_view> names) {
  // A name that gets no index is left out of the mask.
  LayerMask m;
  for (auto n : names)
    if (int i = id(n); i >= 0) m.bits |= 1u << i;
  return m;
}

}  // namespace platform
