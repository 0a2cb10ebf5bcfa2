/*
 * Turns a label's styled spans into positioned glyphs and draws them as textured quads. Painting
 * compares the label's inputs with those of the last layout and calls layout_text only when they
 * differ; the layout measures through the TextEngine, breaks lines, then places glyphs from the
 * top line down. The kept layout holds pens and styles but no atlas positions, which are looked up
 * at each paint, so it stays usable after the atlas is dropped.
 */
#include "platform/ui/text.h"

#include <utf8.h>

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
  // utf8to32 throws on malformed input, so bad bytes are first replaced by a marker character.
  std::string valid = utf8::replace_invalid(s);
  utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
  return out;
}
}  // namespace

TextLayout layout_text(TextEngine& engine, const std::vector<TextSpan>& spans, const Rect& screen,
                       float pixels_per_unit, float font_size, HAlign h, VAlign v, bool wrap) {
  TextLayout out;
  const float base_px = font_size * pixels_per_unit;
  // A span of size 20 at 2 pixels per unit gives 40 pixels; a span of size 0 takes the label's
  // size.
  auto px_of = [&](std::size_t s) { return spans[s].size > 0 ? spans[s].size * pixels_per_unit : base_px; };

  std::vector<Item> items;
  for (std::size_t s = 0; s < spans.size(); ++s)
    for (char32_t cp : decode(spans[s].text)) items.push_back({cp, s});

  // Break into lines of item indices.
  struct Line { std::size_t begin, end; float width; };
  std::vector<Line> lines;
  const float max_w = screen.max.x - screen.min.x;
  // SIZE_MAX means that the current line has no space to break at yet.
  std::size_t begin = 0, last_space = SIZE_MAX;
  float width = 0, width_at_space = 0;
  char32_t prev = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.cp == U'\n') {
      // The newline itself belongs to no line, since end is exclusive. Text that ends in a newline
      // gets an empty last line.
      lines.push_back({begin, i, width});
      begin = i + 1; width = 0; last_space = SIZE_MAX; prev = 0;
      continue;
    }
    const float px = px_of(it.span);
    const float adv = engine.glyph(it.cp, px, spans[it.span].bold).advance + engine.kerning(prev, it.cp, px, spans[it.span].bold);
    // Breaks when this glyph would cross the edge, as with width 95 and advance 10 in a rectangle
    // of 100; the 0.01 absorbs rounding. A space never triggers a break, and a line without one
    // runs on past the edge.
    if (wrap && width + adv > max_w + 0.01f && last_space != SIZE_MAX && it.cp != U' ') {
      // The space at the break is dropped, and width_at_space was taken before its advance, so
      // alignment ignores it.
      lines.push_back({begin, last_space, width_at_space});
      begin = last_space + 1;
      last_space = SIZE_MAX;
      // Re-measure what moved to the new line.
      width = 0; prev = 0;
      // The items from begin to i hold no space, as the break was at the last one, so last_space
      // stays unset.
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
    // Starting from the label's own size gives an empty line its height; spans can only raise it.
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
  // The top is the block's upper edge, with y up: centre 100 and height 60 give 130.
  if (v == VAlign::Middle) top = screen.center().y + out.height * 0.5f;
  else if (v == VAlign::Bottom) top = screen.min.y + out.height;

  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = screen.min.x;
    if (h == HAlign::Center) x = screen.center().x - l.width * 0.5f;
    else if (h == HAlign::Right) x = screen.max.x - l.width;
    // The whole line shares one baseline, placed by its largest ascent, so mixed sizes stand
    // level.
    const float baseline = top - ascents[li];
    prev = 0;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const auto& sp = spans[items[i].span];
      const float px = px_of(items[i].span);
      x += engine.kerning(prev, items[i].cp, px, sp.bold);
      out.glyphs.push_back({items[i].cp, {x, baseline}, px, sp.bold, sp.color});
      x += engine.glyph(items[i].cp, px, sp.bold).advance;
      prev = items[i].cp;
    }
    top -= heights[li];
  }
  return out;
}

std::string TextGraphic::shown_text() const {
  std::string s;
  for (auto& sp : spans()) s += sp.text;
  return s;
}

void TextGraphic::paint(Painter& painter, const Rect& screen, float ppu) {
  // A label is drawn every frame, but laid out again only when something it is made from changed.
  LaidOut now{text, color, font_size, ppu, bold, wrap, h_align, v_align, screen.min, screen.max, &painter.text()};
  // The outline is not compared because it is applied while drawing and does not move glyphs.
  if (!has_layout_ || !(now == laid_out_)) {
    layout_ = layout_text(painter.text(), spans(), screen, ppu, font_size, h_align, v_align, wrap);
    laid_out_ = std::move(now);
    has_layout_ = true;
    ++layouts_;
  }
  const TextLayout& layout = layout_;
  const float rim = outline_width * ppu;
  if (outline.a > 0 && rim > 0) {
    // The glyphs in the rim's colour, shifted round a circle, under the glyphs themselves.
    constexpr float kAround[8][2] = {{1, 0}, {0.71f, 0.71f}, {0, 1}, {-0.71f, 0.71f},
                                     {-1, 0}, {-0.71f, -0.71f}, {0, -1}, {0.71f, -0.71f}};
    // The rims of all glyphs are drawn before any glyph, so a rim never covers its neighbour.
    for (const auto& g : layout.glyphs) {
      const GlyphBox box = painter.text().glyph(g.cp, g.pixel_size, g.bold);
      if (box.texture < 0) continue;
      // The rim fades with its glyph: alpha 0.8 round a glyph of alpha 0.5 gives 0.4.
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
    // Spaces have no bitmap; their advance is already in the pens of the glyphs after them.
    if (box.texture < 0) continue;
    const Color c = g.color;
    painter.quad({{g.pen.x + box.left, g.pen.y + box.bottom}, {g.pen.x + box.right, g.pen.y + box.top}}, c,
                 box.texture, box.uv_min, box.uv_max);
  }
}

// A field changed here needs no notice to the layout, because paint compares the values
// themselves.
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
