#include "platform/ads/placeholder_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/text.h"
#include "platform/ui/text_engine.h"

namespace platform::ads {

namespace {
// The interface's reference screen is 1920 units tall; the placeholders scale with it.
constexpr float kReferenceHeight = 1920;

void label(ui::Painter& painter, const ui::Rect& where, Vec2 screen, std::string text, float size, Color color,
           bool bold) {
  // A screen 960 pixels tall gives 0.5 and one of 1920 gives 1. The floor keeps the scale above
  // zero when the screen has no height.
  const float ppu = std::max(1e-3f, screen.y / kReferenceHeight);
  const std::vector<ui::TextSpan> spans{ui::TextSpan{std::move(text), color, bold, 0}};
  const ui::TextLayout layout =
      ui::layout_text(painter.text(), spans, where, ppu, size, ui::HAlign::Center, ui::VAlign::Middle, true);
  for (const auto& g : layout.glyphs) {
    const ui::GlyphBox box = painter.text().glyph(g.cp, g.pixel_size, g.bold);
    if (box.texture < 0) continue;
    painter.quad({{g.pen.x + box.left, g.pen.y + box.bottom}, {g.pen.x + box.right, g.pen.y + box.top}}, g.color,
                 box.texture, box.uv_min, box.uv_max);
  }
}

ui::Rect inset(const ui::Rect& r, float by) { return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}}; }
}  // namespace

void paint_banner(ui::Painter& painter, const ui::Rect& banner, Vec2 screen) {
  // At least one pixel, so a low banner keeps its line: a height of 10 gives 0.4, which rounds to
  // 0 and is raised to 1; 100 gives 4.
  const float edge = std::max(1.0f, std::round(banner.size().y * 0.04f));
  painter.quad(banner, Color::rgb8(236, 233, 224));
  painter.quad({{banner.min.x, banner.max.y - edge}, banner.max}, Color::rgb8(120, 116, 108));
  // A badge on the left says what this is; the rest names the size, as a test banner does.
  const float h = banner.size().y;
  // Measured in banner heights: at 100 pixels the badge starts 20 from the left, is 90 wide and 50
  // tall, and the text begins at 130.
  const ui::Rect badge{{banner.min.x + h * 0.2f, banner.min.y + h * 0.25f}, {banner.min.x + h * 0.2f + h * 0.9f, banner.max.y - h * 0.25f}};
  painter.quad(badge, Color::rgb8(242, 178, 40));
  label(painter, badge, screen, "Ad", 30, Color::rgb8(40, 36, 30), true);
  const ui::Rect text{{badge.max.x + h * 0.2f, banner.min.y}, {banner.max.x - h * 0.2f, banner.max.y - edge}};
  label(painter, text, screen,
        "Test banner " + std::to_string(static_cast<int>(banner.size().x)) + " x " +
            std::to_string(static_cast<int>(banner.size().y)),
        34, Color::rgb8(70, 66, 60), false);
}

ui::Rect full_screen_close_mark(Vec2 screen) {
  // In the corner, where a real full-screen ad keeps its own.
  const float s = screen.y * 0.045f;
  return {{screen.x - s * 1.5f, screen.y - s * 1.5f}, {screen.x - s * 0.5f, screen.y - s * 0.5f}};
}

void paint_full_screen(ui::Painter& painter, Vec2 screen, std::string_view kind) {
  painter.quad({{0, 0}, screen}, Color(0.04f, 0.05f, 0.08f, 0.94f));
  Color accent = Color::rgb8(46, 160, 150);
  if (kind == "interstitial") accent = Color::rgb8(120, 90, 200);
  if (kind == "rewarded video") accent = Color::rgb8(230, 130, 40);

  const float w = screen.x * 0.82f, h = screen.y * 0.46f;
  const ui::Rect card{{(screen.x - w) * 0.5f, (screen.y - h) * 0.5f}, {(screen.x + w) * 0.5f, (screen.y + h) * 0.5f}};
  painter.quad(card, Color::rgb8(250, 248, 242));
  const float band = h * 0.3f;
  const ui::Rect top{{card.min.x, card.max.y - band}, card.max};
  painter.quad(top, accent);
  label(painter, inset(top, band * 0.1f), screen, "Test ad", 96, Color::white(), true);

  std::string name(kind);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  const ui::Rect middle{{card.min.x, card.min.y + h * 0.35f}, {card.max.x, top.min.y}};
  label(painter, inset(middle, h * 0.03f), screen, name + " from the simulated ad service", 52,
        Color::rgb8(40, 40, 48), false);
  const ui::Rect bottom{{card.min.x, card.min.y}, {card.max.x, card.min.y + h * 0.35f}};
  label(painter, inset(bottom, h * 0.04f), screen, "Tap anywhere or press Escape to close", 44,
        Color::rgb8(110, 110, 120), false);

  const ui::Rect close = full_screen_close_mark(screen);
  painter.quad(close, Color(1, 1, 1, 0.18f));
  label(painter, close, screen, "X", 48, Color::white(), true);
}

}  // namespace platform::ads
