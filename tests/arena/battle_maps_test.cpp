#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "arena/battle_maps.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"

using namespace platform;
using render::MeshRenderer;

namespace {

const Color kWarning{1, 0.35f, 0, 1};

// Compares each channel within 0.0001, so a colour part of the way through a blend counts as
// neither end of the blink.
bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

/// A tiny arena: the battle state, a player and three bots, a row of six tiles, a floor object
/// and two stages (tiles 0 and 5, then tile 1).
struct Arena : ::testing::Test {
  World world;
  InGameManager* battle = nullptr;
  BattleMaps* maps = nullptr;
  std::vector<GameObject*> bots;
  std::vector<GameObject*> tiles;
  GameObject* floor = nullptr;
  std::vector<double> box_times;
  std::vector<Vec3> box_places;

  Arena() { set_log_quiet(true); }
  ~Arena() override { set_log_quiet(false); }

  // Stands in for the real pickup: it creates a bare object and notes the world time, which gives
  // the tests one entry in box_times for each box made.
  TemplateRef BoxTemplate() {
    return make_template("Box", [this](World& w) -> GameObject& {
      box_times.push_back(w.time().now());
      return w.create_object("Box");
    });
  }

  void Load(std::vector<std::vector<int>> stages = {{0, 5}, {1}}) {
    world.register_scene("Tiny", [this, stages](World& w) {
      auto& state = w.create_object("InGameManager");
      battle = &state.add<InGameManager>();
      auto& player = w.create_object("Player");
      battle->RegisterPlayer(player.transform());
      for (int i = 1; i <= 3; ++i) {
        auto& bot = w.create_object("Bot" + std::to_string(i));
        bot.add<AIMovement>().MyNum = i;
        bots.push_back(&bot);
        battle->Targets.emplace_back(&bot.transform());
      }
      floor = &w.create_object("RealMap");
      floor->transform().set_local_scale({12, 1, 2});
      for (int i = 0; i < 6; ++i) {
        auto& tile = w.create_object("Tile" + std::to_string(i));
        tile.transform().set_position({2.0f * i, -0.5f, 0});
        tile.add<MeshRenderer>().set_enabled(false);  // drawn only once doomed
        tile.add<render::PaintSurface>();
        tiles.push_back(&tile);
      }
      auto& map = w.create_object("Map");
      maps = &map.add<BattleMaps>();
      maps->changeColor = kWarning;
      maps->RealMap = &floor->transform();
      maps->BoxObject = BoxTemplate();
      for (auto* t : tiles) maps->Maps.emplace_back(&t->transform());
      for (std::size_t s = 0; s < stages.size(); ++s) {
        GetMakeSmoke stage;
        stage.ScalePos = {10.0f - 4.0f * s, 7, 1.5f};
        for (int i : stages[s]) stage.Cubes.emplace_back(tiles[i]->get<MeshRenderer>());
        maps->SmokeDelete.push_back(stage);
      }
    });
    world.load_scene("Tiny");
  }

  static bool Holds(const std::vector<Handle<Transform>>& list, const GameObject* tile) {
    return std::any_of(list.begin(), list.end(), [&](const Handle<Transform>& h) { return h.get() == &tile->transform(); });
  }
  AIMovement& Bot(int i) { return *bots[i]->get<AIMovement>(); }
};

}  // namespace

TEST_F(Arena, GivesEveryBotItsOwnCopyOfTheTiles) {
  Load();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Bot(i).Map.size(), 6u) << "bot " << i + 1;
  // Changing one bot's list shows whether the lists are shared: the other bot and the manager must
  // still hold six tiles.
  Bot(0).Map.erase(Bot(0).Map.begin());
  EXPECT_EQ(Bot(0).Map.size(), 5u);
  EXPECT_EQ(Bot(1).Map.size(), 6u);
  EXPECT_EQ(maps->Maps.size(), 6u);
  EXPECT_TRUE(Holds(Bot(1).Map, tiles[0]));
}

