/*
 * Draws one quad over the rectangle it is given, with the texture that the painter's sprite
 * library returns for the name; to_screen_edges is only published here, not read by paint().
 */
#include "platform/ui/image_widget.h"

#include "platform/core/fields.h"
#include "platform/ui/painter.h"
#include "platform/ui/sprites.h"

namespace platform::ui {

void ImageWidget::paint(Painter& painter, const Rect& screen, float) {
  const Sprite s = painter.sprites().get(sprite);
  painter.quad(screen, color, s.texture);
}

void ImageWidget::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, sprite);
  TILEFALL_FIELD(v, color);
  TILEFALL_FIELD(v, raycast_target);
  TILEFALL_FIELD(v, to_screen_edges);
}

}  // namespace platform::ui
