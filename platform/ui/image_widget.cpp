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
  v.field("sprite", sprite);
  v.field("color", color);
  v.field("raycast_target", raycast_target);
}

}  // namespace platform::ui
