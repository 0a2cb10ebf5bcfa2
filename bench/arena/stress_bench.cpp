// "SampleScene" under load, headless, with the game's services as the game installs them: the real
// scene with its player and seven bots, and then as many more bots as asked for (8 to 64 combatants
// in all), built by the scene's own bot builder on rings round the middle and given their tiles as
// the scene's bots are (scenes::join_battle), each firing a volley of
// the size asked for (1 to 16; past the scene's seven muzzles a combatant is given more, widening
// its fan as the scene's muzzles do). As in arena_battle_bench the player is held on the middle of
// the floor and everyone's health is held high, so that nobody dies.
//
// Runs a list of loads and prints, per load, CPU microseconds per frame, the live bullets and the
// paths the bots asked the crowd for; what one more live bullet costs a frame (the slope of CPU
// per frame on live bullets) at each combatant count, and at 64 in bands up to 1,000 bullets; then,
// at 56, 100 and 500 live bullets, the median CPU per frame over the frames within a tenth of that
// count (from the load with the fewest combatants that spends enough frames there), the same per live bullet, and beside it the
// raw Bullet half of physics_bench at that bullet count (when physics_bench is found next to this
// benchmark); and the ratio of 64 combatants to 8 at one volley size.
//
//   arena_stress_bench [seconds] [combatants volley]...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet.h"
#include "combatants/player_movement.h"
#include "bench/arena/held_battle.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_system.h"
#include "scenes/sample_scene_arena.h"
#include "scenes/sample_scene_values.h"

using namespace platform;

