// Glyph metrics and a glyph atlas for the interface's text.
//
// The real backend rasterises glyphs with SDL2_ttf from a font that covers Latin and Hangul
// (NanumGothic, from Debian's fonts-nanum) into atlas pages in the texture bank; a character that
// font lacks (an emoji in a player's name) comes from the first fallback font that has it
// (Symbola from fonts-symbola, then DejaVu Sans), and a missing fallback font is skipped. When the font or
// the library cannot be opened, or when a run asks for it, text is laid out with fixed metrics and
// nothing is drawn: the layout stays the same kind of thing, so tests and headless runs still work.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/image.h"
#include "platform/core/ui_draw.h"

namespace platform::ui {

/// Glyph placement in screen pixels (y up), relative to the pen on the baseline.
struct GlyphBox {
  float advance = 0;
  // The glyph's bitmap: corners relative to the pen; texture -1 when there is nothing to draw.
  float left = 0, bottom = 0, right = 0, top = 0;
  int texture = -1;
  Vec2 uv_min{}, uv_max{};
};

class TextEngine {
 public:
  enum class Mode { Font, Metrics };

  /// Opens the font (Mode::Font) or uses fixed metrics (Mode::Metrics). A font that cannot be
  /// opened falls back to metrics with one log line.
  TextEngine(TextureBank& bank, Mode mode);
  /// The same with its own list of fallback fonts, tried in order for characters the main font
  /// lacks; files that are missing or cannot be opened are skipped.
  TextEngine(TextureBank& bank, Mode mode, std::vector<std::string> fallback_fonts);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  /// True when glyphs are rasterised (a font is open).
  bool draws_glyphs() const;

  /// The fallback fonts the game looks for, in the order they are tried.
  static std::vector<std::string> default_fallback_fonts();
  /// Which font draws `cp`: 0 the main font, 1 and up the fallback fonts in the order given, -1
  /// none (the main font's empty box is drawn). Always 0 in metrics mode.
  int font_of(char32_t cp);

  /// The glyph for `cp` at `pixel_size`, rasterised into the atlas on first use.
  GlyphBox glyph(char32_t cp, float pixel_size, bool bold);
  /// Extra advance between two glyphs (kerning); 0 in metrics mode.
  float kerning(char32_t prev, char32_t cp, float pixel_size, bool bold);
  /// Distance between baselines, and the height above the baseline.
  float line_height(float pixel_size, bool bold);
  float ascent(float pixel_size, bool bold);

  /// The number of atlas pages made so far (for tools and benchmarks).
  int atlas_pages() const;
  /// The atlas pages that hold glyphs now.
  int atlas_pages_held() const;
  /// Lets go of every atlas page and the fonts opened at each size (the phone's low-memory signal);
  /// glyphs are rasterised again as they are next asked for. Glyph boxes handed out before point
  /// at freed images, so whoever holds them lays the text out again.
  void drop_atlas();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
