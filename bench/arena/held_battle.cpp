#include "bench/arena/held_battle.h"

#include <algorithm>
#include <ctime>

#include "app/game_services.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"

namespace bench {

using namespace platform;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

HeldBattle::HeldBattle(std::uint64_t seed, int volley) {
  world_.random().reseed(seed);
  tilefall::install_game(world_, {.window = false, .font_text = false});
  world_.set_watched(false);  // as the game's headless battles run
  world_.load_scene("SampleScene");
  GameObject* player = world_.find("Player");
  player_ = Handle<GameObject>(player);
  if (player) player->transform().set_position({0, 0.05f, 0});
  for (auto& o : world_.objects()) {
    if (auto* bot = o->get<AIMovement>()) {
      if (volley > 0) bot->MultiShotCount = volley;
      bots_.emplace_back(bot);
    }
    if (auto* pm = o->get<PlayerMovement>()) {
      if (volley > 0) pm->MultiShotCount = volley;
      held_player_ = Handle<PlayerMovement>(pm);
    }
  }
}

void HeldBattle::hold(bool health) {
  if (health) {
    for (auto& bot : bots_)
      if (bot) bot->HealthCount = kHeldHealth;
    if (auto* pm = held_player_.get()) pm->HealthCount = kHeldHealth;
  }
  if (GameObject* p = player_.get()) {
    const Vec3 at = p->transform().position();
    if (at.x * at.x + at.z * at.z > 0.25f) p->transform().set_position({0, at.y, 0});
  }
}

int count_bullets(World& world, std::vector<const GameObject*>& seen, int& spawned) {
  int live = 0;
  std::vector<const GameObject*> now;
  // From the world's list of bullets, in the order they were fired (one per object).
  world.for_each_component<Bullet>([&](Bullet& b) {
    if (b.object().destroying() || b.object().get<Bullet>() != &b) return;
    ++live;
    now.push_back(&b.object());
  });
  // New since the last frame (pointers can be reused once freed, so compare against last frame only).
  for (const GameObject* b : now)
    if (std::find(seen.begin(), seen.end(), b) == seen.end()) ++spawned;
  seen.swap(now);
  return live;
}

}  // namespace bench
