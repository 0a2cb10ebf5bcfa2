#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "arena/battle_maps.h"
#include "arena/color_chanager.h"
#include "arena/item_box.h"
#include "arena/rain_script.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/off_screen_indicator.h"
#include "combatants/player_movement.h"
#include "combatants/volley.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/text.h"
#include "scenes/sample_scene_values.h"

using namespace platform;

namespace {

// The battle scene with the game's services, headless and seeded.
struct Battle : ::testing::Test {
  World world;
  std::string errors;
  int listener = add_log_listener([this](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors += std::string(line) + "\n";
  });

  Battle() {
    set_log_quiet(true);
    world.random().reseed(11);
    tilefall::install_game(world, {.window = false, .font_text = false});
    world.load_scene("SampleScene");
  }
  ~Battle() override {
    remove_log_listener(listener);
    set_log_quiet(false);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(0.02f);
  }
  std::vector<AIMovement*> Bots() const {
    std::vector<AIMovement*> out;
    for (auto& o : world.objects())
      if (auto* b = o->get<AIMovement>(); b && !o->destroying()) out.push_back(b);
    return out;
  }
  BattleMaps& Map() const { return *world.find("Map")->get<BattleMaps>(); }
};

float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace

TEST_F(Battle, HasSevenBotsNumberedOneToSevenEachInItsOwnPaletteColour) {
  world.frame(0.02f);
  const auto bots = Bots();
  ASSERT_EQ(bots.size(), 7u);
  std::set<int> numbers;
  std::vector<Color> colors;
  const scenes::SampleSceneValues& values = scenes::SampleSceneDefaults();
  for (AIMovement* bot : bots) {
    numbers.insert(bot->MyNum);
    const Color c = CombatantColor(bot->object());
    EXPECT_EQ(c, values.botPalette[static_cast<std::size_t>(bot->MyNum - 1)]) << bot->object().name();
    EXPECT_EQ(bot->object().child(1)->get<ColorChanager>()->value, bot->MyNum);
    colors.push_back(c);
    // A fresh profile is at level 0, so every badge reads 1 or 2.
    ASSERT_NE(bot->levelText.get(), nullptr);
    EXPECT_TRUE(bot->levelText->text == "1" || bot->levelText->text == "2") << bot->levelText->text;
    // The hit effect has its second effect as child 0; the death burst is in the bot's colour.
    GameObject* hit = world.spawn(bot->hitParticle);
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(hit->child(0), nullptr);
    EXPECT_NE(hit->get<render::ParticleEffect>(), nullptr);
    EXPECT_NE(hit->child(0)->get<render::ParticleEffect>(), nullptr);
    GameObject* death = world.spawn(bot->DeathParticle);
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->get<render::ParticleEffect>()->start_color, c);
  }
  EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
  // Every pair apart, and apart from the player's colour and the floor's white.
  colors.push_back(CombatantColor(*world.find("Player")));
  colors.push_back(Color::white());
  for (std::size_t i = 0; i < colors.size(); ++i)
    for (std::size_t j = i + 1; j < colors.size(); ++j) EXPECT_GT(Distance(colors[i], colors[j]), 0.3f) << i << " " << j;
}

TEST_F(Battle, ShrinksRingByRingToTheMiddleTwoByTwo) {
  BattleMaps& map = Map();
  const std::size_t tiles = map.Maps.size();
  ASSERT_EQ(tiles, 14u * 14u);
  ASSERT_EQ(map.SmokeDelete.size(), 6u);
  std::size_t doomed = 0;
  float last_side = 28;
  for (std::size_t s = 0; s < map.SmokeDelete.size(); ++s) {
    const GetMakeSmoke& stage = map.SmokeDelete[s];
    EXPECT_EQ(stage.Cubes.size(), 4 * (13 - 2 * s)) << "ring " << s;
    EXPECT_LT(stage.ScalePos.x, last_side);
    EXPECT_EQ(stage.ScalePos.x, stage.ScalePos.z);
    last_side = stage.ScalePos.x;
    // Every tile of the ring lies outside the floor that the stage leaves.
    for (auto& r : stage.Cubes) {
      const Vec3 p = r->transform().position();
      EXPECT_GT(std::max(std::abs(p.x), std::abs(p.z)), stage.ScalePos.x / 2) << "ring " << s;
    }
    doomed += stage.Cubes.size();
  }
  EXPECT_EQ(tiles - doomed, 4u) << "the last stage leaves a small floor";
  EXPECT_FLOAT_EQ(last_side, 4);

  // Through the battle's own schedule: stages at 6, 16, ... 56 s; the floor object follows. The
  // player holds the middle (bots that walk into it would shove it off a shrinking edge) and
  // nobody's health runs out, so that everyone is still there at the end.
  Transform& player = world.find("Player")->transform();
  for (int i = 0; i < static_cast<int>(60.5f * 50 + 0.5f); ++i) {
    player.set_position({0, 0.05f, 0});
    player.object().get<PlayerMovement>()->HealthCount = 100;
    for (AIMovement* bot : Bots()) bot->HealthCount = 100;
    world.frame(0.02f);
  }
  ASSERT_EQ(Bots().size(), 7u);
  EXPECT_EQ(map.Count, 6);
  EXPECT_EQ(map.Maps.size(), 4u);
  EXPECT_FLOAT_EQ(map.RealMap->local_scale().x, 4);
  for (AIMovement* bot : Bots()) EXPECT_LE(bot->Map.size(), 4u) << bot->object().name();
  EXPECT_EQ(errors, "");
}

