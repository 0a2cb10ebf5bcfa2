// The sign over the game while it is paused (the app in the background, the window without focus,
// the player's own pause), so that a stopped battle does not look frozen and says how to go on.
#pragma once

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace scenes {

/// The overlay's object name.
inline constexpr const char* kPausedOverlayName = "PausedOverlay";

/// Builds the overlay over every other interface: a dim veil, with "Paused" and "Tap to continue"
/// near the top, under the battle's pills and clear of the player. It survives scene loads;
/// `HidePausedOverlay` takes it away again.
platform::GameObject& ShowPausedOverlay(platform::World& world);
/// Takes the overlay away, if it is there.
void HidePausedOverlay(platform::World& world);

}  // namespace scenes
