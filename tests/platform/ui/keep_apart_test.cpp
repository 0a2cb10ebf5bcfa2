// World-space panels that make way for each other on screen, laid out headless.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/object.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/keep_apart.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

// World-space panels of 200x100 canvas units, one unit a pixel, whose middle stands on screen where
// its object's x and y are; its z is its distance from the eye.
struct Panels : ui_test::UiScene {
  Panels() {
    ui.set_world_to_screen([](Vec3 p) -> std::optional<Vec3> { return Vec3{p.x, p.y, p.z}; });
  }
  KeepApart& Panel(const char* name, Vec3 at, int rank = 0) {
    auto& o = world.create_object(name);
    o.transform().set_position(at);
    o.add<Canvas>().world_space = true;
    o.add<RectTransform>().size_delta = {200, 100};
    o.add<ImageWidget>();
    auto& keep = o.add<KeepApart>();
    keep.rank = rank;
    keep.gap = 0;
    return keep;
  }
  Rect At(const KeepApart& k) {
    ui.refresh();
    return ui.placement(k.object())->screen;
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  }
};

}  // namespace

TEST(KeepApart, OfTwoOverlappingPanelsTheNearerKeepsItsPlaceAndTheOtherMovesByTheLeastThatClearsIt) {
  struct Case {
    Vec2 far_at;        // the far panel's middle; the near one's is at (500, 500)
    Vec2 expected_move;
  };
  const Case cases[] = {
      {{520, 540}, {0, 60}},    // mostly above it: up by the rest of the overlap
      {{500, 460}, {0, 140}},   // below it: up past its top, cheaper than a whole width aside
      {{650, 500}, {50, 0}},    // mostly beside it: aside by the rest, cheaper than a whole height up
      {{900, 500}, {0, 0}},     // clear already: stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("far panel at " + std::to_string(c.far_at.x) + ", " + std::to_string(c.far_at.y));
    Panels s;
    KeepApart& near = s.Panel("Near", {500, 500, 5});
    KeepApart& far = s.Panel("Far", {c.far_at.x, c.far_at.y, 9});
    const Rect near_at = s.At(near), far_at = s.At(far);
    EXPECT_FLOAT_EQ(near_at.center().x, 500);
    EXPECT_FLOAT_EQ(near_at.center().y, 500);
    EXPECT_NEAR(far_at.center().x - c.far_at.x, c.expected_move.x, 0.01f);
    EXPECT_NEAR(far_at.center().y - c.far_at.y, c.expected_move.y, 0.01f);
    EXPECT_FALSE(Panels::Overlap(near_at, far_at));
    EXPECT_FLOAT_EQ(far.alpha, 1);
  }
}

TEST(KeepApart, AHigherRankKeepsItsPlaceAndTheAreaItKeepsClearWhateverStandsNearer) {
  Panels s;
  KeepApart& own = s.Panel("Own", {500, 500, 9}, 1);
  auto& spot = s.world.create_object("Spot");
  spot.transform().set_position({500, 300, 9});
  own.clear_of.emplace_back(&spot.transform());
  own.clear_radius = 60;  // this view sees the ground edge on: the spot's area is 440 to 560 across at 300
  KeepApart& over_own = s.Panel("OverOwn", {500, 520, 2});
  KeepApart& over_spot = s.Panel("OverSpot", {800, 300, 2});
  over_spot.transform().set_position({560, 300, 3});
  const Rect own_at = s.At(own);
  EXPECT_FLOAT_EQ(own_at.center().y, 500) << "the higher rank stays, though the others are nearer";
  const Rect a = s.At(over_own), b = s.At(over_spot);
  EXPECT_FALSE(Panels::Overlap(a, own_at));
  EXPECT_FALSE(Panels::Overlap(b, own_at));
  EXPECT_FALSE(Panels::Overlap(b, Rect{{440, 300}, {560, 300}})) << "clear of the spot's area";
  EXPECT_FALSE(Panels::Overlap(a, b));
}

TEST(KeepApart, APanelWithNoRoomWithinReachFadesAMoveOverAnotherIsStraightAndAMoveThroughFreeRoomGlides) {
  Panels s;
  KeepApart& near = s.Panel("Near", {500, 500, 5});
  KeepApart& far = s.Panel("Far", {510, 510, 9});
  far.max_lift = 0.5f;  // half its height up, a tenth of its width aside: not enough
  far.max_side = 0.1f;
  s.ui.refresh();
  EXPECT_FLOAT_EQ(near.alpha, 1);
  EXPECT_FLOAT_EQ(far.alpha, far.covered_alpha);
  float drawn_alpha = -1;
  for (const UiQuad& q : s.ui.draw_list().quads)
    if (0.5f * (q.min.x + q.max.x) > 505) drawn_alpha = q.color.a;
  EXPECT_FLOAT_EQ(drawn_alpha, far.covered_alpha) << "it is drawn faded";

  // Given room, it goes straight there, since gliding would cover the panel it makes way for, and
  // shows whole again.
  far.max_lift = 2;
  s.ui.refresh();
  EXPECT_FLOAT_EQ(far.alpha, 1);
  EXPECT_FLOAT_EQ(far.target_shift.y, 90);
  EXPECT_FLOAT_EQ(far.shift.y, 90);
  EXPECT_FLOAT_EQ(s.At(far).center().y, 510 + 90) << "readers find it where it is drawn";

  // Once the other goes, it glides back over frames through the room now free, rather than jumping.
  near.transform().set_position({900, 500, 5});
  s.ui.refresh();
  EXPECT_FLOAT_EQ(far.target_shift.y, 0);
  EXPECT_FLOAT_EQ(far.shift.y, 90) << "no jump within the frame";
  s.world.frame(0.02f);
  s.ui.refresh();
  const float one_frame = far.shift.y;
  EXPECT_GT(one_frame, 0);
  EXPECT_LT(one_frame, 90);
  for (int i = 0; i < 60; ++i) {
    s.world.frame(0.02f);
    s.ui.refresh();
  }
  EXPECT_FLOAT_EQ(far.shift.y, 0);
  EXPECT_FLOAT_EQ(s.At(far).center().y, 510) << "home again";

  // A panel placed for the first time starts where it should be.
  KeepApart& late = s.Panel("Late", {900, 520, 12});
  const Rect late_at = s.At(late);
  EXPECT_TRUE(late.placed());
  EXPECT_FLOAT_EQ(late.shift.y, late.target_shift.y);
  EXPECT_GT(late.shift.y, 0);
  EXPECT_FALSE(Panels::Overlap(late_at, s.At(near)));
  EXPECT_FALSE(Panels::Overlap(late_at, s.At(far)));
}
