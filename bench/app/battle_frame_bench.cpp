// A real battle frame with its interface: the game's world as install_game builds it, the
// "SampleScene" loaded and played a few seconds in, then drawn frame after frame as the window loop
// draws it (world frame, gathering, the scene and the interface draw list, the swap). Runs under a
// display, or with none on SDL's offscreen surface (Mesa's software renderer).
//
//   battle_frame_bench [--frames N] [--warm-up SECONDS] [--seed N] [--no-atlas] [--no-edge-smoothing]
//
// --no-edge-smoothing leaves out the full-screen pass that a window without samples goes through.
// --no-atlas draws the interface with one texture per image, one call per run of quads on one
// image, as it was drawn before the atlas: the same pictures, to compare the cost in one build.
// Prints the draw calls per frame (scene and shadows, interface, all), the main thread's CPU per
// frame with and without the swap (median and 99th percentile), its parts, and the interface's quads.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(std::min<double>(v.size() - 1, std::floor(p * (v.size() - 1) + 0.5)))];
}

struct Range {
  int lo = 1 << 30, hi = -1;
  void add(int v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  float warm_up = 3;
  unsigned long long seed = 7;
  bool atlas = true;
  bool smoothing = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--warm-up") && i + 1 < argc) warm_up = std::max(0.0f, static_cast<float>(std::atof(argv[++i])));
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--no-atlas")) atlas = false;
    else if (!std::strcmp(argv[i], "--no-edge-smoothing")) smoothing = false;
    else {
      std::fprintf(stderr, "usage: battle_frame_bench [--frames N] [--warm-up SECONDS] [--seed N] [--no-atlas] [--no-edge-smoothing]\n");
      return 2;
    }
  }
  set_log_quiet(true);
  std::string error;
  render::GlWindowConfig config;  // the game window's size
  config.vsync = false;
  auto window = render::GlWindow::create(config, error);
  if (!window) {
    std::fprintf(stderr, "battle_frame_bench: %s\n", error.c_str());
    return 1;
  }
  auto renderer = render::GlRenderer::create(error);
  if (!renderer) {
    std::fprintf(stderr, "battle_frame_bench: %s\n", error.c_str());
    return 1;
  }
  renderer->set_ui_from_atlas(atlas);
  renderer->set_edge_smoothing(smoothing);

  World world;
  world.random().reseed(seed);
  tilefall::install_game(world, tilefall::ServiceChoice{.window = false, .font_text = true});
  auto* system = world.system<render::RenderSystem>();
  auto* ui = world.system<ui::UiSystem>();
  if (!system || !ui) {
    std::fprintf(stderr, "battle_frame_bench: the game's world has no renderer or no interface\n");
    return 1;
  }
  World* w = &world;
  ui->set_world_to_screen([w](Vec3 p) -> std::optional<Vec3> {  // the bots' badges, as the window sees them
    auto* camera = render::Camera::main(*w);
    return camera ? camera->world_to_screen(p, w->input().screen_size()) : std::nullopt;
  });
  const Vec2 size = window->drawable_size();
  const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
  world.input().set_screen_size(size);
  world.load_scene("SampleScene");

  const float dt = 1.0f / 60;
  for (int i = 0; i < static_cast<int>(warm_up / dt + 0.5f); ++i) world.frame(dt);

  std::vector<double> cpu, no_swap, step, gather, layout, submit, swap;
  Range all, scene, interface, quads;
  const int warm_frames = 30;  // the first draws send every image; they are left out
  for (int f = 0; f < frames + warm_frames; ++f) {
    const double c0 = thread_cpu_ms();
    world.frame(dt);
    const double c1 = thread_cpu_ms();
    const render::RenderFrame& frame = system->build_frame(world, size.x / size.y);
    const double c2 = thread_cpu_ms();
    const UiDrawList& list = ui->draw_list();  // lays the interface out, as the window's first read does
    const double c2b = thread_cpu_ms();
    renderer->draw(frame, world.textures(), &list, width, height);
    const double c3 = thread_cpu_ms();
    window->swap();
    const double c4 = thread_cpu_ms();
    if (f < warm_frames) continue;
    step.push_back(c1 - c0);
    gather.push_back(c2 - c1);
    layout.push_back(c2b - c2);
    submit.push_back(c3 - c2b);
    quads.add(static_cast<int>(list.quads.size()));
    swap.push_back(c4 - c3);
    no_swap.push_back(c3 - c0);
    cpu.push_back(c4 - c0);
    all.add(renderer->draw_calls());
    interface.add(renderer->ui_draw_calls());
    scene.add(renderer->draw_calls() - renderer->ui_draw_calls());
  }

  std::printf("renderer: %s, drawable %dx%d, SampleScene seed %llu, %d frames from %.1f to %.1f s of game time, "
              "interface %s, edge smoothing %s\n",
              window->renderer_name().c_str(), width, height, seed, frames,
              warm_up + warm_frames * dt, static_cast<double>(world.time().now()),
              atlas ? "from the atlas" : "one texture per image",
              renderer->edge_smoothing_used() ? "on (2 of the scene's calls)" : "off");
  std::printf("draw calls per frame: min %d, max %d (scene and shadows %d-%d, interface %d-%d)\n", all.lo, all.hi,
              scene.lo, scene.hi, interface.lo, interface.hi);
  std::printf("main-thread CPU per frame:             median %.3f ms, p99 %.3f ms\n", percentile(cpu, 0.5),
              percentile(cpu, 0.99));
  std::printf("main-thread CPU per frame without swap: median %.3f ms, p99 %.3f ms\n", percentile(no_swap, 0.5),
              percentile(no_swap, 0.99));
  std::printf(
      "  of which (medians): world frame %.3f ms, gathering %.3f ms, interface layout %.3f ms, GL submission %.3f ms; "
      "swap %.3f ms\n",
      percentile(step, 0.5), percentile(gather, 0.5), percentile(layout, 0.5), percentile(submit, 0.5),
      percentile(swap, 0.5));
  std::printf("the swap (the rasteriser): median %.3f ms, p90 %.3f ms, p99 %.3f ms\n", percentile(swap, 0.5),
              percentile(swap, 0.9), percentile(swap, 0.99));
  std::printf("interface quads per frame: min %d, max %d\n", quads.lo, quads.hi);
  renderer.reset();  // GL objects go before their context
  return 0;
}