TEST_F(Battle, BotsStandUntilGoThenRoamAndTheArrowsFollowThem) {
  world.frame(0.02f);
  std::vector<Vec3> placed;
  for (AIMovement* bot : Bots()) placed.push_back(bot->transform().position());
  Run(1.3f);
  auto bots = Bots();
  for (std::size_t i = 0; i < bots.size(); ++i) {
    EXPECT_NEAR(bots[i]->transform().position().x, placed[i].x, 1e-3f);
    EXPECT_NEAR(bots[i]->transform().position().z, placed[i].z, 1e-3f);
  }
  Run(5);  // "Go!" at 1.5 s
  int moved = 0, arrows = 0;
  for (std::size_t i = 0; i < bots.size(); ++i) {
    const Vec3 p = bots[i]->transform().position();
    if (std::hypot(p.x - placed[i].x, p.z - placed[i].z) > 1) ++moved;
    auto* indicator = bots[i]->object().get<OffScreenIndicator>();
    EXPECT_EQ(indicator->OffScreenSpriteColor, CombatantColor(bots[i]->object()));
    if (indicator->placement().off_screen) {
      ++arrows;
      ASSERT_NE(indicator->arrow(), nullptr);
      EXPECT_TRUE(indicator->arrow()->shown_in_hierarchy());
    }
  }
  EXPECT_GE(moved, 6);
  // Whatever the camera shows, the arrows stand for exactly the bots outside it.
  int shown = 0;
  if (GameObject* canvas = world.find("IndicatorCanvas"))
    for (GameObject* a : canvas->children()) shown += a->shown_self() ? 1 : 0;
  EXPECT_EQ(shown, arrows);
}

TEST_F(Battle, DropsSpinningPickupBoxesShowingOneOfThreeModels) {
  // A box falls every one to three seconds, and some are taken or go with their tiles before long,
  // so each box is checked once it has drawn its kind: in the frame after it is first seen.
  std::map<const ItemBox*, int> seen;  // frames each box has been seen
  std::set<int> kinds;
  for (int frame = 0; frame < 600; ++frame) {
    world.frame(0.02f);
    for (auto& o : world.objects()) {
      const auto* box = o->get<ItemBox>();
      if (!box || o->destroying() || ++seen[box] != 2) continue;
      ASSERT_EQ(box->ItemPacks.size(), 3u);
      EXPECT_EQ(o->layer(), world.layers().id("ItemBox"));
      for (int k = 0; k < 3; ++k) EXPECT_EQ(box->ItemPacks[k]->shown_self(), k == static_cast<int>(box->itemState));
      kinds.insert(static_cast<int>(box->itemState));
    }
  }
  EXPECT_GE(seen.size(), 4u);
  EXPECT_GE(kinds.size(), 2u);
  Handle<ItemBox> spinning;
  for (auto& o : world.objects())
    if (auto* b = o->get<ItemBox>(); b && !o->destroying()) spinning = b;
  ASSERT_TRUE(spinning);
  const Quat before = spinning->transform().rotation();
  Run(0.2f);
  ASSERT_TRUE(spinning) << "the box is still there";
  EXPECT_GT(angle_between(before, spinning->transform().rotation()), 15.0f);
}

TEST_F(Battle, DropsNoMoreBoxesWhileTheVictoryScreenWaitsForContinue) {
  Run(12.0f);
  std::set<std::uint64_t> before;  // by creation serial: a taken box's address is soon another's
  for (auto& o : world.objects())
    if (o->get<ItemBox>()) before.insert(o->serial());
  ASSERT_FALSE(before.empty()) << "boxes drop while the battle goes on";
  InGameManager::instance.in(world)->Targets.resize(1);  // as the driver does: the player alone
  Run(0.1f);
  ASSERT_FALSE(InGameManager::instance.in(world)->OnlyOne) << "the victory has run";
  // A hundred seconds with Continue on screen and nobody pressing it.
  int dropped = 0;
  for (int i = 0; i < 100 * 50; ++i) {
    world.frame(0.02f);
    for (auto& o : world.objects())
      if (o->get<ItemBox>() && before.insert(o->serial()).second) ++dropped;
  }
  ASSERT_NE(world.find("Continue"), nullptr);
  EXPECT_EQ(dropped, 0);
}

