#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/ui/text.h"
#include "platform/ui/text_engine.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

TEST(Text, LaysOutLinesByAlignmentWithFixedMetrics) {
  TextureBank bank;
  TextEngine engine(bank, TextEngine::Mode::Metrics);
  // The line break makes no glyph of its own, so there are three glyphs and index 2 is the one on
  // the second line.
  const std::vector<TextSpan> spans{{"ab\n가"}};
  const Rect box{{0, 0}, {200, 100}};
  // Metrics: Latin advances half the size, Hangul the whole size; lines are 1.2 sizes apart.
  const struct { HAlign h; VAlign v; float first_x; float second_x; float top_baseline; } cases[] = {
      {HAlign::Left, VAlign::Top, 0, 0, 100 - 18},
      {HAlign::Center, VAlign::Middle, 90, 90, 50 + 24 - 18},
      {HAlign::Right, VAlign::Bottom, 180, 180, 48 - 18},
  };
  // At size 20 both lines are 20 wide and 24 high, 48 together. Centred in 200 they start at (200
  // - 20) / 2 = 90. The baseline is 18 below a line's top: in the middle case the block's top is
  // 50 + 24 = 74, which puts the first baseline at 56.
  for (auto& c : cases) {
    const TextLayout l = layout_text(engine, spans, box, 1.0f, 20, c.h, c.v, false);
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_EQ(l.line_widths, (std::vector<float>{20, 20}));
    EXPECT_FLOAT_EQ(l.height, 48);
    EXPECT_FLOAT_EQ(l.glyphs[0].pen.x, c.first_x);
    EXPECT_FLOAT_EQ(l.glyphs[2].pen.x, c.second_x);
    EXPECT_FLOAT_EQ(l.glyphs[0].pen.y, c.top_baseline);
    EXPECT_FLOAT_EQ(l.glyphs[2].pen.y, c.top_baseline - 24);
  }
}

TEST(Text, WrapsAtTheLastSpaceBeforeTheEdge) {
  TextureBank bank;
  TextEngine engine(bank, TextEngine::Mode::Metrics);
  const std::vector<TextSpan> spans{{"aaaa bbbb cc"}};
  const TextLayout l = layout_text(engine, spans, {{0, 0}, {100, 100}}, 1.0f, 20, HAlign::Left, VAlign::Top, true);
  // Each letter is 10 wide: "aaaa bbbb" is 90, adding " cc" would pass 100.
  EXPECT_EQ(l.line_widths, (std::vector<float>{90, 20}));
  // Without wrapping, the 12 characters make one line of 120, past the box. The wrapped widths add
  // up to 110, because the space at the break counts in neither line.
  const TextLayout nowrap = layout_text(engine, spans, {{0, 0}, {100, 100}}, 1.0f, 20, HAlign::Left, VAlign::Top, false);
  EXPECT_EQ(nowrap.line_widths, (std::vector<float>{120}));
}

