// The menu scene "Main".
#pragma once

namespace platform { class World; }

namespace scenes {

/// Builds the menu: the profile, the player's name and the start button.
void BuildMainScene(platform::World& world);

}  // namespace scenes
