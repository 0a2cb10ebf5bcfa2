/*
 * Checks that a body takes its colour from the shared palette while its scene loads, and that an
 * effect colour reaches the listed particle effects. The Palette fixture builds a scene with three
 * colours and one body, and collects log lines so that a bad palette number can be counted as well
 * as seen. Its destructor removes the listener, which writes into the fixture's own `lines`.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/color_chanager.h"
#include "arena/colors_parent.h"
#include "arena/get_effect_color.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/particle_effect.h"

using namespace platform;

namespace {

// A grey that matches none of the three palette colours, so a body left unchanged can be told from
// a coloured one.
const Color kDrawn{0.5f, 0.5f, 0.5f, 1};

struct Palette : ::testing::Test {
  World world;
  ColorsParent* palette = nullptr;
  GameObject* body = nullptr;
  std::vector<std::string> lines;
  int listener = add_log_listener([this](LogLevel, std::string_view t) { lines.emplace_back(t); });

  Palette() { set_log_quiet(true); }
  ~Palette() override {
    remove_log_listener(listener);
    set_log_quiet(false);
  }

  /// A scene with the palette and one bot body whose palette number is `value`.
  void Load(int value) {
    world.register_scene("Tiny", [this, value](World& w) {
      palette = &w.create_object("Palette").add<ColorsParent>();
      palette->colors = {Color{1, 0, 0}, Color{0, 1, 0}, Color{0, 0, 1}};
      body = &w.create_object("Body");
      body->add<render::MeshRenderer>(render::MeshKind::Capsule, kDrawn);
      body->add<render::PaintSurface>();
      auto& changer = body->add<ColorChanager>();
      changer.colorparent = palette;
      changer.value = value;
      // Something that reads the colour when created, after the body: it already sees the palette.
      w.create_object("Reader");
    });
    // The tests step no frame after this, so the colour must be in place once the load returns.
    world.load_scene("Tiny");
  }
  Color BodyColor() const { return body->get<render::MeshRenderer>()->material().color("_Color"); }
};

}  // namespace

TEST_F(Palette, GivesTheBodyMaterialAndPaintSurfaceEntryValueMinusOneWhenCreated) {
  for (int value : {1, 3}) {
    Load(value);
    // Palette numbers start at 1: value 1 takes entry 0, red, and value 3 takes entry 2, blue.
    const Color expected = palette->colors[value - 1];
    EXPECT_EQ(BodyColor(), expected) << "value " << value;
    EXPECT_EQ(body->get<render::PaintSurface>()->base_color(), expected) << "value " << value;
    EXPECT_EQ(body->get<ColorChanager>()->paintTexture.get(), body->get<render::PaintSurface>());
  }
}

TEST_F(Palette, ANumberWithoutAnEntryLogsOneLineAndKeepsTheDrawnColour) {
  // With three entries, 0 and -2 fall below the palette and 4 would need entry 3, just past its
  // end.
  for (int value : {0, 4, -2}) {
    // Drops the lines of the previous round, so the count below belongs to this load alone.
    lines.clear();
    Load(value);
    EXPECT_EQ(BodyColor(), kDrawn) << "value " << value;
    EXPECT_FALSE(body->get<render::PaintSurface>()->base_color().has_value()) << "value " << value;
    EXPECT_EQ(lines.size(), 1u) << "value " << value;
  }
}

TEST(EffectColor, SetsTheStartColourOfEveryListedEffectAndSkipsGoneOnes) {
  World world;
  auto& holder = world.create_object("Effects").add<GetEffectColor>();
  std::vector<render::ParticleEffect*> effects;
  for (int i = 0; i < 3; ++i) {
    auto& o = world.create_object("Effect" + std::to_string(i));
    effects.push_back(&o.add<render::ParticleEffect>());
    holder.particles.emplace_back(&o);
  }
  // The holder still lists the destroyed object, so the call must pass over a dead entry and go on
  // to the third; effects[1] must not be read after this.
  world.destroy(&effects[1]->object());
  world.frame(0.02f);
  const Color c{0.2f, 0.4f, 0.6f, 1};
  holder.GetParticleColor(c);
  EXPECT_EQ(effects[0]->start_color, c);
  EXPECT_EQ(effects[2]->start_color, c);
}
