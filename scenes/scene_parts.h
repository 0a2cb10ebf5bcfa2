// Small builders shared by both scenes: the profile, the camera and light, interface pieces.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform
namespace platform::render {
class Animator;
}
namespace platform::ui {
class RectTransform;
class Text;
}  // namespace platform::ui

namespace scenes {

/// The persistent profile object, with one nickname slot per bot.
platform::GameObject& BuildProfile(platform::World& world, int nickname_slots);
/// The main camera and the sun.
/// Adds an animation controller that plays the game's motions under the game's names: the flags
/// "_Run" and "_Idle", the triggers "_Fall", "_Dance", "_One" and "KillAnim".
platform::render::Animator& AddGameAnimator(platform::GameObject& object);

platform::GameObject& BuildCameraAndLight(platform::World& world, platform::Vec3 position, platform::Vec3 euler);
/// An interface element under `parent`, anchored at `anchor` with `size` and an offset.
platform::ui::RectTransform& Element(platform::GameObject& object, platform::Vec2 anchor, platform::Vec2 size,
                                     platform::Vec2 offset = {});
/// A text label object under `parent`.
platform::ui::Text& Label(platform::World& world, platform::GameObject& parent, const std::string& name,
                          const std::string& text, platform::Vec2 anchor, platform::Vec2 size, float font_size,
                          platform::Vec2 offset = {});

}  // namespace scenes
