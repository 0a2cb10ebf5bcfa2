// The driver over the fixture scenes, as a process that tests talk to through pipes.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "fixture_scenes.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = platform::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "driver_fixture: %s\n", error.c_str());
    return 2;
  }
  platform::set_log_quiet(options->quiet);
  return driver::run_driver_on_stdio(*options, driver_test::make_fixture_world);
}
