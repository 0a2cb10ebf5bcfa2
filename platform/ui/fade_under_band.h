// A world-space panel that steps out of the way of a row of the screen-space interface.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace platform::ui {

/// On a world-space canvas: the panel fades out as it rises into the band of the screen that
/// `band`'s elements are laid out in (from the lowest bottom edge among them up to the top of the
/// screen, across its whole width), so that nothing it shows mixes with theirs. The UiSystem works
/// the fade out at every layout from where the elements were placed; elements hidden, gone or not
/// laid out make no band.
class FadeUnderBand : public Component {
  TILEFALL_COMPONENT(FadeUnderBand)
 public:
  /// The screen-space elements whose rows the panel keeps clear of.
  std::vector<Handle<GameObject>> band;
  /// How far into the band the panel's top edge has gone, as a share of the panel's own height on
  /// screen, when it is gone altogether (it starts to fade as its top edge reaches the band).
  float depth = 0.5f;
  /// The panel's opacity in the last layout, 1 outside the band, 0 when gone (written by the UiSystem).
  float alpha = 1;

  void describe(FieldVisitor& v) override;

  /// The opacity of a panel whose top edge on screen is at `top` and that is `height` pixels tall,
  /// under a band whose lower edge is at `band_bottom` (y up).
  float opacity(float top, float height, float band_bottom) const;
};

}  // namespace platform::ui
