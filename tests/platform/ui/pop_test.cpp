// An element that swells and settles back when told to, stepped by fixed frames.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/ui/pop.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

TEST(Pop, APlaySwellsTheElementFromItsStartToItsPeakAndSettlesItBackToItsOwnSize) {
  ui_test::UiScene s;
  GameObject& icon = s.element("Icon", {100, 100}, {40, 40});
  Pop& pop = icon.add<Pop>();
  pop.from_scale = 0.5f;
  pop.peak_scale = 1.5f;
  pop.duration = 0.4f;
  pop.rise_share = 0.5f;
  s.world.frame(0.02f);
  EXPECT_FLOAT_EQ(icon.transform().local_scale().x, 1) << "nothing happens until it is played";

  pop.play();
  EXPECT_EQ(pop.plays, 1);
  EXPECT_FLOAT_EQ(icon.transform().local_scale().x, 0.5f) << "from its start at once";
  float peak = 0, last = 0.5f;
  int frames = 0;
  while (pop.playing() && frames < 100) {
    s.world.frame(0.02f);
    ++frames;
    const float now = icon.transform().local_scale().x;
    if (frames <= 10) EXPECT_GE(now, last) << "growing, frame " << frames;
    else EXPECT_LE(now, last) << "settling, frame " << frames;
    peak = std::max(peak, now);
    last = now;
  }
  EXPECT_EQ(frames, 20) << "it lasts its duration";
  EXPECT_FLOAT_EQ(peak, 1.5f);
  EXPECT_FLOAT_EQ(icon.transform().local_scale().x, 1);
  s.ui.refresh();
  EXPECT_NEAR(s.ui.placement(icon)->screen.size().x, 40, 1e-3f) << "laid out at its own size again";

  // Played again part way through, it starts over.
  pop.play();
  for (int i = 0; i < 5; ++i) s.world.frame(0.02f);
  pop.play();
  EXPECT_EQ(pop.plays, 3);
  EXPECT_FLOAT_EQ(icon.transform().local_scale().x, 0.5f);
}
