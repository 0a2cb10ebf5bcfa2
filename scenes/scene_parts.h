// Small builders the scenes share: the profile, the camera and light, particle bursts, interface
// pieces.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/template.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform
namespace platform::render {
class Animator;
enum class MeshKind;
}  // namespace platform::render
namespace platform::ui {
class RectTransform;
class Text;
}  // namespace platform::ui

namespace scenes {

struct BurstValues;
struct ViewValues;

/// The persistent profile object, with one nickname slot per bot.
platform::GameObject& BuildProfile(platform::World& world, int nickname_slots);
/// Adds an animation controller that plays the game's motions under the game's names: the flags
/// "_Run" and "_Idle", the triggers "_Fall", "_Dance", "_One" and "KillAnim".
platform::render::Animator& AddGameAnimator(platform::GameObject& object);
/// A mesh of `kind` in `color` under `parent`, at `at` and scaled by `scale` in the parent's units.
platform::GameObject& Part(platform::World& world, platform::GameObject& parent, const char* name,
                           platform::render::MeshKind kind, platform::Color color, platform::Vec3 at,
                           platform::Vec3 scale);
/// The main camera at `position`, turned by `euler`, and the sun, as `values` say.
platform::GameObject& BuildCameraAndLight(platform::World& world, platform::Vec3 position, platform::Vec3 euler,
                                          const ViewValues& values);
/// A template of the current scene load: a one-shot particle burst "name" in `color`, with the
/// inner burst as child 0 when the values ask for one.
platform::TemplateRef BurstTemplate(platform::World& world, const std::string& name, const BurstValues& values,
                                    platform::Color color);
/// An interface element under `parent`, anchored at `anchor` with `size` and an offset.
platform::ui::RectTransform& Element(platform::GameObject& object, platform::Vec2 anchor, platform::Vec2 size,
                                     platform::Vec2 offset = {});
/// A text label object under `parent`.
platform::ui::Text& Label(platform::World& world, platform::GameObject& parent, const std::string& name,
                          const std::string& text, platform::Vec2 anchor, platform::Vec2 size, float font_size,
                          platform::Vec2 offset = {});

}  // namespace scenes