TEST_F(Battle, RainDropsPaintTheFloorAndStayOverTheArena) {
  std::vector<RainScript*> drops;
  for (auto& o : world.objects())
    if (auto* d = o->get<RainScript>(); d && o->shown_in_hierarchy()) drops.push_back(d);
  ASSERT_EQ(drops.size(), 6u);
  // Nobody fires, so all paint is the rain's.
  for (auto& o : world.objects()) {
    if (auto* bot = o->get<AIMovement>()) bot->BulletObj = nullptr;
    if (auto* player = o->get<PlayerMovement>()) player->BulletObj = nullptr;
  }
  Run(6);
  int painted = 0;
  for (GameObject* tile : world.find("Floor")->children())
    if (auto* s = tile->get<render::PaintSurface>()) painted += s->painted_texels();
  EXPECT_GT(painted, 0);
  // Still over the arena: each drop came down and went back up at least once.
  for (RainScript* d : drops) {
    EXPECT_GT(d->transform().position().y, d->FallLimit);
    EXPECT_EQ(d->paintDecal->color, (Color{d->rainColor.r, d->rainColor.g, d->rainColor.b, 1}));
  }
}

TEST(BattleReplay, ASeededBattleReplaysExactly) {
  // What a stretch of battle leaves behind: where the bots stand, what the arena holds, the paint.
  auto play = [](std::uint64_t seed) {
    set_log_quiet(true);
    World world;
    world.random().reseed(seed);
    tilefall::install_game(world, {.window = false, .font_text = false});
    world.load_scene("SampleScene");
    for (int i = 0; i < 12 * 50; ++i) world.frame(0.02f);  // past the first stage and its blink
    std::vector<float> state;
    for (auto& o : world.objects()) {
      if (o->get<AIMovement>() || o->get<ItemBox>() || o->get<RainScript>()) {
        const Vec3 p = o->transform().position();
        state.insert(state.end(), {p.x, p.y, p.z});
      }
      if (auto* s = o->get<render::PaintSurface>()) state.push_back(static_cast<float>(s->painted_texels()));
    }
    set_log_quiet(false);
    return state;
  };
  const auto first = play(5);
  EXPECT_EQ(play(5), first);
  EXPECT_NE(play(6), first) << "the seed matters";
}

TEST(BattlePaint, ABattleWhosePaintIsReadEveryFrameEndsWithTheSamePaintAsOneNobodyReads) {
  // Two battles of one seed: in the first a reader takes every surface's changed rows each frame,
  // as a renderer does; in the second nobody reads the paint until the end.
  struct Outcome {
    std::vector<std::vector<std::uint8_t>> images;
    std::size_t kept_at_end = 0;
  };
  auto play = [](bool read_every_frame) {
    set_log_quiet(true);
    World world;
    world.random().reseed(3);
    tilefall::install_game(world, {.window = false, .font_text = false});
    world.load_scene("SampleScene");
    auto surfaces = [&world] {
      std::vector<render::PaintSurface*> out;
      for (auto& o : world.objects())
        if (auto* s = o->get<render::PaintSurface>(); s && !o->destroying()) out.push_back(s);
      return out;
    };
    for (int i = 0; i < 15 * 50; ++i) {
      world.frame(0.02f);
      if (read_every_frame)
        for (render::PaintSurface* s : surfaces()) (void)s->take_changed_rows();
    }
    Outcome r;
    for (render::PaintSurface* s : surfaces()) r.kept_at_end += s->kept_stamps();
    for (render::PaintSurface* s : surfaces()) r.images.push_back(world.textures().image(s->texture()).rgba);
    set_log_quiet(false);
    return r;
  };
  const Outcome read = play(true), unread = play(false);
  EXPECT_EQ(read.kept_at_end, 0u);
  EXPECT_GT(unread.kept_at_end, 100u) << "the unread battle kept its splats";
  ASSERT_EQ(read.images.size(), unread.images.size());
  std::size_t painted = 0;
  for (std::size_t i = 0; i < read.images.size(); ++i) {
    EXPECT_EQ(read.images[i], unread.images[i]) << "surface " << i;
    painted += std::count_if(read.images[i].begin(), read.images[i].end(), [](std::uint8_t b) { return b > 0; });
  }
  EXPECT_GT(painted, 10000u) << "the battle painted";
}
