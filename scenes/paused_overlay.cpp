#include "scenes/paused_overlay.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

struct PausedOverlayValues {
  platform::Color veil{0.05f, 0.06f, 0.12f, 0.55f};
  std::string text = "Paused";
  std::string hint = "Tap to continue";
  float fontSize = 150;
  float hintFontSize = 64;
  platform::Color ink = platform::Color::white();
  platform::Color outline = platform::Color::rgb8(34, 40, 64);
  float outlineWidth = 7;
  float hintOutlineWidth = 5;
  int sortOrder = 1000;  // over every other interface
  // The sign's box: the word's width and a little, so that it stays inside the safe area of a
  // phone with rounded corners.
  platform::Vec2 signSize{720, 210};
  platform::Vec2 hintSize{900, 90};
  // From the top of the reference screen, as the battle lays out its pills (their lowest edge is
  // 106 down): the word just under them, the hint under the word, both well above the middle of
  // the floor where the player and whoever it fights stand.
  float signTop = 120;
  float hintGap = 0;
};

}  // namespace

platform::GameObject& ShowPausedOverlay(platform::World& world) {
  if (platform::GameObject* shown = world.find(kPausedOverlayName, true); shown && !shown->destroying()) return *shown;
  const PausedOverlayValues v;
  auto& root = world.create_object(kPausedOverlayName);
  root.keep_across_scenes();
  // Laid out as the battle's interface is, so that the sign sits under its pills on every screen.
  auto& canvas = root.add<platform::ui::Canvas>();
  canvas.sort_order = v.sortOrder;
  canvas.fit_reference = true;
  root.add<platform::ui::RectTransform>().stretch();
  auto& veil = root.add<platform::ui::ImageWidget>();
  veil.color = v.veil;
  veil.to_screen_edges = true;  // the notch's strip and the rounded corners dim too
  auto& label = Label(world, root, "Label", v.text, {0.5f, 1}, v.signSize, v.fontSize,
                      {0, -(v.signTop + 0.5f * v.signSize.y)});
  label.color = v.ink;
  label.outline = v.outline;
  label.outline_width = v.outlineWidth;
  const float hintMiddle = v.signTop + v.signSize.y + v.hintGap + 0.5f * v.hintSize.y;
  auto& hint = Label(world, root, "Hint", v.hint, {0.5f, 1}, v.hintSize, v.hintFontSize, {0, -hintMiddle});
  hint.color = v.ink;
  hint.outline = v.outline;
  hint.outline_width = v.hintOutlineWidth;
  return root;
}

void HidePausedOverlay(platform::World& world) {
  if (platform::GameObject* shown = world.find(kPausedOverlayName, true)) world.destroy(shown);
}

}  // namespace scenes
