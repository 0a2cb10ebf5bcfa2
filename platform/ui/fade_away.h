// An overlay that fades out and hides itself after it is shown.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform::ui {

class ImageWidget;

/// On an overlay object: each time it is shown, or its image is given a fresh opaque colour while
/// shown, the image's alpha eases from `peak_alpha` to nothing over `duration` seconds of game
/// time, and then the object hides itself.
class FadeAway : public Component {
  TILEFALL_COMPONENT(FadeAway)
 public:
  /// The image that fades; its colour's red, green and blue are left as they are set.
  Handle<ImageWidget> image;
  /// The alpha the image starts from.
  float peak_alpha = 0.45f;
  /// Seconds from full to gone.
  float duration = 0.3f;

  void describe(FieldVisitor& v) override;

 protected:
  void on_shown() override;
  void on_frame() override;

 private:
  float elapsed_ = 0;
  float written_alpha_ = -1;  // the alpha this component last wrote
};

}  // namespace platform::ui
