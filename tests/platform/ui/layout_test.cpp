#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/image_widget.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

struct AnchorCase {
  const char* name;
  Vec2 anchor_min, anchor_max, pivot, size_delta, anchored;
  Rect expected;  // in a 1080x1920 parent at the origin
};

TEST(RectTransform, PlacesItselfFromAnchorsPivotSizeAndPosition) {
  const AnchorCase cases[] = {
      {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {{440, 910}, {640, 1010}}},
      {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {300, 80}, {20, -20}, {{20, 1820}, {320, 1900}}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {{20, 20}, {1060, 1900}}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 50}, {{0, 50}, {1080, 250}}},
      {"offset pivot", {1, 0}, {1, 0}, {1, 0}, {100, 100}, {-10, 10}, {{970, 10}, {1070, 110}}},
  };
  for (const auto& c : cases) {
    RectTransform rt;
    rt.anchor_min = c.anchor_min;
    rt.anchor_max = c.anchor_max;
    rt.pivot = c.pivot;
    rt.size_delta = c.size_delta;
    rt.anchored_position = c.anchored;
    const Rect r = rt.local_rect({{0, 0}, {1080, 1920}});
    EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f) << c.name;
    EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3f) << c.name;
  }
}

TEST(Canvas, ScalesTheReferenceResolutionToTheScreen) {
  Canvas c;
  const struct { Vec2 screen; float match; float scale; } cases[] = {
      {{1080, 1920}, 0.5f, 1.0f}, {{540, 960}, 0.5f, 0.5f},  {{540, 960}, 0.0f, 0.5f},
      {{1080, 960}, 0.0f, 1.0f},  {{1080, 960}, 1.0f, 0.5f}, {{1080, 960}, 0.5f, 0.70710678f},
  };
  for (auto& k : cases) {
    c.match_width_or_height = k.match;
    EXPECT_NEAR(c.scale_factor(k.screen), k.scale, 1e-5f);
  }
}

TEST(UiSystem, LaysOutNestedElementsWithLocalScaleOnAHalfSizeScreen) {
  ui_test::UiScene s;
  s.world.input().set_screen_size({540, 960});
  auto& panel = s.element("Panel", {540, 960}, {400, 400});
  panel.add<ImageWidget>();
  panel.transform().set_local_scale({0.5f, 0.5f, 1});
  auto& child = s.world.create_object("Child", &panel);
  auto& rt = child.add<RectTransform>();
  rt.set_anchor({1, 1});
  rt.pivot = {1, 1};
  rt.size_delta = {100, 100};
  child.add<ImageWidget>();
  s.ui.refresh();

  // The panel is 400 units scaled by 0.5 about its centre, on a screen of half a pixel per unit.
  auto p = s.ui.placement(panel);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->screen.min.x, 220, 1e-3f);
  EXPECT_NEAR(p->screen.max.x, 320, 1e-3f);
  auto c = s.ui.placement(child);
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->screen.max.x, 320, 1e-3f);
  EXPECT_NEAR(c->screen.max.y, 530, 1e-3f);
  EXPECT_NEAR(c->screen.size().x, 25, 1e-3f);
  EXPECT_NEAR(c->pixels_per_unit, 0.25f, 1e-5f);
  EXPECT_EQ(s.ui.draw_list().quads.size(), 2u);
}

TEST(UiSystem, ProjectsWorldSpacePanelsAndDrawsThemUnderTheScreenInterface) {
  ui_test::UiScene s;
  s.canvas.add<ImageWidget>().color = Color{0, 0, 1, 1};
  auto& panel = s.world.create_object("LieCanvas");
  panel.add<Canvas>().world_space = true;
  auto& prt = panel.add<RectTransform>();
  prt.size_delta = {200, 50};
  panel.transform().set_local_scale({0.01f, 0.01f, 0.01f});
  panel.transform().set_position({1, 2, 10});
  panel.add<ImageWidget>().color = Color{1, 0, 0, 1};

  // Without a way to the screen the panel is left out.
  s.ui.refresh();
  EXPECT_FALSE(s.ui.placement(panel));

  // A simple pinhole camera at the origin looking along +z: 100 pixels per unit at distance 1.
  s.ui.set_world_to_screen([](Vec3 p) -> std::optional<Vec3> {
    if (p.z <= 0) return std::nullopt;
    return Vec3{540 + 100 * p.x / p.z, 960 + 100 * p.y / p.z, p.z};
  });
  s.ui.refresh();
  auto placed = s.ui.placement(panel);
  ASSERT_TRUE(placed);
  EXPECT_TRUE(placed->world_space);
  EXPECT_NEAR(placed->screen.center().x, 550, 1e-3f);
  EXPECT_NEAR(placed->screen.center().y, 980, 1e-3f);
  EXPECT_NEAR(placed->screen.size().x, 20, 1e-3f);  // 2 world units wide at distance 10
  ASSERT_EQ(s.ui.draw_list().quads.size(), 2u);
  EXPECT_EQ(s.ui.draw_list().quads[0].color, (Color{1, 0, 0, 1}));  // the panel first, under the overlay

  // Behind the camera it is not drawn.
  panel.transform().set_position({0, 0, -5});
  s.ui.refresh();
  EXPECT_FALSE(s.ui.placement(panel));
  EXPECT_EQ(s.ui.draw_list().quads.size(), 1u);
}

