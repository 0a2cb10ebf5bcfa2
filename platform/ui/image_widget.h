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
  /// A veil on a screen-space canvas: each of its sides that lies on the safe area's edge is drawn
  /// on to the screen's edge, so that a notch's strip and rounded corners are dimmed too. Its
  /// place in the layout, and what it takes of the pointer, stay inside the safe area.
  bool to_screen_edges = false;

  void paint(Painter& painter, const Rect& screen, float pixels_per_unit) override;
  void describe(FieldVisitor& v) override;
};

}  // namespace platform::ui
