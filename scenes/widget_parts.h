// The interface pieces every scene builds its screens from: backings, boxes, insets, captions,
// veils and buttons.
#pragma once

#include <string>

#include "battle/texts.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace platform {
class World;
}  // namespace platform
namespace platform::ui {
class Button;
class ImageWidget;
class RectTransform;
}  // namespace platform::ui

namespace scenes {

/// An image in `color` (and `sprite`) on `object` that never catches the pointer, so that presses
/// pass to the buttons and the joystick under it.
platform::ui::ImageWidget& Backing(platform::GameObject& object, platform::Color color, const std::string& sprite = {});
/// Places `object` over its parent's rectangle, `inset` in from every edge.
platform::ui::RectTransform& Inside(platform::GameObject& object, float inset);
/// A plain coloured rectangle under `parent`, anchored at `anchor` with `size` and `offset`;
/// `catches` says whether it stops the pointer.
platform::GameObject& Box(platform::World& world, platform::GameObject& parent, const std::string& name,
                          platform::Vec2 anchor, platform::Vec2 size, platform::Vec2 offset, platform::Color color,
                          bool catches = true);
/// A coloured rectangle over its parent's, `inset` in from every edge.
platform::GameObject& Inset(platform::World& world, platform::GameObject& parent, const std::string& name,
                            float inset, platform::Color color, bool catches = false);
/// A label object over the whole of `parent`, on one line.
platform::ui::Text& Caption(platform::World& world, platform::GameObject& parent, const std::string& name,
                            const std::string& text, float font_size, platform::Color ink);
/// Gives `label` the words `text` in its world's language; words that changed language may shrink
/// to fit their box, since a translation is seldom as long as the English it was fitted to.
void SayIn(platform::ui::TextGraphic& label, const std::string& text, float font_size);
/// A bold label of one line, plain or rich (`LabelType`), added to `object`, with `text` in the
/// world's language.
template <class LabelType = platform::ui::Text>
LabelType& Words(platform::GameObject& object, const std::string& text, float font_size, platform::Color ink) {
  auto& label = object.add<LabelType>();
  SayIn(label, text, font_size);
  label.font_size = font_size;
  label.bold = true;
  label.wrap = false;
  label.color = ink;
  return label;
}
/// A veil in `color` over the whole of `parent` and the screen's edges, shown or not.
platform::GameObject& Panel(platform::World& world, platform::GameObject& parent, const std::string& name,
                            platform::Color color, bool shown);
/// A yellow button with `text` under `parent`, anchored at `anchor` and `offset`.
platform::ui::Button& ButtonUnder(platform::World& world, platform::GameObject& parent, const std::string& name,
                                  const std::string& text, platform::Vec2 anchor, platform::Vec2 offset);

}  // namespace scenes
