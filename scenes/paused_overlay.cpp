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
  float fontSize = 150;
  platform::Color ink = platform::Color::white();
  platform::Color outline = platform::Color::rgb8(34, 40, 64);
  float outlineWidth = 7;
  int sortOrder = 1000;  // over every other interface
  // The sign's box: the word's width and a little, so that it stays inside the safe area of a
  // phone with rounded corners.
  platform::Vec2 signSize{720, 260};
};

}  // namespace

platform::GameObject& ShowPausedOverlay(platform::World& world) {
  if (platform::GameObject* shown = world.find(kPausedOverlayName, true); shown && !shown->destroying()) return *shown;
  const PausedOverlayValues v;
  auto& root = world.create_object(kPausedOverlayName);
  root.keep_across_scenes();
  root.add<platform::ui::Canvas>().sort_order = v.sortOrder;
  root.add<platform::ui::RectTransform>().stretch();
  auto& veil = root.add<platform::ui::ImageWidget>();
  veil.color = v.veil;
  veil.to_screen_edges = true;  // the notch's strip and the rounded corners dim too
  auto& label = Label(world, root, "Label", v.text, {0.5f, 0.5f}, v.signSize, v.fontSize);
  label.color = v.ink;
  label.outline = v.outline;
  label.outline_width = v.outlineWidth;
  return root;
}

void HidePausedOverlay(platform::World& world) {
  if (platform::GameObject* shown = world.find(kPausedOverlayName, true)) world.destroy(shown);
}

}  // namespace scenes
