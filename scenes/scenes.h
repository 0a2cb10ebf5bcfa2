// The game's two scenes: the menu "Main" and the battle "SampleScene".
#pragma once

namespace platform { class World; }

namespace scenes {

/// Registers "Main" and "SampleScene" with the world; nothing is loaded.
void RegisterScenes(platform::World& world);

}  // namespace scenes