TEST(Text, MarkupSizesAndColoursReachTheGlyphs) {
  TextureBank bank;
  TextEngine engine(bank, TextEngine::Mode::Metrics);
  const auto spans = parse_markup("a<size=40><color=#ff0000>b</color></size>", {"", Color::white()});
  // The scale of 2 applies to the default size and to the size tag alike: 20 becomes 40 pixels and
  // 40 becomes 80. The "a" advances half of 40, so "b" starts at 20.
  const TextLayout l = layout_text(engine, spans, {{0, 0}, {500, 100}}, 2.0f, 20, HAlign::Left, VAlign::Top, false);
  ASSERT_EQ(l.glyphs.size(), 2u);
  EXPECT_FLOAT_EQ(l.glyphs[0].pixel_size, 40);
  EXPECT_FLOAT_EQ(l.glyphs[1].pixel_size, 80);
  EXPECT_EQ(l.glyphs[1].color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(l.glyphs[1].pen.x, 20);
}

TEST(Text, TheFontDrawsLatinAndHangulGlyphsFromItsAtlas) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/nanum/NanumGothic.ttf")) GTEST_SKIP() << "fonts-nanum missing";
  TextureBank bank;
  TextEngine engine(bank, TextEngine::Mode::Font);
  ASSERT_TRUE(engine.draws_glyphs());
  for (char32_t cp : {U'A', U'g', U'한', U'글'}) {
    const GlyphBox g = engine.glyph(cp, 32, false);
    EXPECT_GT(g.advance, 8) << static_cast<int>(cp);
    ASSERT_GE(g.texture, 0);
    // The glyph's cell in the atlas has some opaque coverage.
    const Image& page = bank.image(g.texture);
    int covered = 0;
    // The uv corners are fractions of the page, so multiplying by its width and height gives the
    // cell's pixels.
    for (int y = static_cast<int>(g.uv_min.y * page.height); y < static_cast<int>(g.uv_max.y * page.height); ++y)
      for (int x = static_cast<int>(g.uv_min.x * page.width); x < static_cast<int>(g.uv_max.x * page.width); ++x)
        covered += page.pixel(x, y).a > 0.5f;
    EXPECT_GT(covered, 20) << static_cast<int>(cp);
  }
  // Hangul is wider than a Latin letter, and a glyph is rasterised only once.
  EXPECT_GT(engine.glyph(U'한', 32, false).advance, engine.glyph(U'i', 32, false).advance);
  // The loop above already drew "A" at this size. Asking again must leave the page's version as it
  // is, which shows that the glyph was reused.
  const auto version = bank.image(engine.glyph(U'A', 32, false).texture).version;
  engine.glyph(U'A', 32, false);
  EXPECT_EQ(bank.image(engine.glyph(U'A', 32, false).texture).version, version);
}

TEST(Text, ALabelIsLaidOutAgainOnlyWhenItsTextStyleOrPlaceChanges) {
  ui_test::UiScene s;
  GameObject& o = s.element("Label", {540, 960}, {600, 100});
  auto& label = o.add<Text>();
  label.text = "Ada";
  // The frame alone lays nothing out; reading the draw list does, so both are needed for the count
  // to move.
  auto draw = [&] {
    s.world.frame(0.02f);
    (void)s.ui.draw_list();
  };
  draw();
  EXPECT_EQ(label.layouts(), 1);
  for (int i = 0; i < 20; ++i) draw();
  EXPECT_EQ(label.layouts(), 1) << "nothing changed";
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"text", [&] { label.text = "Grace"; }},
      {"colour", [&] { label.color = Color{1, 0, 0, 1}; }},
      {"size", [&] { label.font_size = 48; }},
      {"alignment", [&] { label.h_align = HAlign::Left; }},
      {"place", [&] { o.get<RectTransform>()->anchored_position = {300, 960}; }},
  };
  int expected = 1;
  // The changes add up on the same label, each altering one thing. Drawing twice after each shows
  // that the first draw lays the label out and the second reuses it, so the count goes from 1 to
  // 6.
  for (const auto& c : changes) {
    c.make();
    draw();
    draw();
    EXPECT_EQ(label.layouts(), ++expected) << c.what;
  }
}

TEST(Text, AFittingLabelShrinksToItsLeastSizeAndThenEndsInAnEllipsis) {
  // Metrics: a Latin letter is half the size wide, a Hangul syllable the whole size; the box is
  // 150 wide.
  struct Case {
    const char* name;
    std::string text;
    float min_size;
    float caret;
    std::string shown;
    float size_at_most, size_at_least;
  };
  const Case cases[] = {
      {"a name that fits keeps its size", "abcdefghij", 10, 0, "abcdefghij", 20, 20},
      {"a longer one shrinks", std::string(20, 'a'), 10, 0, std::string(20, 'a'), 15, 14},
      {"one longer still ends in an ellipsis at the least size", std::string(40, 'a'), 10, 0,
       std::string(29, 'a') + "\u2026", 10, 10},
      {"no least size: the ellipsis at once", std::string(20, 'a'), 0, 0, std::string(14, 'a') + "\u2026", 20, 20},
      {"Hangul alike", "가나다라마바사아자차카타", 10, 0, "가나다라마바사아자차카타", 12.5f, 12},
      {"room is kept for a caret", std::string(15, 'a'), 10, 10, std::string(15, 'a'), 18.7f, 18},
      {"no spaces before the ellipsis", "aaaaaaaaaaaaaa   bbbbbbbbbbbbbbbbbbbbbbbb", 0, 0, std::string(14, 'a') + "\u2026", 20,
       20},
  };
  for (const auto& c : cases) {
    ui_test::UiScene s;
    auto& label = s.element("Label", {540, 960}, {150, 60}).add<Text>();
    label.text = c.text;
    label.font_size = 20;
    label.wrap = false;
    label.shrink_to_fit = true;
    label.min_font_size = c.min_size;
    label.caret_width = c.caret;
    s.ui.refresh();
    EXPECT_EQ(label.drawn_text(), c.shown) << c.name;
    EXPECT_LE(label.drawn_font_size(), c.size_at_most) << c.name;
    EXPECT_GE(label.drawn_font_size(), c.size_at_least) << c.name;
    EXPECT_EQ(label.shown_text(), c.text) << c.name << ": the label's own text is untouched";
  }
}