namespace {

using bench::cpu_seconds;
using bench::kFrame;
using bench::kHeldHealth;
constexpr int kMostMuzzles = 16;

struct Load {
  int combatants = 8;
  int volley = 1;
};

struct Frames {
  Load load;
  std::vector<double> us;
  std::vector<int> bullets;
  std::uint64_t path_requests = 0;  // destinations the bots handed the crowd over the run
  double mean_us() const {
    double t = 0;
    for (double u : us) t += u;
    return us.empty() ? 0 : t / static_cast<double>(us.size());
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// More muzzles on a combatant's root, continuing the scene's fan (middle first, then pairs).
void add_muzzles(World& world, std::vector<Handle<Transform>>& muzzles, int count,
                 const scenes::CombatantValues& v) {
  if (muzzles.empty() || !muzzles.front().get()) return;
  GameObject* root = muzzles.front().get()->object().parent();
  for (int i = static_cast<int>(muzzles.size()); i < count; ++i) {
    const int step = (i + 1) / 2;
    const float yaw = static_cast<float>(i % 2 == 1 ? step : -step) * v.muzzleFan;
    auto& m = world.create_object("Muzzle" + std::to_string(i), root);
    m.transform().set_local_position({0, v.muzzleHeight, v.muzzleForward});
    m.transform().set_local_euler_angles({v.muzzlePitch, yaw, 0});
    muzzles.emplace_back(&m.transform());
  }
}

// The extra bots stand on rings inside the bots' starting circle, away from the held player.
Vec3 extra_bot_position(int k) {
  const float radius = 3.0f + 1.5f * static_cast<float>(k % 4);
  const float angle = 137.5f * static_cast<float>(k);
  return Quat::euler(0, angle, 0) * Vec3{0, 0, radius};
}

Frames run(const Load& load, float seconds) {
  World world;
  world.random().reseed(7);
  tilefall::install_game(world, {.window = false, .font_text = false});
  world.set_watched(false);  // as the game's headless battles run
  world.load_scene("SampleScene");
  GameObject* player = world.find("Player");
  Handle<GameObject> held(player);
  if (player) player->transform().set_position({0, 0.05f, 0});

  const scenes::SampleSceneValues v;
  TemplateRef bullet = player ? player->get<PlayerMovement>()->BulletObj : nullptr;
  for (int k = v.botCount + 1; k < load.combatants; ++k) {
    // Numbers past the palette's repeat it: the profile has one nickname slot per scene bot.
    const int number = 1 + (k - 1) % v.botCount;
    scenes::join_battle(world, number, extra_bot_position(k), v, bullet);
  }
  for (auto& o : world.objects()) {
    if (auto* bot = o->get<AIMovement>()) {
      bot->MultiShotCount = load.volley;
      add_muzzles(world, bot->BulletTransform, load.volley, v.combatant);
    }
    if (auto* pm = o->get<PlayerMovement>()) {
      pm->MultiShotCount = load.volley;
      add_muzzles(world, pm->BulletTransform, load.volley, v.combatant);
    }
  }

  Frames out;
  out.load = load;
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  for (int f = 0; f < frames; ++f) {
    for (auto& o : world.objects()) {
      if (auto* bot = o->get<AIMovement>()) bot->HealthCount = kHeldHealth;
      if (auto* pm = o->get<PlayerMovement>()) pm->HealthCount = kHeldHealth;
    }
    if (GameObject* p = held.get()) {
      const Vec3 at = p->transform().position();
      if (at.x * at.x + at.z * at.z > 0.25f) p->transform().set_position({0, at.y, 0});
    }
    const double c0 = cpu_seconds();
    world.frame(kFrame);
    out.us.push_back(1e6 * (cpu_seconds() - c0));
    int live = 0;
    world.for_each_component<Bullet>([&](Bullet& b) { live += !b.object().destroying() && b.object().get<Bullet>() == &b; });
    out.bullets.push_back(live);
  }
  if (const auto* navigation = world.system<NavigationSystem>()) out.path_requests = navigation->path_requests();
  return out;
}

// The least-squares slope of CPU per frame against live bullets, over the frames of `runs` whose
// live bullets lie in lo..hi: what one more live bullet costs a frame. Frames counts them.
double bullet_slope(const std::vector<const Frames*>& runs, int lo, int hi, std::size_t& frames) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Frames* f : runs)
    for (std::size_t i = 0; i < f->us.size(); ++i) {
      const int b = f->bullets[i];
      if (b < lo || b > hi) continue;
      n += 1;
      sx += b;
      sy += f->us[i];
      sxx += static_cast<double>(b) * b;
      sxy += static_cast<double>(b) * f->us[i];
    }
  frames = static_cast<std::size_t>(n);
  const double d = n * sxx - sx * sx;
  return n < 2 || d <= 0 ? 0 : (n * sxy - sx * sy) / d;
}

// physics_bench's raw Bullet microseconds per frame by bullet count, when it stands next to us.
std::map<int, double> raw_physics(const std::string& self, const std::vector<int>& counts) {
  std::map<int, double> raw;
  const auto slash = self.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  std::string cmd = dir + "/../platform/physics/physics_bench 1200";
  for (int c : counts) cmd += " " + std::to_string(c);
  cmd += " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return raw;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    int bullets = 0;
    double engine = 0, raw_us = 0;
    if (std::sscanf(line, "%d %lf %lf", &bullets, &engine, &raw_us) == 3) raw[bullets] = raw_us;
  }
  pclose(p);
  return raw;
}

}  // namespace