TEST_F(Arena, AStageTakesItsTilesOutOfEveryLiveBotAndMapsInTheSameCallAndSkipsDeadBots) {
  Load();
  world.frame(0.02f);
  // Bot 2 died a while ago; bot 3 dies in this very frame and is still readable.
  world.destroy(bots[1]);
  // This frame lets the destruction of bot 2 complete, while bot 3 is destroyed below with no
  // frame after it, so the stage meets both a vanished bot and one on its way out.
  world.frame(0.02f);
  world.destroy(bots[2]);
  const auto bot3_before = Bot(2).Map.size();

  maps->GetMapSizeDown();

  EXPECT_EQ(floor->transform().local_scale(), (Vec3{10, 1, 1.5f})) << "x and z from the stage, y kept";
  EXPECT_EQ(maps->Count, 1);
  // Stage 0 removes tiles 0 and 5, leaving 6 - 2 = 4.
  EXPECT_EQ(maps->Maps.size(), 4u);
  EXPECT_EQ(Bot(0).Map.size(), 4u);
  EXPECT_EQ(Bot(2).Map.size(), bot3_before) << "a bot being destroyed is left alone";
  for (int doomed : {0, 5}) {
    EXPECT_FALSE(Holds(maps->Maps, tiles[doomed]));
    EXPECT_FALSE(Holds(Bot(0).Map, tiles[doomed]));
    EXPECT_TRUE(tiles[doomed]->get<MeshRenderer>()->enabled()) << "a doomed tile is shown";
    // The fixture adds no collider to the tiles, so one found here was added after the scene was
    // built.
    EXPECT_NE(tiles[doomed]->get<BoxCollider>(), nullptr) << "and solid";
    EXPECT_FALSE(tiles[doomed]->get<render::PaintSurface>()->active()) << "its paint no longer hides the blink";
    EXPECT_FALSE(tiles[doomed]->destroying()) << "it only goes after its blink";
  }
  EXPECT_TRUE(Holds(Bot(0).Map, tiles[1]));
  EXPECT_TRUE(tiles[1]->get<render::PaintSurface>()->active());
}

TEST_F(Arena, ABlinkRunsSevenHalfSecondPhasesEndsOnTheWarningColourAndRemovesTheTile) {
  for (float dt : {0.02f, 1.0f / 30, 0.07f}) {
    bots.clear();
    tiles.clear();
    Load();  // a fresh scene for each frame time
    World& w = world;
    w.frame(dt);
    maps->GetMapSizeDown();
    Handle<GameObject> tile(tiles[0]);
    std::vector<Color> shown;
    // The first step runs inside the call and counts the frame it is made in.
    const double started = w.time().now() - dt;
    double gone_at = -1;
    Color last{};
    // The colour is read before each frame because the tile may be gone after it; the limit of 400
    // frames, 8 s at the shortest step, stops the loop if the tile never goes.
    for (int f = 0; f < 400 && gone_at < 0; ++f) {
      last = tile->get<MeshRenderer>()->material().color("_Color");
      shown.push_back(last);
      w.frame(dt);
      if (!tile) gone_at = w.time().now();
    }
    ASSERT_GT(gone_at, 0) << "dt " << dt;
    // The phase ends: the frames where the colour sits at one end, counted once per run.
    std::vector<bool> ends;
    for (const Color& c : shown) {
      const bool warn = Near(c, kWarning), white = Near(c, Color::white());
      if (!warn && !white) continue;
      // Runs of the same end colour collapse to one entry, so the list holds the order of the ends
      // and not how many frames each lasted.
      if (ends.empty() || ends.back() != warn) ends.push_back(warn);
    }
    // The first white is the untouched tile before the stage; then seven phase ends.
    ASSERT_FALSE(ends.empty());
    if (!ends.front()) ends.erase(ends.begin());
    EXPECT_EQ(ends, (std::vector<bool>{true, false, true, false, true, false, true})) << "dt " << dt;
    EXPECT_TRUE(Near(last, kWarning)) << "dt " << dt;
    const double blink = gone_at - started;
    EXPECT_GE(blink, 3.5 - 1e-4) << "dt " << dt;
    // Each of the seven phases may overrun by up to one frame. At 0.07 s a phase needs 8 frames,
    // or 0.56 s, so seven take 3.92 s, within the limit of 3.99 s.
    EXPECT_LE(blink, 3.5 + 7 * dt + 1e-4) << "dt " << dt;
    EXPECT_TRUE(maps->SmokeDelete[0].Cubes.empty()) << "the stage's list is cleared";
    EXPECT_FALSE(maps->SmokeDelete[1].Cubes.empty()) << "the next stage's list is not";
  }
}

