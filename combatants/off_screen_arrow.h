// The arrow widget of the off-screen indicator: a tapering run of squares towards its tip.
#pragma once

#include "platform/core/math.h"
#include "platform/ui/graphic.h"

/// Draws an arrow pointing along `direction` inside its rectangle, in its colour.
class OffScreenArrow : public platform::ui::Graphic {
  TILEFALL_COMPONENT(OffScreenArrow)
 public:
  /// Which way the arrow points on screen (y up); need not be unit length.
  platform::Vec2 direction{0, 1};

  void paint(platform::ui::Painter& painter, const platform::ui::Rect& screen, float pixels_per_unit) override;
  void describe(platform::FieldVisitor& v) override;
};