TEST(Text, ALabelThatDoesNotFitIsLaidOutOnceWhileNothingChangesAndAgainWhenItsTextDoes) {
  ui_test::UiScene s;
  auto& label = s.element("Label", {540, 960}, {150, 60}).add<Text>();
  label.text = std::string(40, 'a');
  label.font_size = 20;
  label.min_font_size = 10;
  label.shrink_to_fit = true;
  s.ui.refresh();
  const int first = label.layouts();
  for (int i = 0; i < 10; ++i) {
    s.world.frame(0.02f);
    (void)s.ui.draw_list();
  }
  EXPECT_EQ(label.layouts(), first);
  label.text = "short";
  s.world.frame(0.02f);
  (void)s.ui.draw_list();
  EXPECT_EQ(label.layouts(), first + 1);
  EXPECT_EQ(label.drawn_text(), "short");
  EXPECT_EQ(label.drawn_font_size(), 20);
}

// The game's font, for what only real glyphs show.
struct FontUi {
  World world;
  ui::UiSystem& ui = world.add_system<ui::UiSystem>(world, ui::UiSystem::Options{TextEngine::Mode::Font});
  GameObject& canvas = world.create_object("Canvas");
  FontUi() {
    set_log_quiet(true);
    world.input().set_screen_size({1080, 1920});
    canvas.add<Canvas>();
  }
};

TEST(Text, AFittedLabelDrawsEveryQuadInsideItsBoxWithTheGamesFont) {
  struct Case {
    const char* name;
    std::string text;
    float outline, caret;
  };
  const Case cases[] = {
      {"twelve wide letters", "WWWWWWWWWWWW", 0, 0},
      {"twelve Hangul syllables", "김수한무거북이와두루미삼", 0, 0},
      {"with a rim round the glyphs", "WWWWWWWWWWWW", 4, 0},
      {"with a caret after them", "WWWWWWWWWWWW", 0, 5},
      {"with emoji", "Ada\U0001F600\U0001F389\U0001F680\U0001F600\U0001F389\U0001F680", 0, 0},
  };
  for (const auto& c : cases) {
    FontUi s;
    if (!s.ui.text().draws_glyphs()) GTEST_SKIP() << "no font on this machine";
    auto& o = s.world.create_object("Label", &s.canvas);
    auto& rect = o.add<RectTransform>();
    rect.set_anchor({0, 0});
    rect.anchored_position = {540, 960};
    rect.size_delta = {300, 70};
    auto& label = o.add<Text>();
    label.text = c.text;
    label.font_size = 60;
    label.bold = true;
    label.wrap = false;
    label.shrink_to_fit = true;
    label.min_font_size = 30;
    label.outline = {0, 0, 0, 1};
    label.outline_width = c.outline;
    label.caret_width = c.caret;
    label.caret_shown = c.caret > 0;
    s.ui.refresh();
    const auto box = s.ui.placement(o)->screen;
    const auto drawn = label.drawn_bounds();
    ASSERT_TRUE(drawn) << c.name;
    EXPECT_GE(drawn->min.x, box.min.x - 1) << c.name;
    EXPECT_LE(drawn->max.x, box.max.x + 1) << c.name;
    EXPECT_GE(drawn->min.y, box.min.y - 1) << c.name;
    EXPECT_LE(drawn->max.y, box.max.y + 1) << c.name;
    EXPECT_GE(label.drawn_font_size(), 30) << c.name;
    EXPECT_LT(label.drawn_font_size(), 60) << c.name << " had to shrink";
  }
}

}  // namespace
