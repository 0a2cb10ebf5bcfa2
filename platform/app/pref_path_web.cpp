// The browser's game keeps its own files in one folder that the page carries to the browser's
// storage (IndexedDB) and back: the page mounts it before the game starts.
#include "platform/app/pref_path.h"

namespace platform {

std::optional<std::filesystem::path> app_pref_dir() { return std::filesystem::path(kBrowserAppFolder); }

}  // namespace platform
