// Costs of the engine core: spawning and destroying, routines, and per-frame steps.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"

using namespace platform;

namespace {

class Mover : public Component {
  TILEFALL_COMPONENT(Mover)
 public:
  float speed = 1;

 protected:
  // The step is a constant 0.016 rather than the frame's delta, so speed 1 moves the object 0.016
  // units a frame whatever time the world is given.
  void on_frame() override { transform().set_local_position(transform().local_position() + Vec3{speed * 0.016f, 0, 0}); }
};
class Health : public Component {
  TILEFALL_COMPONENT(Health)
 public:
  int HealthCount = 5;
};
class Tagger : public Component {
  TILEFALL_COMPONENT(Tagger)
 public:
  int seen = 0;

 protected:
  void on_created() override { ++seen; }
};

class Waiter : public Component {
  TILEFALL_COMPONENT(Waiter)
 public:
  long resumed = 0;
  Routine Loop() {
    for (;;) {
      co_await next_frame();
      ++resumed;
    }
  }
  Routine Timed() {
    for (;;) {
      co_await wait_seconds{0.05f};
      ++resumed;
    }
  }
};

void SpawnAndDestroy10k(benchmark::State& state) {
  World world;
  auto tpl = make_template("Thing", [](World& w) -> GameObject& {
    auto& o = w.create_object("Thing");
    o.add<Mover>();
    o.add<Health>();
    o.add<Tagger>();
    return o;
  });
  std::vector<GameObject*> spawned;
  spawned.reserve(10000);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) spawned.push_back(world.spawn(tpl, {float(i), 0, 0}, Quat::identity()));
    // Destroying and the frame that follows are timed along with spawning. The pointers are
    // dropped before the next round, and clear() keeps the reserved capacity, so the vector does
    // not reallocate.
    for (GameObject* o : spawned) world.destroy(o);
    spawned.clear();
    world.frame(1.0f / 60);
  }
  // Rate plus invert gives elapsed time divided by objects: 2 ms for one round of 10000 comes out
  // as 200 ns.
  state.counters["ns_per_object"] =
      benchmark::Counter(10000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SpawnAndDestroy10k)->Unit(benchmark::kMillisecond);

void Routines10kEveryFrame(benchmark::State& state) {
  World world;
  auto& owner = world.create_object("Owner").add<Waiter>();
  for (int i = 0; i < 10000; ++i) owner.start_routine(state.range(0) ? owner.Timed() : owner.Loop());
  // One untimed frame keeps first-frame work out of the figure.
  world.frame(1.0f / 60);
  for (auto _ : state) world.frame(1.0f / 60);
  state.counters["ns_per_routine_frame"] =
      benchmark::Counter(10000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(owner.resumed);
}
BENCHMARK(Routines10kEveryFrame)->Arg(0)->Arg(1)->ArgName("timed")->Unit(benchmark::kMicrosecond);

void FrameOf1000Objects(benchmark::State& state) {
  World world;
  for (int i = 0; i < 1000; ++i) world.create_object("O").add<Mover>();
  world.frame(1.0f / 60);
  for (auto _ : state) world.frame(1.0f / 60);
  state.counters["ns_per_object_frame"] =
      benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
