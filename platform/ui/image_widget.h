// An image: a sprite by name (or a plain colour) tinted by a colour.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace platform::ui {

/// Draws the sprite `sprite` stretched over its rectangle, multiplied by `color`. An empty sprite
/// name draws a solid colour; a sprite that cannot be found draws the neutral placeholder.
class ImageWidget : public Graphic {
  TILEFALL_COMPONENT(ImageWidget)

 public:
  std::string sprite;

  void paint(Painter& painter, const Rect& screen, float pixels_per_unit) override;
  void describe(FieldVisitor& v) override;
};

}  // namespace platform::ui
