#include "scenes/widget_parts.h"

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "scenes/scene_parts.h"

namespace scenes {

using platform::Color;
using platform::GameObject;
using platform::Vec2;
namespace ui = platform::ui;

namespace {
// How far a translated label may shrink to stay in the box its English was fitted to.
constexpr float kTranslatedLeastSize = 0.6f;
}  // namespace

void SayIn(ui::TextGraphic& label, const std::string& text, float font_size) {
  label.text = Texts::Of(label.object().world()).Say(text);
  if (label.text != text && !label.shrink_to_fit) {
    label.shrink_to_fit = true;
    label.min_font_size = kTranslatedLeastSize * font_size;
  }
}

ui::ImageWidget& Backing(GameObject& object, Color color, const std::string& sprite) {
  auto& image = object.add<ui::ImageWidget>();
  image.color = color;
  image.sprite = sprite;
  image.raycast_target = false;
  return image;
}

ui::RectTransform& Inside(GameObject& object, float inset) {
  auto& rect = object.add<ui::RectTransform>();
  rect.stretch();
  rect.size_delta = {-2 * inset, -2 * inset};
  return rect;
}

GameObject& Box(platform::World& world, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size,
                Vec2 offset, Color color, bool catches) {
  auto& o = world.create_object(name, &parent);
  Element(o, anchor, size, offset);
  auto& image = o.add<ui::ImageWidget>();
  image.color = color;
  image.raycast_target = catches;
  return o;
}

GameObject& Inset(platform::World& world, GameObject& parent, const std::string& name, float inset, Color color,
                  bool catches) {
  auto& o = world.create_object(name, &parent);
  Inside(o, inset);
  auto& image = o.add<ui::ImageWidget>();
  image.color = color;
  image.raycast_target = catches;
  return o;
}

ui::Text& Caption(platform::World& world, GameObject& parent, const std::string& name, const std::string& text,
                  float font_size, Color ink) {
  auto& label = Label(world, parent, name, text, {0.5f, 0.5f}, {0, 0}, font_size);
  label.object().get<ui::RectTransform>()->stretch();
  label.color = ink;
  label.wrap = false;
  return label;
}

GameObject& Panel(platform::World& world, GameObject& parent, const std::string& name, Color color, bool shown) {
  auto& o = world.create_object(name, &parent);
  o.add<ui::RectTransform>().stretch();
  auto& img = o.add<ui::ImageWidget>();
  img.color = color;
  img.raycast_target = false;
  img.to_screen_edges = true;  // a veil over the battle dims a notch's strip too
  o.set_shown(shown);
  return o;
}

ui::Button& ButtonUnder(platform::World& world, GameObject& parent, const std::string& name, const std::string& text,
                        Vec2 anchor, Vec2 offset) {
  auto& o = world.create_object(name, &parent);
  Element(o, anchor, {420, 130}, offset);
  o.add<ui::ImageWidget>().color = Color::rgb8(255, 196, 0);
  auto& button = o.add<ui::Button>();
  Label(world, o, "Label", text, {0.5f, 0.5f}, {420, 130}, 54).color = Color::rgb8(40, 30, 10);
  return button;
}

}  // namespace scenes
