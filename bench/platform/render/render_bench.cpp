// Per-frame main-thread CPU time of a battle-sized scene: 400 tiles, 8 combatants, 300 bullets,
// paint stamped every frame. Runs under a display (Xvfb with Mesa's software renderer is fine).
//
//   render_bench [--frames N] [--png FILE] [--edge-smoothing on|off] [--smoothing-rounds N]
//                                               (TILEFALL_BENCH_SAMPLES=N: see below)
//
// Prints the median and 99th percentile of the main thread's CPU time per frame (world frame,
// gathering, drawing and the buffer swap), the same for wall time, the draw calls per frame and the
// rows of paint images sent to the GPU per frame. Then, where the window's surface has no samples
// (a software rasteriser), what the edge-smoothing pass adds: the last frame drawn and shown again
// and again, the pass off and on in turn, and the medians of the wall time of each with their
// difference (the software rasteriser's work ends in the swap, so the wall time holds it).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/particle_effect.h"
#include "platform/render/png.h"
#include "platform/render/ragdoll.h"
#include "platform/render/render_system.h"

using namespace platform;
using namespace platform::render;

namespace {

// CPU time of every thread of the process: the software rasteriser's workers as well.
double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Counts processor time of the calling thread alone: time spent asleep, or on a driver's other
// threads, is missing here and shows up in the wall figure instead.
double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

const Color kPalette[8] = {Color::rgb8(66, 135, 245), Color::rgb8(235, 64, 52),  Color::rgb8(250, 204, 21),
                           Color::rgb8(34, 197, 94),  Color::rgb8(168, 85, 247), Color::rgb8(249, 115, 22),
                           Color::rgb8(236, 72, 153), Color::rgb8(20, 184, 166)};

// One bullet's circular path: starting angle in radians, radius, and speed in radians per second.
// The world owns the object.
struct Bullet {
  GameObject* object;
  float angle, radius, speed;
};

// Fills both lists for main, which picks from them with a modulo by their size, so neither may be
// left empty.
void build_battle(World& world, std::vector<Bullet>& bullets, std::vector<GameObject*>& bots) {
  {  // camera and sun
    GameObject& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 15, -13});
    cam.transform().look_at({0, 0, 0.5f});
    cam.add<Camera>().field_of_view = 55;
    GameObject& sun = world.create_object("Sun");
    sun.transform().set_euler_angles({55, 35, 0});
    sun.add<DirectionalLight>();
  }
  for (int x = 0; x < 20; ++x)  // 400 tiles in a checker of two soft tones
    for (int z = 0; z < 20; ++z) {
      GameObject& tile = world.create_object("Cube");
      // Centres run from -9.5 to 9.5 on both axes. A height of 0.4 centred at -0.2 puts the top at
      // 0, and the 0.96 width leaves a narrow gap between neighbours.
      tile.transform().set_position({x - 9.5f, -0.2f, z - 9.5f});
      tile.transform().set_local_scale({0.96f, 0.4f, 0.96f});
      const Color c = (x + z) % 2 ? Color::rgb8(226, 232, 240) : Color::rgb8(203, 213, 225);
      tile.add<MeshRenderer>(MeshKind::Box, c);
      tile.add<PaintSurface>();
    }
  for (int i = 0; i < 8; ++i) {  // 8 combatants: head, body, cannon
    // The eight stand 45 degrees apart on a circle of radius 5.5, facing its centre.
    const float a = i * 2 * kPi / 8;
    GameObject& root = world.create_object(i == 0 ? "Player" : "Bot");
    root.set_tag("Player");
    root.transform().set_position({std::cos(a) * 5.5f, 0, std::sin(a) * 5.5f});
    root.transform().look_at({0, 0, 0});
    GameObject& head = world.create_object("Head", &root);
    head.transform().set_local_position({0, 1.75f, 0});
    head.transform().set_local_scale({0.62f, 0.62f, 0.62f});
    head.add<MeshRenderer>(MeshKind::Sphere, kPalette[i]);
    GameObject& body = world.create_object("Body", &root);
    body.transform().set_local_position({0, 0.75f, 0});
    body.transform().set_local_scale({0.8f, 0.75f, 0.8f});
    body.add<MeshRenderer>(MeshKind::Capsule, kPalette[i]).casts_shadow = true;
    body.add<PaintSurface>();
    // The same part number 0 is passed to start_reaction in main.
    body.add<RagdollPart>(0);
    GameObject& cannon = world.create_object("Cannon", &root);
    cannon.transform().set_local_position({0, 0.95f, 0.5f});
    cannon.transform().set_local_euler_angles({90, 0, 0});
    cannon.transform().set_local_scale({0.25f, 0.35f, 0.25f});
    cannon.add<MeshRenderer>(MeshKind::Cylinder, kPalette[i]);
    auto& animator = root.add<Animator>();
    animator.bind_flag("_Run", Animator::Motion::RunBob);
    animator.bind_flag("_Idle", Animator::Motion::IdleBreath);
    // The player idles and the seven bots run, so both motions are exercised. The flags are bound
    // to their motions first.
    animator.set_bool(i == 0 ? "_Idle" : "_Run", true);
    root.add<RagdollReaction>();
    bots.push_back(&root);
  }
  for (int i = 0; i < 300; ++i) {  // 300 bullets circling the arena at muzzle height
    GameObject& b = world.create_object("PlayerBullet");
    b.transform().set_local_scale({0.22f, 0.22f, 0.22f});
    b.add<MeshRenderer>(MeshKind::Sphere, kPalette[i % 8]);
    auto& decal = b.add<PaintDecal>();
    decal.color = kPalette[i % 8];
    // The two remainders give 25 different footprints, 3 to 7 units a side: bullet 7 gets 3 + 2 =
    // 5 by 3 + 1 = 4. This varies how many rows and tiles a stamp can touch.
    decal.scale = {static_cast<float>(3 + i % 5), 20, static_cast<float>(3 + (i / 5) % 5)};
    // Radii run from 1.5 to 9.5, which keeps the bullets over the floor, and speeds from 0.4 to
    // 1.3, so they drift apart instead of turning as one ring.
    bullets.push_back({&b, i * 0.37f, 1.5f + (i % 17) * 0.5f, 0.4f + (i % 7) * 0.15f});
  }
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 1000, smoothing_rounds = 300;
  bool smoothing = true;
  std::string png;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) png = argv[++i];
    else if (!std::strcmp(argv[i], "--edge-smoothing") && i + 1 < argc) smoothing = std::strcmp(argv[++i], "off") != 0;
    else if (!std::strcmp(argv[i], "--smoothing-rounds") && i + 1 < argc)
      smoothing_rounds = std::max(1, std::atoi(argv[++i]));
  }
  set_log_quiet(true);
  std::string error;
  GlWindowConfig config;
  config.vsync = false;
  // The window as the game opens it: multisampled where the GL is hardware. TILEFALL_BENCH_SAMPLES=N
  // asks for N samples a pixel even on a software rasteriser, to see what they cost there.
  if (const char* samples = std::getenv("TILEFALL_BENCH_SAMPLES")) {
    config.samples = std::atoi(samples);
    config.samples_in_software = true;
  }
  auto window = GlWindow::create(config, error);
  if (!window) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  auto renderer = GlRenderer::create(error);
  if (!renderer) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }

  renderer->set_edge_smoothing(smoothing);
  World world;
  auto& system = world.add_system<RenderSystem>();
  std::vector<Bullet> bullets;
  std::vector<GameObject*> bots;
  build_battle(world, bullets, bots);

  std::vector<double> cpu, wall, game, gather, submit, swap;
  std::size_t scene_items = 0;
  std::vector<int> calls;
  std::vector<double> rows, drawn;
  const float dt = 1.0f / 60;
  for (int f = 0; f < frames + 30; ++f) {
    const double c0 = thread_cpu_ms();
    const auto w0 = std::chrono::steady_clock::now();
    {  // game-side work that the renderer sees: bullets move, ten of them paint, hits and effects
      const float t = static_cast<float>(world.time().now());
      for (Bullet& b : bullets) {
        const float a = b.angle + t * b.speed;
        b.object->transform().set_position({std::cos(a) * b.radius, 0.9f, std::sin(a) * b.radius});
      }
      for (int k = 0; k < 10; ++k) bullets[(f * 10 + k) % bullets.size()].object->get<PaintDecal>()->stamp();
      if (f % 20 == 0) {
        GameObject* bot = bots[(f / 20) % bots.size()];
        bot->get<RagdollReaction>()->start_reaction({0}, {15, 0, 6});
        GameObject& fx = world.create_object("HitParticle");
        fx.transform().set_position(bot->transform().position() + Vec3{0, 1, 0});
        fx.add<ParticleEffect>().start_color = kPalette[(f / 20) % 8];
      }
    }
    world.frame(dt);
    const double c1 = thread_cpu_ms();
    const Vec2 size = window->drawable_size();
    const RenderFrame& scene = system.build_frame(world, size.x / size.y);
    scene_items = scene.items.size();
    const double c2 = thread_cpu_ms();
    renderer->draw(scene, world.textures(), nullptr, static_cast<int>(size.x), static_cast<int>(size.y));
    const double c3 = thread_cpu_ms();
    window->swap();
    if (f >= 30) {
      game.push_back(c1 - c0);
      gather.push_back(c2 - c1);
      submit.push_back(c3 - c2);
      swap.push_back(thread_cpu_ms() - c3);  // the first frames upload every paint layer; they are warm-up
      cpu.push_back(thread_cpu_ms() - c0);
      wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
      calls.push_back(renderer->draw_calls());
      rows.push_back(renderer->paint_rows_uploaded());
      drawn.push_back(renderer->items_drawn());
    }
  }
  auto percentile = [](std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(std::min<double>(v.size() - 1, std::floor(p * (v.size() - 1) + 0.5)))];
  };
  std::printf("renderer: %s, drawable %.0fx%.0f, %d frames\n", window->renderer_name().c_str(),
              window->drawable_size().x, window->drawable_size().y, frames);
  std::printf("main-thread CPU per frame: median %.3f ms, p99 %.3f ms\n", percentile(cpu, 0.5), percentile(cpu, 0.99));
  std::printf("wall time per frame:       median %.3f ms, p99 %.3f ms\n", percentile(wall, 0.5), percentile(wall, 0.99));
  std::printf("  of which (medians): game step + paint %.3f ms, gathering %.3f ms, GL submission %.3f ms, swap %.3f ms\n",
              percentile(game, 0.5), percentile(gather, 0.5), percentile(submit, 0.5), percentile(swap, 0.5));
  std::printf("draw calls per frame: min %d, max %d\n", *std::min_element(calls.begin(), calls.end()),
              *std::max_element(calls.begin(), calls.end()));
  std::printf("paint rows sent per frame: median %.0f, p99 %.0f\n", percentile(rows, 0.5), percentile(rows, 0.99));
  std::printf("items per frame: %zu gathered, median %.0f in view\n", scene_items, percentile(drawn, 0.5));
  std::printf("edge smoothing: %s, %s in the frames above\n", smoothing ? "on" : "off",
              renderer->edge_smoothing_used() ? "used" : "not used (the window's surface has samples)");
  {  // the pass's own cost: the same frame shown again and again, the pass off and on in turn
    const Vec2 size = window->drawable_size();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    const RenderFrame& scene = system.build_frame(world, size.x / size.y);
    std::vector<double> plain, smoothed, plain_work, smoothed_work;
    bool used = false;
    for (int r = 0; r < smoothing_rounds + 10; ++r)
      for (const bool on : {false, true}) {
        renderer->set_edge_smoothing(on);
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = process_cpu_ms();
        renderer->draw(scene, world.textures(), nullptr, w, h);
        window->swap();
        const double work = process_cpu_ms() - c0;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (on) used = renderer->edge_smoothing_used();
        if (r >= 10) {
          (on ? smoothed : plain).push_back(ms);
          (on ? smoothed_work : plain_work).push_back(work);
        }
      }
    renderer->set_edge_smoothing(smoothing);
    if (used) {
      const double off_ms = percentile(plain, 0.5), on_ms = percentile(smoothed, 0.5);
      std::printf("edge-smoothing pass at %dx%d, %d rounds: frame shown without it median %.3f ms, with it %.3f ms; "
                  "the pass costs %.3f ms\n",
                  w, h, smoothing_rounds, off_ms, on_ms, on_ms - off_ms);
      const double off_work = percentile(plain_work, 0.5), on_work = percentile(smoothed_work, 0.5);
      std::printf("  CPU time of all the process's threads (the rasteriser's workers too), medians: without it "
                  "%.3f ms, with it %.3f ms; the pass's work %.3f ms\n",
                  off_work, on_work, on_work - off_work);
    } else {
      std::printf("edge-smoothing pass: not measured, the window's surface has samples of its own\n");
    }
  }
  if (!png.empty()) {
    const Vec2 size = window->drawable_size();
    const Image shot = renderer->capture(system.build_frame(world, size.x / size.y), world.textures(), nullptr,
                                         static_cast<int>(size.x), static_cast<int>(size.y));
    if (!write_png(shot, png, error)) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
  }
  renderer.reset();
  return 0;
}
