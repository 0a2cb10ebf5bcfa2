// The palette of combatant colours.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

/// The shared palette: entry k - 1 is the colour of the bot whose palette number is k.
class ColorsParent : public platform::Component {
  TILEFALL_COMPONENT(ColorsParent)
 public:
  /// The colours, by palette number - 1.
  std::vector<platform::Color> colors;

  /// The colour for palette number `value` (1 and up), or none when the palette has no such entry.
  std::optional<platform::Color> ColorOf(int value) const;

  void describe(platform::FieldVisitor& v) override;
};
