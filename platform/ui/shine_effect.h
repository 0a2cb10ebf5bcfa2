// A bright band that sweeps across an element as its effect factor goes from 0 to 1.
#pragma once

#include "platform/ui/graphic.h"

namespace platform::ui {

/// Draws a soft white band over its rectangle; `effect_factor` (0..1) moves it from just off the
/// left edge to just off the right edge, so 0 and 1 show nothing.
class ShineEffect : public Graphic {
  TILEFALL_COMPONENT(ShineEffect)

 public:
  /// Fraction of the band's sweep; values outside 0..1 are clamped when set.
  float effect_factor() const { return factor_; }
  void set_effect_factor(float f);
  /// Band width as a fraction of the element's width.
  float width = 0.25f;

  ShineEffect() {
    raycast_target = false;
    color = Color{1, 1, 1, 0.55f};
  }
  void paint(Painter& painter, const Rect& screen, float pixels_per_unit) override;
  void describe(FieldVisitor& v) override;

 private:
  float factor_ = 0;
};

}  // namespace platform::ui
