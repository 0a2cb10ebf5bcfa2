/*
 * Checks ColorOf on a palette built without a world: numbers 1 and 3 give the first and last of
 * three entries, while 0, -1 and 4 give nothing.
 */
#include <gtest/gtest.h>

#include "arena/colors_parent.h"

using platform::Color;

TEST(ColorsParent, GivesPaletteNumberValueTheEntryValueMinusOneAndNothingOutsideThePalette) {
  ColorsParent palette;
  palette.colors = {Color{1, 0, 0}, Color{0, 1, 0}, Color{0, 0, 1}};
  struct Case { int value; std::optional<Color> expected; };
  const Case cases[] = {
      {1, Color{1, 0, 0}}, {3, Color{0, 0, 1}}, {0, std::nullopt}, {-1, std::nullopt}, {4, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(palette.ColorOf(c.value), c.expected) << "value " << c.value;
}
