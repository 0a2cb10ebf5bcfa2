// The desktop's and the phone's browser, through SDL_OpenURL (never through a shell).
#include <SDL.h>

#include <cstdlib>
#include <string_view>

#if defined(__linux__) && !defined(__ANDROID__)
#include <unistd.h>
#endif

#include "platform/app/system_browser.h"
#include "platform/core/log.h"

namespace platform {

namespace {
#if defined(__linux__) && !defined(__ANDROID__)
// SDL hands the address to xdg-open from a grandchild process and reports success whether or not
// xdg-open exists, so a desktop without it would open nothing and say nothing.
bool xdg_open_installed() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (true) {
    const auto colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    if (dir.empty()) dir = ".";
    std::string file(dir);
    file += "/xdg-open";
    if (::access(file.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest = rest.substr(colon + 1);
  }
}
#else
bool xdg_open_installed() { return true; }
#endif

}  // namespace

bool system_browser_takes(std::string_view) { return true; }

bool open_in_system_browser(const std::string& url) {
  if (!xdg_open_installed()) {
    log_warning("links: nothing can open {} (no xdg-open is installed)", url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    log_warning("links: the browser could not open {} ({})", url, SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace platform
