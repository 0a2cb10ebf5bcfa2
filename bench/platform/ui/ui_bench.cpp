// How long the interface takes per frame: laying out and drawing the widget gallery, routing
// pointer events, and laying out a kill-feed line.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_engine.h"
#include "platform/ui/ui_system.h"
#include "tools/ui_preview/widget_gallery.h"

using namespace platform;
using namespace platform::ui;

namespace {

void BM_RefreshGallery(benchmark::State& state) {
  set_log_quiet(true);
  World w;
  auto& ui = w.add_system<UiSystem>(w, UiSystem::Options{state.range(0) ? TextEngine::Mode::Font : TextEngine::Mode::Metrics});
  w.input().set_screen_size({1080, 1920});
  tools::build_widget_gallery(w);
  ui.refresh();  // glyphs rasterised once, outside the timing
  for (auto _ : state) {
    ui.refresh();
    benchmark::DoNotOptimize(ui.draw_list().quads.data());
  }
  state.counters["quads"] = static_cast<double>(ui.draw_list().quads.size());
}
BENCHMARK(BM_RefreshGallery)->Arg(0)->Arg(1)->ArgName("font");

void BM_HitTest(benchmark::State& state) {
  set_log_quiet(true);
  World w;
  auto& ui = w.add_system<UiSystem>(w, UiSystem::Options{TextEngine::Mode::Metrics});
  tools::build_widget_gallery(w);
  ui.refresh();
  float x = 0;
  for (auto _ : state) {
    x = x > 1080 ? 0 : x + 37;
    benchmark::DoNotOptimize(ui.hit_test({x, 960}));
  }
}
BENCHMARK(BM_HitTest);

void BM_LayoutKillFeedLine(benchmark::State& state) {
  TextureBank bank;
  TextEngine engine(bank, TextEngine::Mode::Font);
  const auto spans = parse_markup("<color=#ffd23f><b>You Killed</b></color> <color=#ff5a5f>" + markup_literal("플레이어<7>") + "</color>");
  for (auto _ : state) {
    auto l = layout_text(engine, spans, {{0, 0}, {960, 90}}, 1.0f, 44, HAlign::Center, VAlign::Middle, true);
    benchmark::DoNotOptimize(l.glyphs.data());
  }
}
BENCHMARK(BM_LayoutKillFeedLine);

// A frame of the interface with one label of N characters on it, drawn as the window draws every
// frame: the label is laid out once and drawn from its layout after that. BM_LayoutALabel is what
// laying it out costs, which a label paid in every frame before it kept its layout.
void BM_FrameWithALabel(benchmark::State& state) {
  set_log_quiet(true);
  World w;
  auto& ui = w.add_system<UiSystem>(w, UiSystem::Options{TextEngine::Mode::Font});
  w.input().set_screen_size({1080, 1920});
  GameObject& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();
  GameObject& o = w.create_object("Name", &canvas);
  o.add<RectTransform>().size_delta = {620, 120};
  auto& label = o.add<Text>();
  label.text = std::string(static_cast<std::size_t>(state.range(0)), 'k');
  ui.refresh();
  for (auto _ : state) {
    ui.refresh();
    benchmark::DoNotOptimize(ui.draw_list().quads.data());
  }
  state.counters["layouts"] = static_cast<double>(label.layouts());
}
BENCHMARK(BM_FrameWithALabel)->Arg(12)->Arg(1000)->Arg(20000)->ArgName("chars");

void BM_LayoutALabel(benchmark::State& state) {
  TextureBank bank;
  TextEngine engine(bank, TextEngine::Mode::Font);
  const std::vector<TextSpan> spans{{std::string(static_cast<std::size_t>(state.range(0)), 'k')}};
  for (auto _ : state) {
    auto l = layout_text(engine, spans, {{0, 0}, {620, 120}}, 1.0f, 62, HAlign::Center, VAlign::Middle, true);
    benchmark::DoNotOptimize(l.glyphs.data());
  }
}
BENCHMARK(BM_LayoutALabel)->Arg(12)->Arg(1000)->Arg(20000)->ArgName("chars");

}  // namespace

BENCHMARK_MAIN();
