// A seeded headless battle ends in exactly the recorded state, in every build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/game_services.h"
#include "battle/battle_outcome.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "results/kill_the_enemy.h"

using namespace platform;

namespace {

// FNV-1a over the battle's end state, written as text so a mismatch can be printed and read.
struct StateHash {
  std::uint64_t value = 1469598103934665603ull;
  std::string text;
  void Add(const std::string& part) {
    text += part + "\n";
    for (unsigned char c : part) value = (value ^ c) * 1099511628211ull;
  }
  // Positions to a tenth of a millimetre: enough to see any drift in the battle, and the same
  // whatever the build's optimisation does to the last bits of a float.
  static std::string Pos(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f", std::round(p.x * 1e4) / 1e4 + 0.0, std::round(p.y * 1e4) / 1e4 + 0.0,
                  std::round(p.z * 1e4) / 1e4 + 0.0);
    return buf;
  }
};

// Where every registered combatant stands and how much health it has.
void AddRegistry(World& world, StateHash& h) {
  InGameManager* battle = InGameManager::instance.in(world);
  h.Add("registry " + std::to_string(battle ? battle->Targets.size() : 0));
  if (!battle) return;
  for (const auto& t : battle->Targets) {
    if (!t) {
      h.Add("  gone");
      continue;
    }
    std::string health;
    if (auto* bot = t->object().get<AIMovement>()) health = std::to_string(bot->HealthCount);
    if (auto* player = t->object().get<PlayerMovement>()) health = std::to_string(player->HealthCount);
    h.Add("  " + t->object().name() + " " + StateHash::Pos(t->position()) + " health " + health);
  }
}

// Plays the battle to its end (or the limit), noting the registry at a fixed moment on the way,
// since a defeat takes every combatant away.
StateHash PlayAndHash(std::uint64_t seed, int max_frames, int snapshot_frame) {
  World world;
  world.random().reseed(seed);
  tilefall::install_game(world, {.window = false, .font_text = false});
  world.load_scene("SampleScene");
  StateHash h;
  int frames = 0;
  while (frames < max_frames && BattleOutcome(world).empty()) {
    world.frame(0.02f);
    ++frames;
    if (frames == snapshot_frame) {
      h.Add("at frame " + std::to_string(frames));
      AddRegistry(world, h);
    }
  }
  h.Add("frames " + std::to_string(frames) + " outcome " + BattleOutcome(world));
  AddRegistry(world, h);
  if (KilltheEnemy* feed = KilltheEnemy::instance.in(world))
    h.Add("kills " + std::to_string(feed->KillCount) + " rank " + std::to_string(feed->RankCount));
  return h;
}

}  // namespace

// The recorded state of seed 2026's battle after 20 s and at its end (at most 90 s of game time).
// After an intended
// change to the battle (its rules, its content or the engine's simulation), run this test, check
// that the printed state is what the change should give, and copy the printed hash below.
constexpr std::uint64_t kRecordedHash = 0x72894962f3f2fc53ull;

TEST(BattleReplay, ASeededBattleEndsInTheRecordedState) {
  set_log_quiet(true);
  const StateHash h = PlayAndHash(2026, 90 * 50, 20 * 50);
  set_log_quiet(false);
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(h.value));
  EXPECT_EQ(h.value, kRecordedHash) << "the battle now ends as below; its hash is " << hex << "\n" << h.text;
}
