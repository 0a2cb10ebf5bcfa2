// A bar that shows a value from 0 to 1 by stretching its fill image.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

/// Shows `value` (0..1) by setting the fill rectangle's right anchor to the value. Values outside
/// 0..1 (and NaN, read as 0) are clamped, so a health above the bar's maximum shows a full bar.
class Slider : public Component {
  TILEFALL_COMPONENT(Slider)

 public:
  /// The fill image's rectangle (stretched from the left edge to the value).
  Handle<RectTransform> fill;

  float value() const { return value_; }
  void set_value(float v);

  void describe(FieldVisitor& v) override;

 protected:
  void on_frame() override { apply(); }

 private:
  void apply();
  float value_ = 1;
};

}  // namespace platform::ui
