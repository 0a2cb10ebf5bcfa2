// The menu scene "Main".
#pragma once

namespace platform { class World; }

namespace scenes {

/// Builds the menu: the profile, the sound manager, the camera, the menu's interface and its
/// characters (BuildMenu), and its ads (BuildAds).
void BuildMainScene(platform::World& world);

}  // namespace scenes
