// Text labels: a plain label, and a rich-text label that reads the game's own markup.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"

namespace platform::ui {

class TextEngine;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

/// One glyph placed by the layout, in screen pixels.
struct PlacedGlyph {
  char32_t cp = 0;
  Vec2 pen{};  // on the baseline
  float pixel_size = 0;
  bool bold = false;
  Color color{};
};

/// The result of laying out text in a rectangle.
struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<float> line_widths;  // screen pixels
  float height = 0;                // screen pixels
  /// What the text covers: every glyph's advance and bitmap, each line its full height.
  Rect bounds{};
  /// Where a caret after the last character stands: its x, and the bottom and top of its line.
  Vec2 end_pen{};
  float end_bottom = 0, end_top = 0;
};

/// Lays out styled runs in `screen` (pixels). Lines break at "\n" and, when `wrap` is set, at
/// the last space before the right edge; `font_size` is in canvas units.
TextLayout layout_text(TextEngine& engine, const std::vector<TextSpan>& spans, const Rect& screen,
                       float pixels_per_unit, float font_size, HAlign h, VAlign v, bool wrap);

/// What plain and rich labels share: size, alignment, wrapping and drawing.
class TextGraphic : public Graphic {
 public:
  std::string text;
  float font_size = 36;  // canvas units
  bool bold = false;
  HAlign h_align = HAlign::Center;
  VAlign v_align = VAlign::Middle;
  bool wrap = true;
  /// A rim round every glyph, so that a label reads over the 3D view whatever lies under it;
  /// none while its alpha is 0. `outline_width` is in canvas units.
  Color outline{0, 0, 0, 0};
  float outline_width = 0;
  /// Keeps the text inside the label's rectangle: smaller, down to `min_font_size` (canvas units),
  /// and then cut short with an ellipsis (for labels that show a name).
  bool shrink_to_fit = false;
  float min_font_size = 0;
  /// The editing look a text field gives its label: the whole text highlighted in
  /// `selection_color`, and a caret after it `caret_width` wide (canvas units; 0 for none; room is
  /// kept for it whether or not it blinks on).
  bool selected = false;
  Color selection_color{0.35f, 0.6f, 1.0f, 0.45f};
  float caret_width = 0;
  bool caret_shown = false;

  TextGraphic() { raycast_target = false; }
  /// The styled runs this label shows.
  virtual std::vector<TextSpan> spans() const = 0;
  /// The text as shown, without markup.
  std::string shown_text() const;
  /// Shows `text` exactly as it is on either kind of label (for a player's name).
  virtual void set_literal_text(std::string_view text) = 0;

  void paint(Painter& painter, const Rect& screen, float pixels_per_unit) override;
  void describe(FieldVisitor& v) override;
  /// How many times the label has been laid out: again only when its text, style or rectangle
  /// changes (for tests and tools).
  int layouts() const { return layouts_; }
  /// What the last drawing put on screen (screen pixels): every quad of its glyphs, rim, selection
  /// and caret; nothing before the first drawing or when it drew nothing.
  std::optional<Rect> drawn_bounds() const { return drawn_; }
  /// The text and the font size (canvas units) of the last drawing, after any fitting.
  const std::string& drawn_text() const { return drawn_text_; }
  float drawn_font_size() const { return drawn_font_size_; }

 private:
  // The last layout and what it was made from.
  struct LaidOut {
    std::string text;
    Color color{};
    float font_size = 0, pixels_per_unit = 0;
    bool bold = false, wrap = false, fit = false;
    float min_font_size = 0, caret_width = 0, outline_width = 0;
    HAlign h = HAlign::Center;
    VAlign v = VAlign::Middle;
    Vec2 min{}, max{};
    const TextEngine* engine = nullptr;
    bool operator==(const LaidOut&) const = default;
  };
  // The fitted font size and the characters kept of the last fit, tried first the next time: a
  // panel in the world changes its size on screen every frame, its fit hardly ever.
  struct Fitted {
    float font_size = 0;
    std::size_t kept = SIZE_MAX;
    std::string text;
    Vec2 units{};
  };
  void fit_layout(TextEngine& engine, const std::vector<TextSpan>& spans, const Rect& screen, float ppu);
  LaidOut laid_out_;
  TextLayout layout_;
  Fitted fitted_;
  bool has_layout_ = false;
  int layouts_ = 0;
  std::optional<Rect> drawn_;
  std::string drawn_text_;
  float drawn_font_size_ = 0;
};

/// A plain label: its text is shown exactly as it is, markup characters included.
class Text : public TextGraphic {
  TILEFALL_COMPONENT(Text)

 public:
  std::vector<TextSpan> spans() const override;
  void set_literal_text(std::string_view t) override { text = std::string(t); }
};

/// A rich-text label for the game's own strings (<color=#rrggbb>, <b>, <size=N>); put text from a
/// player in through markup_literal().
class RichText : public TextGraphic {
  TILEFALL_COMPONENT(RichText)

 public:
  std::vector<TextSpan> spans() const override;
  void set_literal_text(std::string_view t) override { text = markup_literal(t); }
};

}  // namespace platform::ui
