// What the environment of a test run says about windows: whether there is a display to open one
// on, and whether this is CI, where a window test must not skip for want of one.
#pragma once

#include <cstdlib>
#include <string_view>

inline bool display_available() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

inline bool on_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}
