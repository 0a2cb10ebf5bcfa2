#include "scenes/sample_scene_pickups.h"

namespace scenes {

std::shared_ptr<const PickupTable> SamplePickups(const SampleSceneValues& values) {
  return PickupTable::WithLook({values.pickupLook.speedUpColor, values.pickupLook.multiShotColor,
                                values.pickupLook.hpUpColor},
                               values.overhead.itemSprite, values.pickupLook.words);
}

}  // namespace scenes
