// What a widget draws with: quads into the frame's draw list, text through the text engine.
#pragma once

#include <string_view>

#include "platform/core/image.h"
#include "platform/core/ui_draw.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

class TextEngine;
class SpriteLibrary;

class Painter {
 public:
  Painter(UiDrawList& list, TextEngine& text, SpriteLibrary& sprites, TextureBank& bank)
      : list_(list), text_(text), sprites_(sprites), bank_(bank) {}

  /// One quad; nothing for an empty rectangle or a fully transparent colour.
  void quad(const Rect& r, Color c, int texture = -1, Vec2 uv_min = {0, 0}, Vec2 uv_max = {1, 1}) {
    c.a *= opacity_;
    if (r.max.x <= r.min.x || r.max.y <= r.min.y || c.a <= 0) return;
    list_.quads.push_back({r.min, r.max, uv_min, uv_max, c, texture});
  }
  /// Scales the alpha of every quad from now on (the element being drawn is faded); 1 leaves it.
  void set_opacity(float opacity) { opacity_ = clamp01(opacity); }
  TextEngine& text() { return text_; }
  SpriteLibrary& sprites() { return sprites_; }
  TextureBank& bank() { return bank_; }
  UiDrawList& list() { return list_; }

 private:
  UiDrawList& list_;
  TextEngine& text_;
  SpriteLibrary& sprites_;
  TextureBank& bank_;
  float opacity_ = 1;
};

}  // namespace platform::ui
