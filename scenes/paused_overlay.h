// The sign over the game while it is paused (the app in the background, or the window without
// focus), so that a stopped battle does not look frozen.
#pragma once

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace scenes {

/// The overlay's object name.
inline constexpr const char* kPausedOverlayName = "PausedOverlay";

/// Builds the overlay over every other interface: a dim veil with "Paused" in the middle. It
/// survives scene loads; `HidePausedOverlay` takes it away again.
platform::GameObject& ShowPausedOverlay(platform::World& world);
/// Takes the overlay away, if it is there.
void HidePausedOverlay(platform::World& world);

}  // namespace scenes
