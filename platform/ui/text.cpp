#include "platform/ui/text.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/fields.h"
#include "platform/ui/painter.h"
#include "platform/ui/text_engine.h"

namespace platform::ui {

namespace {
struct Item {
  char32_t cp;
  std::size_t span;
};

std::u32string decode(const std::string& s) {
  std::u32string out;
  std::string valid = utf8::replace_invalid(s);
  utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
  return out;
}

std::string encode(const std::u32string& s) {
  std::string out;
  utf8::utf32to8(s.begin(), s.end(), std::back_inserter(out));
  return out;
}

std::size_t char_total(const std::vector<TextSpan>& spans) {
  std::size_t n = 0;
  for (const auto& sp : spans) n += decode(sp.text).size();
  return n;
}

// The runs at `size` instead of `base` (sizes the markup set scale alike), and when `kept` is not
// SIZE_MAX only their first `kept` characters followed by an ellipsis.
std::vector<TextSpan> shown_spans(const std::vector<TextSpan>& spans, float base, float size, std::size_t kept) {
  std::vector<TextSpan> out = spans;
  const float k = base > 0 ? size / base : 1.0f;
  for (auto& sp : out)
    if (sp.size > 0) sp.size *= k;
  if (kept == SIZE_MAX) return out;
  std::size_t left = kept;
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::u32string cps = decode(out[i].text);
    if (cps.size() < left) {
      left -= cps.size();
      continue;
    }
    cps.resize(left);
    // Spaces before the ellipsis would read as a gap in the name.
    while (!cps.empty() && cps.back() == U' ') cps.pop_back();
    out[i].text = encode(cps) + "\u2026";
    out.resize(i + 1);
    return out;
  }
  return out;
}
}  // namespace

TextLayout layout_text(TextEngine& engine, const std::vector<TextSpan>& spans, const Rect& screen,
                       float pixels_per_unit, float font_size, HAlign h, VAlign v, bool wrap) {
  TextLayout out;
  const float base_px = font_size * pixels_per_unit;
  auto px_of = [&](std::size_t s) { return spans[s].size > 0 ? spans[s].size * pixels_per_unit : base_px; };

  std::vector<Item> items;
  for (std::size_t s = 0; s < spans.size(); ++s)
    for (char32_t cp : decode(spans[s].text)) items.push_back({cp, s});

  // Break into lines of item indices.
  struct Line { std::size_t begin, end; float width; };
  std::vector<Line> lines;
  const float max_w = screen.max.x - screen.min.x;
  std::size_t begin = 0, last_space = SIZE_MAX;
  float width = 0, width_at_space = 0;
  char32_t prev = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.cp == U'\n') {
      lines.push_back({begin, i, width});
      begin = i + 1; width = 0; last_space = SIZE_MAX; prev = 0;
      continue;
    }
    const float px = px_of(it.span);
    const float adv = engine.glyph(it.cp, px, spans[it.span].bold).advance + engine.kerning(prev, it.cp, px, spans[it.span].bold);
    if (wrap && width + adv > max_w + 0.01f && last_space != SIZE_MAX && it.cp != U' ') {
      lines.push_back({begin, last_space, width_at_space});
      begin = last_space + 1;
      last_space = SIZE_MAX;
      // Re-measure what moved to the new line.
      width = 0; prev = 0;
      for (std::size_t j = begin; j <= i; ++j) {
        const float pj = px_of(items[j].span);
        width += engine.glyph(items[j].cp, pj, spans[items[j].span].bold).advance;
      }
      prev = it.cp;
      continue;
    }
    if (it.cp == U' ') { last_space = i; width_at_space = width; }
    width += adv;
    prev = it.cp;
  }
  lines.push_back({begin, items.size(), width});

  std::vector<float> heights, ascents;
  for (auto& l : lines) {
    float lh = engine.line_height(base_px, false), as = engine.ascent(base_px, false);
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const float px = px_of(items[i].span);
      lh = std::max(lh, engine.line_height(px, spans[items[i].span].bold));
      as = std::max(as, engine.ascent(px, spans[items[i].span].bold));
    }
    heights.push_back(lh);
    ascents.push_back(as);
    out.height += lh;
    out.line_widths.push_back(l.width);
  }

  float top = screen.max.y;
  if (v == VAlign::Middle) top = screen.center().y + out.height * 0.5f;
  else if (v == VAlign::Bottom) top = screen.min.y + out.height;

  bool any = false;
  const auto cover = [&](float x0, float y0, float x1, float y1) {
    if (!any) out.bounds = {{x0, y0}, {x1, y1}};
    out.bounds.min = {std::min(out.bounds.min.x, x0), std::min(out.bounds.min.y, y0)};
    out.bounds.max = {std::max(out.bounds.max.x, x1), std::max(out.bounds.max.y, y1)};
    any = true;
  };
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = screen.min.x;
    if (h == HAlign::Center) x = screen.center().x - l.width * 0.5f;
    else if (h == HAlign::Right) x = screen.max.x - l.width;
    const float baseline = top - ascents[li];
    const float bottom = top - heights[li];
    prev = 0;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const auto& sp = spans[items[i].span];
      const float px = px_of(items[i].span);
      x += engine.kerning(prev, items[i].cp, px, sp.bold);
      out.glyphs.push_back({items[i].cp, {x, baseline}, px, sp.bold, sp.color});
      const GlyphBox box = engine.glyph(items[i].cp, px, sp.bold);
      // A glyph's bitmap may reach past its advance (the right leg of a W) or past its line.
      cover(x + std::min(0.0f, box.left), std::min(bottom, baseline + box.bottom), x + std::max(box.advance, box.right),
            std::max(top, baseline + box.top));
      x += box.advance;
      prev = items[i].cp;
    }
    out.end_pen = {x, baseline};
    out.end_bottom = bottom;
    out.end_top = top;
    top -= heights[li];
  }
  if (!any) out.bounds = {{out.end_pen.x, out.end_bottom}, {out.end_pen.x, out.end_bottom}};
  return out;
}

