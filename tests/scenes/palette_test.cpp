// The eight combatants' colours stay apart from one another and from the floor, for normal sight
// and for the three common kinds of colour blindness, and no paint is dark enough to read as a
// hole in the floor.
//
// Each kind is simulated with the matrices of Machado, Oliveira and Fernandes (2009) at full
// severity, applied to linear sRGB; differences are CIE76 distances in CIELAB (D65 white).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "scenes/sample_scene_values.h"

namespace {

using platform::Color;
using Matrix = std::array<std::array<double, 3>, 3>;

struct Vision {
  const char* name;
  Matrix m;
};

const Vision kVisions[] = {
    {"normal sight", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

struct Lab {
  double l, a, b;
};

Lab ToLab(Color c, const Matrix& m) {
  const double lin[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  double s[3];
  for (int i = 0; i < 3; ++i) s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
  const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
  const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Difference(Color a, Color b, const Matrix& m) {
  const Lab p = ToLab(a, m), q = ToLab(b, m);
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// Far enough apart to tell at a glance on a small screen (about 2.3 is the least a viewer notices
// side by side).
constexpr double kLeastDifference = 17;

struct Named {
  std::string name;
  Color color;
};

std::vector<Named> Combatants(const scenes::SampleSceneValues& v) {
  std::vector<Named> out{{"the player", v.playerColor}};
  for (std::size_t i = 0; i < v.botPalette.size(); ++i) out.push_back({"bot " + std::to_string(i + 1), v.botPalette[i]});
  return out;
}

}  // namespace

TEST(Palette, EveryCombatantColourIsApartFromEveryOtherAndFromBothTileShadesInEachKindOfSight) {
  const scenes::SampleSceneValues v;
  const std::vector<Named> combatants = Combatants(v);
  ASSERT_EQ(combatants.size(), 8u);
  const Named tiles[] = {{"the light tile", v.floor.tile_color}, {"the dark tile", v.floor.tile_color_alt}};
  for (const Vision& vision : kVisions) {
    const double least = kLeastDifference;
    for (std::size_t i = 0; i < combatants.size(); ++i) {
      for (std::size_t j = i + 1; j < combatants.size(); ++j)
        EXPECT_GE(Difference(combatants[i].color, combatants[j].color, vision.m), least)
            << combatants[i].name << " and " << combatants[j].name << " under " << vision.name;
      for (const Named& tile : tiles)
        EXPECT_GE(Difference(combatants[i].color, tile.color, vision.m), least)
            << combatants[i].name << " and " << tile.name << " under " << vision.name;
    }
  }
}

TEST(Palette, NoPaintIsDarkerThanTheDarkerTile) {
  const scenes::SampleSceneValues v;
  const Matrix& normal = kVisions[0].m;
  const double darkest = std::min(ToLab(v.floor.tile_color, normal).l, ToLab(v.floor.tile_color_alt, normal).l);
  for (const Named& c : Combatants(v)) EXPECT_GE(ToLab(c.color, normal).l, darkest) << c.name;
  // The rain's drops paint too, in the palette's colours.
  for (const Color& c : v.botPalette) EXPECT_GE(ToLab(c, normal).l, darkest);
}

TEST(Palette, TheSimulationMatchesPublishedValues) {
  // Pure sRGB primaries through the D65 conversion (known L*a*b* values), and the deuteranope's
  // red and green landing close together while the normal eye keeps them far apart.
  const Matrix& normal = kVisions[0].m;
  const Lab red = ToLab(Color{1, 0, 0}, normal);
  EXPECT_NEAR(red.l, 53.24, 0.1);
  EXPECT_NEAR(red.a, 80.09, 0.2);
  EXPECT_NEAR(red.b, 67.20, 0.2);
  const Lab white = ToLab(Color{1, 1, 1}, normal);
  EXPECT_NEAR(white.l, 100, 0.01);
  EXPECT_NEAR(white.a, 0, 0.05);
  EXPECT_NEAR(white.b, 0, 0.05);
  const Color olive = Color::rgb8(140, 140, 0), rust = Color::rgb8(170, 120, 0);
  EXPECT_GT(Difference(Color::rgb8(200, 60, 40), Color::rgb8(100, 140, 40), normal), 50);
  EXPECT_LT(Difference(olive, rust, kVisions[2].m), Difference(olive, rust, normal));
}
