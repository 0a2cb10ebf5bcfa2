#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/sprites.h"
#include "scenes/sample_scene_values.h"
#include "tools/make_icons/icons.h"

namespace {

int Byte(float f) { return static_cast<int>(f * 255.0f + 0.5f); }

TEST(Icons, TheCommittedIconsAreWhatThePainterMakes) {
  for (const auto& icon : tools::make_all_icons()) {
    platform::Image kept;
    ASSERT_TRUE(platform::ui::decode_png(std::string(TILEFALL_TEST_ASSETS) + "/icons/" + icon.name + ".png", kept))
        << icon.name;
    ASSERT_EQ(kept.width, icon.image.width) << icon.name;
    ASSERT_EQ(kept.height, icon.image.height) << icon.name;
    ASSERT_EQ(kept.rgba.size(), icon.image.rgba.size()) << icon.name;
    // A channel may differ by a rounding step between maths libraries, never more.
    for (std::size_t i = 0; i < kept.rgba.size(); ++i)
      ASSERT_LE(std::abs(static_cast<int>(kept.rgba[i]) - static_cast<int>(icon.image.rgba[i])), 1)
          << icon.name << " at byte " << i;
  }
}

TEST(Icons, EachPickupIconShowsItsBoxColourAtItsMiddleOnAnOpaqueTile) {
  const scenes::SampleSceneValues v;
  struct Case {
    tools::Icon icon;
    platform::Color box;
    int x, y;  // a pixel inside the symbol
  };
  const Case cases[] = {{tools::make_speed_up_icon(), v.pickupLook.speedUpColor, 31, 42},
                        {tools::make_multi_shot_icon(), v.pickupLook.multiShotColor, 33, 23}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.icon.image.width, tools::kIconSize) << c.icon.name;
    const platform::Color at = c.icon.image.pixel(c.x, c.y);
    EXPECT_EQ(Byte(at.r), Byte(c.box.r)) << c.icon.name;
    EXPECT_EQ(Byte(at.g), Byte(c.box.g)) << c.icon.name;
    EXPECT_EQ(Byte(at.b), Byte(c.box.b)) << c.icon.name;
    EXPECT_EQ(Byte(at.a), 255) << c.icon.name;
    // The tile fills the corners' inside but leaves the very corners clear, so the icon is round.
    EXPECT_EQ(c.icon.image.pixel(0, 0).a, 0.0f) << c.icon.name;
    EXPECT_GT(c.icon.image.pixel(8, 32).a, 0.9f) << c.icon.name;
  }
}

TEST(Icons, APickupTableRowWithAnIconGetsOneNamedAfterItInItsColourAndRowsWithoutOneGetNone) {
  std::vector<PickupKind> rows = PickupTable::Standard()->Rows();
  rows[0].icon = "icons/speed_up";
  rows[0].color = platform::Color::rgb8(255, 214, 0);
  const platform::Color violet = platform::Color::rgb8(150, 50, 230);
  rows.push_back({static_cast<ItemState>(3), "DoubleTap", "icons/double_tap", violet, 0, 1, 0.05f, "Double"});
  const std::vector<tools::Icon> icons = tools::make_pickup_icons(PickupTable(std::move(rows)));
  ASSERT_EQ(icons.size(), 2u) << "the MultiShot and HpUp rows name no icon here";
  EXPECT_EQ(icons[0].name, "speed_up");
  EXPECT_EQ(icons[0].image.rgba, tools::make_speed_up_icon().image.rgba) << "the scene's row draws the same bolt";
  EXPECT_EQ(icons[1].name, "double_tap");
  const platform::Color middle = icons[1].image.pixel(32, 32);
  EXPECT_EQ(Byte(middle.r), 150);
  EXPECT_EQ(Byte(middle.g), 50);
  EXPECT_EQ(Byte(middle.b), 230);
}

TEST(Icons, TheSkullAndTheCoinReadAsABrightShapeWithDarkMarksOnAClearGround) {
  struct Case {
    tools::Icon icon;
    int bright_x, bright_y;  // a pixel of the bone or the gold face
    int dark_x, dark_y;      // a pixel of an eye, or of the outline round the coin
  };
  const Case cases[] = {{tools::make_skull_icon(), 32, 14, 23, 29}, {tools::make_coin_icon(), 32, 48, 32, 3}};
  const auto luma = [](platform::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  for (const Case& c : cases) {
    ASSERT_EQ(c.icon.image.width, tools::kIconSize) << c.icon.name;
    const platform::Color bright = c.icon.image.pixel(c.bright_x, c.bright_y);
    const platform::Color dark = c.icon.image.pixel(c.dark_x, c.dark_y);
    EXPECT_EQ(Byte(bright.a), 255) << c.icon.name;
    EXPECT_EQ(Byte(dark.a), 255) << c.icon.name;
    EXPECT_GT(luma(bright) - luma(dark), 0.5f) << c.icon.name;
    EXPECT_EQ(c.icon.image.pixel(0, 0).a, 0.0f) << c.icon.name << " leaves its corners clear";
  }
}

}  // namespace

namespace {

TEST(AppIcons, TheCommittedHomeScreenIconsAreWhatThePainterMakes) {
  const struct {
    const char* file;
    int size;
    bool maskable;
  } icons[] = {{"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}};
  for (const auto& icon : icons) {
    const platform::Image made = tools::make_app_icon(icon.size, icon.maskable);
    platform::Image kept;
    ASSERT_TRUE(platform::ui::decode_png(std::string(TILEFALL_TEST_WEB) + "/icons/" + icon.file, kept)) << icon.file;
    ASSERT_EQ(kept.width, icon.size) << icon.file;
    ASSERT_EQ(kept.height, icon.size) << icon.file;
    ASSERT_EQ(kept.rgba.size(), made.rgba.size()) << icon.file;
    for (std::size_t i = 0; i < kept.rgba.size(); ++i)
      ASSERT_LE(std::abs(static_cast<int>(kept.rgba[i]) - static_cast<int>(made.rgba[i])), 1) << icon.file << " at byte " << i;
  }
}

TEST(AppIcons, ShowTheFloorsCheckerUnderThePlayersBlueAndOnlyTheMaskableOneFillsItsCorners) {
  const auto& values = scenes::SampleSceneDefaults();
  for (const bool maskable : {false, true}) {
    const platform::Image icon = tools::make_app_icon(192, maskable);
    const auto at = [&](float x, float y) {  // on the 64-pixel grid
      const std::size_t i = (static_cast<std::size_t>(y * 3) * 192 + static_cast<std::size_t>(x * 3)) * 4;
      return std::vector<int>{icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2], icon.rgba[i + 3]};
    };
    SCOPED_TRACE(maskable ? "maskable" : "rounded");
    EXPECT_EQ(at(0.5f, 0.5f)[3], maskable ? 255 : 0) << "a corner";
    EXPECT_EQ(at(30, 34), (std::vector<int>{Byte(values.playerColor.r), Byte(values.playerColor.g), Byte(values.playerColor.b), 255}))
        << "the splat";
    const auto& light = values.floor.tile_color;
    EXPECT_EQ(at(46, 46 - 28), (std::vector<int>{Byte(light.r), Byte(light.g), Byte(light.b), 255})) << "a light tile";
    const auto& dark = values.floor.tile_color_alt;
    EXPECT_EQ(at(46, 32), (std::vector<int>{Byte(dark.r), Byte(dark.g), Byte(dark.b), 255})) << "a dark tile";
  }
}

}  // namespace
