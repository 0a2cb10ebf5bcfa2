// The cost of the battle: one frame of the full battle scene, and one volley.
#include <benchmark/benchmark.h>

#include "app/game_services.h"

#include "battle/in_game_manager.h"
#include "combatants/player_movement.h"
#include "combatants/volley.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "scenes/scenes.h"

namespace {

std::unique_ptr<platform::World> BattleWorld() {
  auto world = std::make_unique<platform::World>();
  world->random().reseed(7);
  tilefall::install_game(*world, tilefall::ServiceChoice{false, false});
  world->set_watched(false);  // as the game's headless battles run
  world->load_scene("SampleScene");
  return world;
}

// One 60 Hz frame of the running battle (countdown over, everyone firing).
void BM_BattleFrame(benchmark::State& state) {
  platform::set_log_quiet(true);
  auto world = BattleWorld();
  for (int i = 0; i < 150; ++i) world->frame(1.0f / 60.0f);
  for (auto _ : state) world->frame(1.0f / 60.0f);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

// One player volley of all seven muzzles: seven ray casts and seven spawned bullets, which are
// then removed again so that every iteration starts alike.
void BM_PlayerVolley(benchmark::State& state) {
  platform::set_log_quiet(true);
  auto world = BattleWorld();
  world->frame(1.0f / 60.0f);
  PlayerMovement* player = PlayerMovement::instance.in(*world);
  VolleyShot shot;
  shot.muzzles = &player->BulletTransform;
  shot.mask = player->layerMask;
  shot.bullet = player->BulletObj;
  shot.name = "PlayerBullet";
  shot.color = CombatantColor(player->object());
  for (auto _ : state) {
    auto fired = FireVolley(*world, shot, static_cast<int>(player->BulletTransform.size()));
    benchmark::DoNotOptimize(fired.data());
    state.PauseTiming();
    for (auto* b : fired) world->destroy(b);
    world->frame(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlayerVolley)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
