// A marker under a falling object: a light shaft down to where it comes to rest and a mark there.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class GameObject;
}

namespace platform::render {

/// While its object is higher than `rest_height` (by more than `margin`), shows `shaft`, stood
/// upright and stretched from `ground_height` up to the object, and `mark`, lying unturned on the
/// ground under it; once the object is down, hides both. Both are usually the object's children,
/// so they go with it; either may be left out.
class Beacon : public Component {
  TILEFALL_COMPONENT(Beacon)
 public:
  /// A mesh 2 units tall about its middle, such as the unit cylinder; its width is left as it is.
  Handle<GameObject> shaft;
  /// A flat mark, such as a thin cylinder, put on the ground under the object.
  Handle<GameObject> mark;
  /// World height of the ground the object comes down on, where the shaft starts and the mark lies.
  float ground_height = 0;
  /// World height of the object's origin when it rests on that ground.
  float rest_height = 0.5f;
  /// How much higher than `rest_height` the object must be for the beacon to show, so that a body
  /// settling on the ground does not flicker it.
  float margin = 0.05f;

  /// Whether the object is above its rest height now: the shaft and the mark show.
  bool lit() const;

  void describe(FieldVisitor& v) override;

 protected:
  void on_shown() override;
  void on_frame() override;

 private:
  void update();
  void place_shaft(GameObject& o) const;
  void place_mark(GameObject& o) const;
};

}  // namespace platform::render
