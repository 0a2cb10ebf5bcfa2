// The root of an interface: screen-space over the 3D scene, or a panel placed in the scene.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::ui {

/// Marks an object as the root of an interface tree; its RectTransform children are laid out
/// inside it. A screen-space canvas covers the screen in reference units (1080 by 1920 by default,
/// scaled to the window, inside the screen's safe area); a world-space canvas is a flat panel in the scene whose RectTransform
/// size is in canvas units and whose object's transform places it (one unit = one world unit
/// times the object's scale), seen through the world-to-screen function of the UiSystem.
class Canvas : public Component {
  TILEFALL_COMPONENT(Canvas)

 public:
  bool world_space = false;
  Vec2 reference_resolution{1080, 1920};
  /// 0 scales by the width, 1 by the height, between them a geometric blend.
  float match_width_or_height = 0.5f;
  /// Scales so that the whole reference area fits on the screen, whatever its shape (by the width
  /// on a tall phone, by the height on a tablet); match_width_or_height is then not read.
  bool fit_reference = false;
  /// Higher orders draw over lower ones (screen-space canvases always over world-space ones;
  /// world-space panels of one order far to near).
  int sort_order = 0;

  /// Screen pixels per canvas unit for a screen of this size.
  float scale_factor(Vec2 screen) const;

  void describe(FieldVisitor& v) override;
};

}  // namespace platform::ui
