// The battle scene's pickups: the game's table of kinds in the scene's colours and icons.
#pragma once

#include <memory>

#include "arena/pickup_table.h"
#include "scenes/sample_scene_values.h"

namespace scenes {

/// The pickup table the battle scene's boxes draw from: the game's kinds, each in its box colour
/// and with the slot icon of `values`; the icon painter draws the icons from the same rows.
std::shared_ptr<const PickupTable> SamplePickups(const SampleSceneValues& values);

}  // namespace scenes
