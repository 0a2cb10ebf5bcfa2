// The text engine's fonts: a character the main font lacks (an emoji in a player's name) is drawn
// from a fallback font, and without one the game goes on with the main font's box.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/ui/text.h"
#include "platform/ui/text_engine.h"

using namespace platform;
using namespace platform::ui;

namespace {

constexpr char32_t kGrin = 0x1F600;
// A private-use character no font draws: what the main font shows for what it lacks.
constexpr char32_t kNoGlyph = 0x10FFFD;

// The glyph's coverage in its atlas cell, one value a pixel, row by row.
std::vector<float> Coverage(TextureBank& bank, const GlyphBox& g) {
  std::vector<float> out;
  if (g.texture < 0) return out;
  const Image& page = bank.image(g.texture);
  for (int y = static_cast<int>(g.uv_min.y * page.height); y < static_cast<int>(g.uv_max.y * page.height); ++y)
    for (int x = static_cast<int>(g.uv_min.x * page.width); x < static_cast<int>(g.uv_max.x * page.width); ++x)
      out.push_back(page.pixel(x, y).a);
  return out;
}

int Covered(const std::vector<float>& c) {
  int n = 0;
  for (float a : c) n += a > 0.5f;
  return n;
}

bool HasFont() { return std::filesystem::exists("/usr/share/fonts/truetype/nanum/NanumGothic.ttf"); }

TEST(TextEngine, DrawsAnEmojiFromAFallbackFontInsteadOfTheMainFontsBox) {
  if (!HasFont()) GTEST_SKIP() << "fonts-nanum missing";
  bool any_fallback = false;
  for (const auto& f : TextEngine::default_fallback_fonts()) any_fallback |= std::filesystem::exists(f);
  if (!any_fallback) GTEST_SKIP() << "no fallback font installed (scripts/setup.sh installs fonts-symbola)";
  TextureBank bank;
  TextEngine engine(bank, TextEngine::Mode::Font);
  ASSERT_TRUE(engine.draws_glyphs());
  EXPECT_EQ(engine.font_of(U'A'), 0);
  EXPECT_EQ(engine.font_of(U'한'), 0);
  EXPECT_GE(engine.font_of(kGrin), 1);
  EXPECT_EQ(engine.font_of(kNoGlyph), -1);
  const GlyphBox grin = engine.glyph(kGrin, 48, false);
  const GlyphBox box = engine.glyph(kNoGlyph, 48, false);
  EXPECT_GT(grin.advance, 20);
  const auto drawn = Coverage(bank, grin);
  EXPECT_GT(Covered(drawn), 200) << "a face, not an outline";
  EXPECT_NE(drawn, Coverage(bank, box));
  // Its bitmap stays within the main font's line, so a label that fits it stays in its box.
  EXPECT_LE(grin.top, engine.ascent(48, false) + 1);
  EXPECT_GE(grin.bottom, engine.ascent(48, false) - engine.line_height(48, false) - 1);
}

TEST(TextEngine, WithoutItsFallbackFontAnEmojiIsTheMainFontsBoxAndTextStillLaysOut) {
  if (!HasFont()) GTEST_SKIP() << "fonts-nanum missing";
  TextureBank bank;
  TextEngine engine(bank, TextEngine::Mode::Font, {"/nonexistent/Fallback.ttf", ""});
  ASSERT_TRUE(engine.draws_glyphs());
  EXPECT_EQ(engine.font_of(kGrin), -1);
  EXPECT_GT(engine.glyph(kGrin, 32, false).advance, 0);
  const TextLayout l = layout_text(engine, {TextSpan{"Ada\U0001F600"}}, {{0, 0}, {400, 60}}, 1, 32, HAlign::Left,
                                   VAlign::Middle, false);
  EXPECT_EQ(l.glyphs.size(), 4u);
  EXPECT_GT(l.line_widths[0], 0);
}

TEST(TextEngine, CharactersThatOnlyJoinOrVaryAnEmojiTakeNoRoomAndDrawNothing) {
  TextureBank bank;
  for (auto mode : {TextEngine::Mode::Metrics, TextEngine::Mode::Font}) {
    if (mode == TextEngine::Mode::Font && !HasFont()) continue;
    TextEngine engine(bank, mode);
    for (char32_t cp : {char32_t{0xFE0F}, char32_t{0x200D}}) {
      const GlyphBox g = engine.glyph(cp, 32, false);
      EXPECT_EQ(g.advance, 0) << static_cast<int>(cp);
      EXPECT_LT(g.texture, 0) << static_cast<int>(cp);
    }
  }
}

}  // namespace
