/*
 * Turns one-based palette numbers into zero-based entries.
 */
#include "arena/colors_parent.h"

#include "platform/core/fields.h"

std::optional<platform::Color> ColorsParent::ColorOf(int value) const {
  // With three colours, 3 reads colors[2], while 0 and 4 give none.
  if (value < 1 || value > static_cast<int>(colors.size())) return std::nullopt;
  return colors[static_cast<std::size_t>(value - 1)];
}

void ColorsParent::describe(platform::FieldVisitor& v) { TILEFALL_FIELD(v, colors); }
