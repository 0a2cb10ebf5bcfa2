/*
 * Loads flag sprites by index, checks the manifest against two indices used elsewhere in these
 * tests, and checks what an image widget draws for good and bad sprite names. The sprite lookups
 * go through a scene's sprite store, where a name that cannot be loaded yields the shared
 * placeholder texture. The manifest test reads the file straight from disk and needs no scene.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/resources.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/sprites.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

TEST(Flags, TheFirstAndLastFlagsLoadAndOnePastTheEndShowsThePlaceholder) {
  ui_test::UiScene s;
  for (int i : {0, 119, 229, kFlagCount - 1}) {
    const Sprite f = s.ui.sprites().get(flag_resource(i));
    EXPECT_FALSE(f.placeholder) << i;
    // Stop here on a negative index, since the next lines use it to look up the image.
    ASSERT_GE(f.texture, 0);
    EXPECT_EQ(s.world.textures().image(f.texture).width, 16) << i;
    EXPECT_EQ(s.world.textures().image(f.texture).height, 11) << i;
  }
  // Capture starts after the good loads, so the count below covers just the two failed lookups.
  ui_test::LogCapture log;
  const Sprite missing = s.ui.sprites().get(flag_resource(kFlagCount));
  const Sprite again = s.ui.sprites().get(flag_resource(kFlagCount));
  EXPECT_TRUE(missing.placeholder);
  EXPECT_EQ(missing.texture, s.ui.sprites().placeholder());
  EXPECT_EQ(again.texture, missing.texture);
  EXPECT_EQ(log.lines.size(), 1u);  // one line per missing name, not one per frame
}

TEST(Flags, TheManifestPutsTheUnitedStatesAt229AndKoreaAt119) {
  std::ifstream in(std::string(TILEFALL_TEST_ASSETS) + "/img_netional_flag/manifest.json");
  ASSERT_TRUE(in);
  const auto j = nlohmann::json::parse(in);
  const auto& flags = j.at("flags");
  // The size must hold before indexing: operator[] on a const json array does not check its range.
  ASSERT_EQ(flags.size(), static_cast<std::size_t>(kFlagCount));
  EXPECT_EQ(flags[229], "us");
  EXPECT_EQ(flags[119], "kr");
}

TEST(Flags, AnImageWidgetDrawsItsFlagOrThePlaceholder) {
  ui_test::UiScene s;
  auto& img = s.element("Nation", {540, 960}, {64, 44}).add<ImageWidget>();
  img.sprite = flag_resource(119);
  s.ui.refresh();
  // The canvas has no graphic of its own, so the single quad is the image's.
  ASSERT_EQ(s.ui.draw_list().quads.size(), 1u);
  EXPECT_EQ(s.ui.draw_list().quads[0].texture, s.world.textures().find("img_netional_flag/119"));
  img.sprite = "img_netional_flag/-1";
  s.ui.refresh();
  EXPECT_EQ(s.ui.draw_list().quads[0].texture, s.ui.sprites().placeholder());
  img.sprite = "../../etc/passwd";  // a name that leaves the asset folder is never opened
  s.ui.refresh();
  EXPECT_EQ(s.ui.draw_list().quads[0].texture, s.ui.sprites().placeholder());
}

}  // namespace
