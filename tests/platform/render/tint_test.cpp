/*
 * Lets two hidden variants of a crate compete for one shared panel and checks that the panel takes
 * the colour of the variant shown. Each variant's Tint lists the renderers it colours, among them
 * one whose object is destroyed before any variant appears.
 */
#include <gtest/gtest.h>

#include "platform/render/tint.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {
constexpr Color kYellow{1, 0.85f, 0};
constexpr Color kGreen{0.15f, 0.8f, 0.35f};
}  // namespace

TEST(Tint, ColoursTheSharedPartsInTheColourOfTheVariantShownAndPassesOverPartsThatAreGone) {
  // One crate, two hidden variants that share its panel; the variant shown colours the panel.
  World world;
  GameObject& crate = world.create_object("Crate");
  auto& panel = world.create_object("Panel", &crate).add<MeshRenderer>(MeshKind::Box);
  GameObject& lost = world.create_object("Lost", &crate);
  auto& lost_look = lost.add<MeshRenderer>(MeshKind::Box);
  auto& other = world.create_object("Other", &crate).add<MeshRenderer>(MeshKind::Box, kGreen);
  Tint* tints[2] = {};
  GameObject* variants[2] = {};
  const Color colours[2] = {kYellow, kGreen};
  for (int i = 0; i < 2; ++i) {
    variants[i] = &world.create_object("Variant", &crate);
    variants[i]->set_shown(false);
    tints[i] = &variants[i]->add<Tint>();
    tints[i]->color = colours[i];
    // The part that will be lost comes first in the list, so a Tint that stopped at it would never
    // reach the panel.
    tints[i]->renderers.emplace_back(&lost_look);
    tints[i]->renderers.emplace_back(&panel);
  }
  world.destroy(&lost);
  world.frame(0.02f);
  EXPECT_TRUE(panel.material().color() == Color::white()) << "no variant shown yet";

  struct Case {
    int shown;
    Color panel;
  };
  for (const Case c : {Case{0, kYellow}, Case{1, kGreen}, Case{0, kYellow}}) {
    // No frame runs between the switch and the checks, so showing a variant has to colour at once.
    // In the last case variant 0 is shown before variant 1 is hidden, so hiding must not recolour
    // the panel.
    variants[0]->set_shown(c.shown == 0);
    variants[1]->set_shown(c.shown == 1);
    EXPECT_TRUE(panel.material().color() == c.panel) << "variant " << c.shown;
    EXPECT_TRUE(other.material().color() == kGreen) << "a part not listed stays as it is";
  }
}
