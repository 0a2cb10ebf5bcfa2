// The browser's game keeps its own files in one folder that the page carries to the browser's
// storage (IndexedDB) and back (browser_storage_web_pre.js mounts it and reads it back before the game starts).
// Settings stores on it write only in the tab that holds the page's lock, and hand each change to
// the page to carry.
#include "platform/app/pref_path.h"

#include "platform/core/settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/em_js.h>

EM_JS(int, tilefall_tab_writes_settings, (), { return Module.tilefallStorage && Module.tilefallStorage.writer ? 1 : 0; });
EM_JS(void, tilefall_carry_settings, (), {
  if (Module.tilefallStorage) Module.tilefallStorage.sync();
});
#else
static int tilefall_tab_writes_settings() { return 1; }
static void tilefall_carry_settings() {}
#endif

namespace platform {

namespace {
bool in_browser_storage(const std::filesystem::path& folder) {
  return folder.lexically_normal() == std::filesystem::path(kBrowserAppFolder).lexically_normal();
}
}  // namespace

std::optional<std::filesystem::path> app_pref_dir() {
  static const bool kept = [] {
    SettingsStore::set_keeper({[](const std::filesystem::path& folder) {
                                 return !in_browser_storage(folder) || tilefall_tab_writes_settings() != 0;
                               },
                               [](const std::filesystem::path& folder) {
                                 if (in_browser_storage(folder)) tilefall_carry_settings();
                               }});
    return true;
  }();
  (void)kept;
  return std::filesystem::path(kBrowserAppFolder);
}

}  // namespace platform
