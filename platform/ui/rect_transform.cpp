/*
 * Computes an element's rectangle from its parent's, in the parent's coordinates; the object's
 * scale plays no part here.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/fields.h"

namespace platform::ui {

Rect RectTransform::local_rect(const Rect& parent) const {
  const Vec2 psize = parent.size();
  const Vec2 amin{parent.min.x + psize.x * anchor_min.x, parent.min.y + psize.y * anchor_min.y};
  const Vec2 amax{parent.min.x + psize.x * anchor_max.x, parent.min.y + psize.y * anchor_max.y};
  // With both anchors at one point the span is zero and size_delta is the whole size; with anchors
  // at 0 and 1, a delta of -20 gives the parent's size less 20.
  const Vec2 size{amax.x - amin.x + size_delta.x, amax.y - amin.y + size_delta.y};
  const Vec2 pivot_at{amin.x + (amax.x - amin.x) * pivot.x + anchored_position.x,
                      amin.y + (amax.y - amin.y) * pivot.y + anchored_position.y};
  Rect r;
  // For a parent from (0, 0) to (1000, 500), default anchors, pivot and size, and an anchored
  // position of (10, 0), pivot_at is (510, 250) and the rectangle runs from (460, 200) to (560,
  // 300).
  r.min = {pivot_at.x - size.x * pivot.x, pivot_at.y - size.y * pivot.y};
  r.max = {r.min.x + size.x, r.min.y + size.y};
  return r;
}

void RectTransform::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, anchor_min);
  TILEFALL_FIELD(v, anchor_max);
  TILEFALL_FIELD(v, pivot);
  TILEFALL_FIELD(v, size_delta);
  TILEFALL_FIELD(v, anchored_position);
}

}  // namespace platform::ui
