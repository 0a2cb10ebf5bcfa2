// The placement of an interface element inside its parent's rectangle.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::ui {

/// An axis-aligned rectangle in canvas units or screen pixels (x right, y up).
struct Rect {
  Vec2 min{}, max{};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// Anchors, pivot, size and anchored position of an element, as fractions of the parent's
/// rectangle. The object's local scale scales the element and its children about the pivot.
///
/// The element's rectangle: anchor corners at anchor_min and anchor_max of the parent, grown by
/// size_delta, with its pivot placed at the anchors' pivot point plus anchored_position.
class RectTransform : public Component {
  TILEFALL_COMPONENT(RectTransform)

 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size_delta{100, 100};
  Vec2 anchored_position{};

  /// Both anchors at one point of the parent (the usual fixed-size element).
  void set_anchor(Vec2 a) { anchor_min = anchor_max = a; }
  /// Stretches over the whole parent with no margin.
  void stretch() { anchor_min = {0, 0}; anchor_max = {1, 1}; size_delta = {0, 0}; anchored_position = {}; }

  /// The element's rectangle in its parent's coordinates, given the parent's rectangle.
  Rect local_rect(const Rect& parent) const;

  void describe(FieldVisitor& v) override;
};

}  // namespace platform::ui
