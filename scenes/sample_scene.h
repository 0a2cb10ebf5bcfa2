// The battle scene "SampleScene".
#pragma once

namespace platform { class World; }

namespace scenes {

/// Builds the battle: state, floor, player, seven bots and the interface.
void BuildSampleScene(platform::World& world);

}  // namespace scenes
