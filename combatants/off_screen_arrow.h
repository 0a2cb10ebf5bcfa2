// The arrow widget of the off-screen indicator: a clean arrow, head and shaft, outlined in dark.
#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/ui/graphic.h"

/// Draws an arrow pointing along `direction` inside its rectangle, in its colour with a dark rim.
/// The arrow is drawn once into an image of its own, smooth-edged at the size it is shown and
/// turned to its direction, and drawn again only when the direction, colour or size changes.
class OffScreenArrow : public platform::ui::Graphic {
  TILEFALL_COMPONENT(OffScreenArrow)
 public:
  /// Which way the arrow points on screen (y up); need not be unit length.
  platform::Vec2 direction{0, 1};

  void paint(platform::ui::Painter& painter, const platform::ui::Rect& screen, float pixels_per_unit) override;
  void describe(platform::FieldVisitor& v) override;

  /// The arrow's coverage at a point of its square (each coordinate -0.5 to 0.5, y up), pointing
  /// up: below 0 inside, the distance to the outline in the square's units.
  static float Shape(platform::Vec2 p);

 protected:
  /// Gives the arrow's image back (its slot in the bank stays, empty).
  void on_destroyed() override;

 private:
  int texture_ = -1;
  int drawn_size_ = 0;
  float drawn_angle_ = 1e9f;
  platform::Color drawn_color_{0, 0, 0, 0};
};