TEST_F(Arena, ABlinkNobodyWatchesKeepsItsTimeAndShowsTheSameColourOnceWatched) {
  // The same blink twice: watched throughout, then unwatched until frame 60 of its 175.
  constexpr int kWatchedFrom = 60;
  std::vector<Color> eager;
  int eager_gone = -1, late_gone = -1;
  for (const bool watched_throughout : {true, false}) {
    bots.clear();
    tiles.clear();
    Load();
    world.set_watched(watched_throughout);
    world.frame(0.02f);
    maps->GetMapSizeDown();
    Handle<GameObject> tile(tiles[0]);
    const Color placed = tile->get<MeshRenderer>()->material().color("_Color");
    for (int f = 0; f < 400 && tile; ++f) {
      if (f == kWatchedFrom) world.set_watched(true);
      world.frame(0.02f);
      if (!tile) {
        (watched_throughout ? eager_gone : late_gone) = f;
        break;
      }
      const Color now = tile->get<MeshRenderer>()->material().color("_Color");
      if (watched_throughout) {
        eager.push_back(now);
      } else if (f < kWatchedFrom) {
        EXPECT_EQ(now, placed) << "frame " << f;
      } else {
        ASSERT_LT(static_cast<std::size_t>(f), eager.size());
        EXPECT_EQ(now, eager[static_cast<std::size_t>(f)]) << "frame " << f;
      }
    }
  }
  EXPECT_GT(eager_gone, kWatchedFrom + 10);
  EXPECT_EQ(late_gone, eager_gone) << "the tile goes in the same frame";
}

TEST_F(Arena, ChangesNothingAfterTheVictoryOrOnceEveryStageHasRun) {
  struct Case { const char* what; int stages_first; bool won; };
  // The first case marks the battle as won before any stage; the second runs both stages, so the
  // next call has no stage left to use.
  for (Case c : {Case{"after the victory", 0, true}, Case{"after the last stage", 2, false}}) {
    bots.clear();
    tiles.clear();
    Load();
    world.frame(0.02f);
    for (int i = 0; i < c.stages_first; ++i) maps->GetMapSizeDown();
    battle->OnlyOne = !c.won;
    const Vec3 scale = floor->transform().local_scale();
    const auto count = maps->Count;
    const auto left = maps->Maps.size(), bot_left = Bot(0).Map.size();
    maps->GetMapSizeDown();
    EXPECT_EQ(maps->Count, count) << c.what;
    EXPECT_EQ(floor->transform().local_scale(), scale) << c.what;
    EXPECT_EQ(maps->Maps.size(), left) << c.what;
    EXPECT_EQ(Bot(0).Map.size(), bot_left) << c.what;
    // Only checked for the victory case, since in the other one stage 0 has already made tile 0
    // visible.
    if (c.won) {
      EXPECT_FALSE(tiles[0]->get<MeshRenderer>()->enabled()) << c.what;
    }
  }
}

TEST_F(Arena, AStageWithoutTilesStillShrinksTheFloorAndAdvances) {
  Load({{}, {1}});
  world.frame(0.02f);
  maps->GetMapSizeDown();
  EXPECT_EQ(maps->Count, 1);
  EXPECT_EQ(floor->transform().local_scale(), (Vec3{10, 1, 1.5f}));
  EXPECT_EQ(maps->Maps.size(), 6u);
}