int main(int argc, char** argv) {
  const float seconds = argc > 1 ? std::max(1.0f, static_cast<float>(std::atof(argv[1]))) : 20.0f;
  std::vector<Load> loads;
  for (int i = 2; i + 1 < argc; i += 2)
    loads.push_back({std::clamp(std::atoi(argv[i]), 8, 64), std::clamp(std::atoi(argv[i + 1]), 1, kMostMuzzles)});
  if (loads.empty()) loads = {{8, 1}, {8, 7}, {16, 7}, {64, 1}, {64, 7}, {64, 12}, {64, 16}};
  set_log_quiet(true);
  std::printf("SampleScene headless under load, %.0f s of game time at 60 frames per second, health held\n", seconds);
  std::printf("%11s %7s %12s %14s %13s %14s\n", "combatants", "volley", "cpu us/fr", "mean bullets", "peak bullets",
              "path requests");
  std::vector<Frames> all;
  for (const Load& load : loads) {
    Frames f = run(load, seconds);
    double mean_b = 0;
    for (int b : f.bullets) mean_b += b;
    mean_b /= static_cast<double>(std::max<std::size_t>(1, f.bullets.size()));
    std::printf("%11d %7d %12.1f %14.1f %13d %14llu\n", load.combatants, load.volley, f.mean_us(), mean_b,
                *std::max_element(f.bullets.begin(), f.bullets.end()), static_cast<unsigned long long>(f.path_requests));
    all.push_back(std::move(f));
  }

  const std::vector<int> targets{56, 100, 500};
  const std::map<int, double> raw = raw_physics(argv[0], targets);
  std::printf("\n%8s %11s %7s %8s %12s %12s %16s\n", "bullets", "combatants", "volley", "frames", "cpu us/fr",
              "us/bullet", "raw physics us/fr");
  for (int target : targets) {
    // The fewest combatants that spend enough frames within a tenth of the count speak for it (so
    // that the bullets, not the crowd, are what is timed); failing that, the most frames there.
    constexpr std::size_t kEnoughFrames = 30;
    const Frames* best = nullptr;
    std::vector<double> best_us;
    for (const Frames& f : all) {
      std::vector<double> us;
      for (std::size_t i = 0; i < f.us.size(); ++i)
        if (f.bullets[i] * 10 >= target * 9 && f.bullets[i] * 10 <= target * 11) us.push_back(f.us[i]);
      const bool enough = us.size() >= kEnoughFrames, best_enough = best_us.size() >= kEnoughFrames;
      const bool better = enough && best_enough ? f.load.combatants < best->load.combatants ||
                                                      (f.load.combatants == best->load.combatants && us.size() > best_us.size())
                                                : us.size() > best_us.size();
      if (better) { best = &f; best_us = std::move(us); }
    }
    const auto r = raw.find(target);
    char raw_text[32] = "-";
    if (r != raw.end()) std::snprintf(raw_text, sizeof raw_text, "%.1f", r->second);
    if (!best) {
      std::printf("%8d %11s %7s %8d %12s %12s %16s\n", target, "-", "-", 0, "-", "-", raw_text);
      continue;
    }
    const double us = median(best_us);
    std::printf("%8d %11d %7d %8zu %12.1f %12.2f %16s\n", target, best->load.combatants, best->load.volley,
                best_us.size(), us, us / target, raw_text);
  }

  // What one more live bullet costs: over all the frames of each combatant count's loads, and at
  // 64 combatants band by band, so that a cost growing with the bullets shows as a rising slope.
  std::printf("\ncost per added live bullet (least squares of cpu us/fr on live bullets)\n");
  std::map<int, std::vector<const Frames*>> by_count;
  for (const Frames& f : all) by_count[f.load.combatants].push_back(&f);
  for (const auto& [count, runs] : by_count) {
    std::size_t frames = 0;
    const double s = bullet_slope(runs, 0, 1 << 30, frames);
    std::printf("%3d combatants: %6.2f us per bullet per frame, over %zu frames\n", count, s, frames);
  }
  if (auto it = by_count.find(64); it != by_count.end()) {
    const int bands[][2] = {{0, 100}, {100, 250}, {250, 500}, {500, 1000}};
    for (const auto& band : bands) {
      std::size_t frames = 0;
      const double s = bullet_slope(it->second, band[0], band[1], frames);
      std::printf(" 64 combatants, %4d to %4d bullets: %6.2f us per bullet per frame, over %zu frames\n", band[0],
                  band[1], s, frames);
    }
  }

  // 64 combatants against 8 at the same volley size, over the whole run.
  for (const Frames& many : all) {
    if (many.load.combatants != 64) continue;
    for (const Frames& few : all)
      if (few.load.combatants == 8 && few.load.volley == many.load.volley && few.mean_us() > 0)
        std::printf("64 combatants / 8 at volley %d: %.2fx cpu per frame\n", many.load.volley,
                    many.mean_us() / few.mean_us());
  }
  return 0;
}
