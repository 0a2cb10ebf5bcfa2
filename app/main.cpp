// Tilefall's executable: picks a mode from the command line and runs it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/bootstrap.h"
#include "platform/app/options.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = platform::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "tilefall: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(platform::usage_text(), stdout);
    return 0;
  }
  platform::set_log_quiet(options->quiet);
  return tilefall::run(*options);
}
