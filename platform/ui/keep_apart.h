// World-space panels that make way for each other on screen, so that what each one shows stays
// readable in a crowd.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform::ui {

/// On a world-space canvas: at every layout the UiSystem places the panels that carry one so that
/// none covers another. Panels are placed by `rank` (highest first) and, within a rank, nearest the
/// eye first; each keeps its place when it can and otherwise moves on screen, by the least that
/// clears every panel placed before it and every area those keep clear: up by at most `max_lift`
/// of its own height and to either side by at most `max_side` of its width. A panel that cannot
/// clear them within that fades to `covered_alpha` instead. A move through free room eases in over
/// frames, so that panels glide rather than jump as the crowd moves; one whose way would pass over
/// a panel already placed (or an area kept clear) is made at once, since nothing under it would
/// read meanwhile.
class KeepApart : public Component {
  TILEFALL_COMPONENT(KeepApart)
 public:
  /// Panels of a higher rank keep their place; those of a lower one make way for them.
  int rank = 0;
  /// The elements whose rectangles are what the panel shows; the whole panel when empty.
  std::vector<Handle<GameObject>> footprint;
  /// Places in the world whose surroundings, `clear_radius` world units round each (lying flat),
  /// panels of a lower rank keep clear of too.
  std::vector<Handle<Transform>> clear_of;
  float clear_radius = 1;
  /// The most a panel rises, in its own heights on screen.
  float max_lift = 2.5f;
  /// The most a panel moves to either side, in its own widths on screen.
  float max_side = 0.75f;
  /// The room left between panels, in the panel's own heights.
  float gap = 0.05f;
  /// The opacity of a panel that cannot make way.
  float covered_alpha = 0.25f;
  /// How quickly the rise follows where the panel should be, per second.
  float ease_rate = 14;

  /// Screen pixels the panel is moved by in the last layout, x to the right and y up (written by
  /// the UiSystem).
  Vec2 shift{0, 0};
  /// Where the panel should be moved to, from the last layout (written by the UiSystem).
  Vec2 target_shift{0, 0};
  /// The panel's opacity from the last layout, 1 when nothing covers it (written by the UiSystem).
  float alpha = 1;

  void describe(FieldVisitor& v) override;

  /// Moves `shift` towards `target_shift` over `dt` seconds; called by the UiSystem every frame.
  void ease(float dt);
  /// Whether a layout has placed it since it was shown.
  bool placed() const { return placed_; }
  /// Called by the UiSystem when it places the panel: the first placing starts it where it should be.
  void place(Vec2 target);

 protected:
  void on_shown() override { placed_ = false; }

 private:
  bool placed_ = false;
};

}  // namespace platform::ui