TEST(UiSystem, AWorldSpacePanelTurnedOnScreenDrawsEachElementUprightAtItsOwnSize) {
  ui_test::UiScene s;
  auto& panel = s.world.create_object("Panel");
  panel.add<Canvas>().world_space = true;
  panel.add<RectTransform>().size_delta = {200, 60};
  panel.transform().set_local_scale({0.01f, 0.01f, 0.01f});
  panel.transform().set_position({0, 0, 10});
  auto& bar = s.world.create_object("Bar", &panel);
  auto& rect = bar.add<RectTransform>();
  rect.size_delta = {200, 20};
  rect.anchored_position = {0, 20};
  bar.add<ImageWidget>();
  // The pinhole camera of the test above: 10 pixels per canvas unit at distance 10.
  s.ui.set_world_to_screen([](Vec3 p) -> std::optional<Vec3> {
    if (p.z <= 0) return std::nullopt;
    return Vec3{540 + 100 * p.x / p.z, 960 + 100 * p.y / p.z, p.z};
  });
  struct Case {
    float roll;  // degrees about the line of sight
  };
  for (const Case c : {Case{0}, Case{20}, Case{-35}}) {
    panel.transform().set_euler_angles({0, 0, c.roll});
    s.ui.refresh();
    auto placed = s.ui.placement(bar);
    ASSERT_TRUE(placed) << c.roll;
    // A 2-unit by 0.2-unit bar stays 20 by 2 pixels, read at the panel's own scale...
    EXPECT_NEAR(placed->screen.size().x, 20, 1e-3f) << c.roll;
    EXPECT_NEAR(placed->screen.size().y, 2, 1e-3f) << c.roll;
    EXPECT_NEAR(placed->pixels_per_unit, 0.1f, 1e-5f) << c.roll;
    // ...about its place on the turned panel, 0.2 units above the panel's middle.
    const float turn = c.roll * 3.14159265f / 180;
    EXPECT_NEAR(placed->screen.center().x, 540 - 2 * std::sin(turn), 1e-3f) << c.roll;
    EXPECT_NEAR(placed->screen.center().y, 960 + 2 * std::cos(turn), 1e-3f) << c.roll;
  }
}

// An element that counts how often it is drawn.
class CountedPaint : public Graphic {
  TILEFALL_COMPONENT(CountedPaint)

 public:
  int paints = 0;
  void paint(Painter&, const Rect&, float) override { ++paints; }
};

TEST(UiSystem, FramesLayNothingOutUntilSomethingReadsTheInterfaceAndEachReadSeesItAsItStands) {
  ui_test::UiScene s;
  auto& panel = s.element("Panel", {540, 960}, {200, 100});
  auto& counted = panel.add<CountedPaint>();
  for (int i = 0; i < 5; ++i) s.world.frame(1.0f / 60);
  EXPECT_EQ(counted.paints, 0);

  // A move made after the last frame shows in the next read; a placement does not draw.
  panel.get<RectTransform>()->anchored_position = {300, 960};
  auto placed = s.ui.placement(panel);
  ASSERT_TRUE(placed);
  EXPECT_NEAR(placed->screen.min.x, 200, 1e-3f);
  EXPECT_EQ(s.ui.hit_test({250, 960}), &counted);
  EXPECT_EQ(counted.paints, 0);

  // The draw list is drawn once for each frame, however often it is read.
  s.ui.draw_list();
  s.ui.draw_list();
  EXPECT_EQ(counted.paints, 1);
  s.world.frame(1.0f / 60);
  EXPECT_EQ(counted.paints, 1);
  panel.set_shown(false);
  s.ui.draw_list();
  EXPECT_FALSE(s.ui.placement(panel));
  EXPECT_EQ(s.ui.hit_test({250, 960}), nullptr);
  EXPECT_EQ(counted.paints, 1);
}

}  // namespace
