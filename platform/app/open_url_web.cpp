// Links in the browser: a new tab of the browser the game runs in, for https addresses only, since
// a page served over https that sends its player to a plain http page gives away where they went.
#include <cctype>
#include <string>
#include <string_view>

#include "platform/app/system_browser.h"
#include "platform/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/em_js.h>

// The new tab gets no handle back to the game's page; a blocked pop-up reads as 0.
EM_JS(int, tilefall_open_tab, (const char* url), {
  var tab = window.open(UTF8ToString(url), "_blank");
  if (!tab) return 0;
  try { tab.opener = null; } catch (e) {}
  return 1;
});
#endif

namespace platform {

namespace {
bool is_https(std::string_view url) {
  static constexpr char kScheme[] = "https://";
  if (url.size() < sizeof kScheme - 1) return false;
  for (std::size_t i = 0; i + 1 < sizeof kScheme; ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  return true;
}
}  // namespace

bool system_browser_takes(std::string_view url) { return is_https(url); }

bool open_in_system_browser(const std::string& url) {
#ifdef __EMSCRIPTEN__
  if (tilefall_open_tab(url.c_str())) return true;
  log_warning("links: the browser did not open {} in a new tab (a pop-up blocker?)", url);
  return false;
#else
  log_warning("links: {} needs a browser's page to open in", url);
  return false;
#endif
}

}  // namespace platform
