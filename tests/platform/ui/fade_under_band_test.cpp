// A world-space panel fading out under a row of the screen-space interface, laid out headless.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/ui/fade_under_band.h"
#include "platform/ui/image_widget.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

constexpr Color kPanelColor{0.9f, 0.1f, 0.1f, 0.8f};
constexpr Color kRowColor{0.1f, 0.1f, 0.9f, 1};

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A screen of 1080x1920 with a row element at the top (its bottom edge at 1814) and a world-space
// panel 240x124 canvas units, one unit a pixel, whose middle stands where its object is put.
struct BandScene : ui_test::UiScene {
  GameObject& row;
  GameObject& panel;
  FadeUnderBand& fade;

  BandScene()
      : row(element("Clock", {540, 1856}, {260, 84})),
        panel(world.create_object("Plate")),
        fade(panel.add<FadeUnderBand>()) {
    row.add<ImageWidget>().color = kRowColor;
    panel.add<Canvas>().world_space = true;
    panel.add<RectTransform>().size_delta = {240, 124};
    panel.add<ImageWidget>().color = kPanelColor;
    fade.band.emplace_back(&row);
    ui.set_world_to_screen([](Vec3 p) -> std::optional<Vec3> { return Vec3{p.x, p.y, 10}; });
  }

  // The alpha the panel's quad is drawn with, or nothing when it is not drawn at all.
  std::optional<float> PanelAlpha() {
    ui.refresh();
    for (const UiQuad& q : ui.draw_list().quads)
      if (q.color.r == kPanelColor.r && q.color.g == kPanelColor.g && q.color.b == kPanelColor.b) return q.color.a;
    return std::nullopt;
  }
};

TEST(FadeUnderBand, APanelFadesOutAsItsTopRisesIntoTheBandOfTheRowItKeepsClearOf) {
  struct Case {
    const char* name;
    float middle;  // the panel's middle on screen; its top is 62 pixels above
    float alpha;   // of the panel's fade; its quad keeps its own alpha times this
  };
  const Case cases[] = {
      {"well below the row", 900, 1},
      {"its top just under the row's bottom edge", 1751, 1},
      {"its top a quarter of its height into the band", 1783, 0.5f},
      {"its top half its height into the band", 1814, 0},
      {"inside the row", 1856, 0},
      {"above the row, at the top of the screen", 1930, 0},
  };
  for (const Case& c : cases) {
    BandScene s;
    s.panel.transform().set_position({540, c.middle, 0});
    const std::optional<float> drawn = s.PanelAlpha();
    EXPECT_NEAR(s.fade.alpha, c.alpha, 1e-3f) << c.name;
    if (c.alpha > 0) {
      ASSERT_TRUE(drawn) << c.name;
      EXPECT_NEAR(*drawn, kPanelColor.a * c.alpha, 1e-3f) << c.name;
    } else {
      EXPECT_FALSE(drawn) << c.name << ": a panel that has gone draws nothing";
    }
  }
}

TEST(FadeUnderBand, TheBandIsWhereTheRowIsLaidOutNow) {
  BandScene s;
  s.panel.transform().set_position({540, 1814, 0});
  ASSERT_FALSE(s.PanelAlpha());
  // The row laid out lower takes the band down with it.
  s.row.get<RectTransform>()->anchored_position = {540, 1500};
  s.panel.transform().set_position({540, 1700, 0});
  EXPECT_FALSE(s.PanelAlpha()) << "the panel is half inside the band of the moved row";
  // A row that is hidden makes no band.
  s.row.set_shown(false);
  EXPECT_EQ(s.PanelAlpha(), kPanelColor.a);
  EXPECT_EQ(s.fade.alpha, 1);
}

TEST(FadeUnderBand, ARowThatIsGoneOrAnEmptyBandLeavesThePanelAsItIs) {
  BandScene s;
  s.panel.transform().set_position({540, 1856, 0});
  ASSERT_FALSE(s.PanelAlpha());
  s.world.destroy(&s.row);
  s.world.frame(0.02f);
  ASSERT_EQ(s.world.find("Clock"), nullptr);
  EXPECT_EQ(s.PanelAlpha(), kPanelColor.a) << "a row that is gone makes no band";
  s.fade.band.clear();
  EXPECT_EQ(s.PanelAlpha(), kPanelColor.a);
}

TEST(FadeUnderBand, APanelWithNoDepthGoesAsSoonAsItTouchesTheBandAndOtherPanelsStayWhole) {
  BandScene s;
  s.fade.depth = 0;
  // A second panel, far below the row, without a fade of its own.
  GameObject& other = s.world.create_object("Other");
  other.add<Canvas>().world_space = true;
  other.add<RectTransform>().size_delta = {100, 100};
  other.add<ImageWidget>().color = kRowColor;
  other.transform().set_position({300, 400, 0});
  s.panel.transform().set_position({540, 1753, 0});
  EXPECT_FALSE(s.PanelAlpha());
  int whole = 0;
  for (const UiQuad& q : s.ui.draw_list().quads) whole += same(q.color, kRowColor);
  EXPECT_EQ(whole, 2) << "the row and the other panel draw at their own alpha";
}

TEST(FadeUnderBand, OpacityIsSoundForAnyPanelSize) {
  FadeUnderBand fade;
  EXPECT_EQ(fade.opacity(100, 0, 50), 0) << "a panel of no height inside the band";
  EXPECT_EQ(fade.opacity(100, -20, 50), 0) << "a panel of negative height";
  EXPECT_EQ(fade.opacity(40, 0, 50), 1) << "a panel of no height under the band";
  EXPECT_EQ(fade.opacity(std::nanf(""), 10, 50), 1);
}

}  // namespace