std::string TextGraphic::shown_text() const {
  std::string s;
  for (auto& sp : spans()) s += sp.text;
  return s;
}

void TextGraphic::fit_layout(TextEngine& engine, const std::vector<TextSpan>& spans, const Rect& screen, float ppu) {
  const float rim = std::max(0.0f, outline_width) * ppu;
  const float caret = std::max(0.0f, caret_width) * ppu;
  // The text is placed as if the caret's room were not there, so that text and caret fit together.
  Rect area = screen;
  area.max.x = std::max(area.min.x, area.max.x - caret);
  const Vec2 room{screen.size().x - 2 * rim - caret, screen.size().y - 2 * rim};
  // Half a pixel of slack: a text that fits exactly is not cut for a rounding error.
  constexpr float kSlack = 0.5f;
  const auto fits = [&](const TextLayout& l) {
    if (l.glyphs.empty()) return true;
    return l.bounds.min.x - rim >= screen.min.x - kSlack && l.bounds.max.x + rim + caret <= screen.max.x + kSlack &&
           l.bounds.min.y - rim >= screen.min.y - kSlack && l.bounds.max.y + rim <= screen.max.y + kSlack;
  };
  float size = font_size;
  std::size_t kept = SIZE_MAX;
  const auto try_at = [&](float s, std::size_t k) {
    size = s;
    kept = k;
    layout_ = layout_text(engine, shown_spans(spans, font_size, s, k), area, ppu, s, h_align, v_align, wrap);
    return fits(layout_);
  };
  const float least = min_font_size > 0 ? std::min(min_font_size, font_size) : font_size;
  // The same text in a box of the same size in canvas units (a panel in the world seen nearer or
  // farther): the last fit is tried first.
  const Vec2 units = ppu > 0 ? Vec2{screen.size().x / ppu, screen.size().y / ppu} : screen.size();
  const bool same = fitted_.font_size > 0 && fitted_.text == text && std::abs(fitted_.units.x - units.x) < 0.5f &&
                    std::abs(fitted_.units.y - units.y) < 0.5f;
  const bool done = [&] {
    if (same && fitted_.font_size <= font_size && try_at(fitted_.font_size, fitted_.kept)) return true;
    if (try_at(font_size, SIZE_MAX)) return true;
    // Smaller, in proportion to how far the text runs over, until it fits or reaches the least size.
    for (int step = 0; step < 8 && size > least; ++step) {
      const Vec2 need = layout_.bounds.size();
      float k = 1;
      if (need.x > 0) k = std::min(k, room.x / need.x);
      if (need.y > 0) k = std::min(k, room.y / need.y);
      float next = std::max(least, size * std::min(k * 0.99f, 0.97f));
      if (try_at(next, SIZE_MAX)) return true;
    }
    return false;
  }();
  if (!done) {
    // At the least size: the most characters that fit before an ellipsis.
    if (!try_at(least, SIZE_MAX)) {
      std::size_t lo = 0, hi = char_total(spans), best = 0;
      while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (try_at(least, mid)) {
          best = mid;
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      try_at(least, best);
    }
  }
  fitted_ = {size, kept, text, units};
  drawn_text_.clear();
  for (const auto& sp : shown_spans(spans, font_size, size, kept)) drawn_text_ += sp.text;
  drawn_font_size_ = size;
}

void TextGraphic::paint(Painter& painter, const Rect& screen, float ppu) {
  // A label is drawn every frame, but laid out again only when something it is made from changed.
  LaidOut now{text,          color,        font_size, ppu,     bold,           wrap,
              shrink_to_fit, min_font_size, caret_width, outline_width, h_align, v_align,
              screen.min,    screen.max,   &painter.text()};
  if (!has_layout_ || !(now == laid_out_)) {
    const std::vector<TextSpan> runs = spans();
    if (shrink_to_fit) {
      fit_layout(painter.text(), runs, screen, ppu);
    } else {
      Rect area = screen;
      area.max.x = std::max(area.min.x, area.max.x - std::max(0.0f, caret_width) * ppu);
      layout_ = layout_text(painter.text(), runs, area, ppu, font_size, h_align, v_align, wrap);
      drawn_text_ = shown_text();
      drawn_font_size_ = font_size;
    }
    laid_out_ = std::move(now);
    has_layout_ = true;
    ++layouts_;
  }
  const TextLayout& layout = layout_;
  const std::size_t first_quad = painter.list().quads.size();
  if (selected && !layout.glyphs.empty()) painter.quad(layout.bounds, selection_color);
  const float rim = outline_width * ppu;
  if (outline.a > 0 && rim > 0) {
    // The glyphs in the rim's colour, shifted round a circle, under the glyphs themselves.
    constexpr float kAround[8][2] = {{1, 0}, {0.71f, 0.71f}, {0, 1}, {-0.71f, 0.71f},
                                     {-1, 0}, {-0.71f, -0.71f}, {0, -1}, {0.71f, -0.71f}};
    for (const auto& g : layout.glyphs) {
      const GlyphBox box = painter.text().glyph(g.cp, g.pixel_size, g.bold);
      if (box.texture < 0) continue;
      const Color c{outline.r, outline.g, outline.b, outline.a * g.color.a};
      for (const auto& d : kAround) {
        const Vec2 at{g.pen.x + d[0] * rim, g.pen.y + d[1] * rim};
        painter.quad({{at.x + box.left, at.y + box.bottom}, {at.x + box.right, at.y + box.top}}, c, box.texture,
                     box.uv_min, box.uv_max);
      }
    }
  }
  for (const auto& g : layout.glyphs) {
    const GlyphBox box = painter.text().glyph(g.cp, g.pixel_size, g.bold);
    if (box.texture < 0) continue;
    const Color c = g.color;
    painter.quad({{g.pen.x + box.left, g.pen.y + box.bottom}, {g.pen.x + box.right, g.pen.y + box.top}}, c,
                 box.texture, box.uv_min, box.uv_max);
  }
  if (caret_shown && caret_width > 0)
    painter.quad({{layout.end_pen.x, layout.end_bottom}, {layout.end_pen.x + caret_width * ppu, layout.end_top}}, color);
  drawn_.reset();
  for (std::size_t i = first_quad; i < painter.list().quads.size(); ++i) {
    const UiQuad& q = painter.list().quads[i];
    if (!drawn_) drawn_ = Rect{q.min, q.max};
    drawn_->min = {std::min(drawn_->min.x, q.min.x), std::min(drawn_->min.y, q.min.y)};
    drawn_->max = {std::max(drawn_->max.x, q.max.x), std::max(drawn_->max.y, q.max.y)};
  }
}

void TextGraphic::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, text);
  TILEFALL_FIELD(v, color);
  TILEFALL_FIELD(v, font_size);
  TILEFALL_FIELD(v, bold);
  TILEFALL_FIELD(v, h_align);
  TILEFALL_FIELD(v, v_align);
  TILEFALL_FIELD(v, wrap);
  TILEFALL_FIELD(v, outline);
  TILEFALL_FIELD(v, outline_width);
  TILEFALL_FIELD(v, shrink_to_fit);
  TILEFALL_FIELD(v, min_font_size);
  TILEFALL_FIELD(v, selected);
  TILEFALL_FIELD(v, selection_color);
  TILEFALL_FIELD(v, caret_width);
  TILEFALL_FIELD(v, caret_shown);
  TILEFALL_FIELD(v, raycast_target);
}

std::vector<TextSpan> Text::spans() const {
  if (text.empty()) return {};
  // The size of 0 leaves font_size in charge at layout.
  return {TextSpan{text, color, bold, 0}};
}

std::vector<TextSpan> RichText::spans() const {
  TextSpan base;
  base.bold = bold;
  base.color = color;
  return parse_markup(text, base);
}

}  // namespace platform::ui
