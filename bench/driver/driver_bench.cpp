// How long one driver request takes, parse to reply, over the fixture's "Arena" scene.
#include <benchmark/benchmark.h>

#include "driver/driver.h"
#include "fixture_scenes.h"
#include "platform/core/log.h"

namespace {

// The driver is built and the scene loaded before timing starts. One driver then serves all
// iterations, so a request that changes the world leaves its effect for the next: repeated steps
// keep advancing the same scene.
void run_request(benchmark::State& state, const char* request) {
  platform::set_log_quiet(true);
  driver::Driver d(platform::AppOptions{}, driver_test::make_fixture_world);
  d.handle(R"({"cmd":"load","scene":"Arena"})");
  for (auto _ : state) benchmark::DoNotOptimize(d.handle(request));
}

void BM_GetAllFields(benchmark::State& s) { run_request(s, R"({"cmd":"get","path":"Player","component":"Gauge"})"); }
void BM_SetVectorField(benchmark::State& s) {
  run_request(s, R"({"cmd":"set","path":"Player","component":"Gauge","field":"Spot","value":[1,2,3]})");
}
void BM_FindByComponent(benchmark::State& s) { run_request(s, R"({"cmd":"find","component":"Gauge"})"); }
void BM_StepOneFrame(benchmark::State& s) { run_request(s, R"({"cmd":"step","dt":0.02})"); }
// The text breaks off after the "path" key, so this measures how long the driver takes to turn
// down a request it cannot parse.
void BM_BadJson(benchmark::State& s) { run_request(s, R"({"cmd":"get","path":)"); }

BENCHMARK(BM_GetAllFields);
BENCHMARK(BM_SetVectorField);
BENCHMARK(BM_FindByComponent);
BENCHMARK(BM_StepOneFrame);
BENCHMARK(BM_BadJson);

}  // namespace

BENCHMARK_MAIN();