TEST_F(Arena, DropsPickupsAtLeastOneSecondApartAboveStandingTilesOnly) {
  Load();
  maps->GetItemBox();  // already dropping: a second spawner would halve the spacing
  std::vector<float> tile_x;  // the tiles stand in a row at z = 0
  for (auto* t : tiles) tile_x.push_back(t->transform().position().x);
  std::vector<Vec3> places;
  // Finds new boxes by their drop height of exactly 5 and moves each to 6, so later frames pass
  // over it.
  auto collect = [&] {
    for (auto& o : world.objects())
      if (o->name() == "Box" && o->transform().position().y == 5) {
        places.push_back(o->transform().position());
        o->transform().set_position({0, 6, 0});  // counted once
      }
  };
  for (int f = 0; f < 30 * 50; ++f) {
    world.frame(0.02f);
    collect();
    // This happens about 2.02 s into the run; the check below starts at 2.1 s to leave out boxes
    // dropped before the removal.
    if (f == 100) maps->GetMapSizeDown();  // tiles 0 and 5 leave: no box above them afterwards
  }
  ASSERT_GE(box_times.size(), 10u);
  for (std::size_t i = 1; i < box_times.size(); ++i) EXPECT_GE(box_times[i] - box_times[i - 1], 1.0 - 1e-6);
  // Equal counts, with boxes at least a second apart, let places[i] and box_times[i] describe the
  // same box.
  ASSERT_EQ(places.size(), box_times.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    const bool above_a_tile =
        places[i].z == 0 && std::find(tile_x.begin(), tile_x.end(), places[i].x) != tile_x.end();
    EXPECT_TRUE(above_a_tile) << places[i].x;
    if (box_times[i] > 2.1) {
      EXPECT_TRUE(places[i].x != 0 && places[i].x != 10) << "over a removed tile at " << box_times[i];
    }
  }
}

TEST_F(Arena, WaitsBetweenPickupsAsTheSceneSaysAndTakesALongestWaitBelowTheShortestAsTheShortest) {
  Load();
  struct Phase {
    float shortest, longest;
    double gap;  // every gap between boxes once the wait already running has ended
  };
  const Phase phases[] = {{0.5f, 0.5f, 0.5}, {2, 0.5f, 2}, {0.3f, 0.3f, 0.3}};
  for (const Phase& p : phases) {
    maps->ItemWaitMin = p.shortest;
    maps->ItemWaitMax = p.longest;
    // The wait under way was drawn with the values before: two boxes let it end.
    const std::size_t first = box_times.size() + 2;
    while (box_times.size() < first + 4) world.frame(0.02f);
    for (std::size_t i = first; i < box_times.size(); ++i)
      EXPECT_NEAR(box_times[i] - box_times[i - 1], p.gap, 0.021) << p.shortest << " to " << p.longest << ", box " << i;
  }
}

TEST_F(Arena, SkipsPickupCyclesWhileNoTileIsLeft) {
  Load();
  const auto kept = maps->Maps;
  maps->Maps.clear();
  // Ten seconds pass with no tile to drop above; the four seconds after the list is restored then
  // show that the spawner waited rather than ended.
  for (int f = 0; f < 10 * 50; ++f) world.frame(0.02f);
  EXPECT_TRUE(box_times.empty());
  maps->Maps = kept;  // the spawner is still running
  for (int f = 0; f < 4 * 50; ++f) world.frame(0.02f);
  EXPECT_FALSE(box_times.empty());
}

TEST_F(Arena, StopsDroppingPickupsOnceTheBattleIsDecidedAndDoesNotStartAgain) {
  Load();
  for (int f = 0; f < 10 * 50; ++f) world.frame(0.02f);
  ASSERT_FALSE(box_times.empty()) << "boxes drop while the battle goes on";
  battle->OnlyOne = false;  // the victory has run
  const std::size_t at_the_end = box_times.size();
  for (int f = 0; f < 100 * 50; ++f) world.frame(0.02f);
  EXPECT_EQ(box_times.size(), at_the_end) << "a box dropped under the victory screen";
  maps->GetItemBox();
  for (int f = 0; f < 10 * 50; ++f) world.frame(0.02f);
  EXPECT_EQ(box_times.size(), at_the_end);
}
