// The folder a phone gives the app for its own files (SDL_GetPrefPath): where a phone build keeps
// its settings, since a phone has no home folder to follow.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

/// The browser's app folder: the page keeps it in the browser's storage, mounted at this path.
inline constexpr const char* kBrowserAppFolder = "/tilefall";

/// The app's own writable folder, made if need be; nothing when SDL cannot give one. In the
/// browser, kBrowserAppFolder.
std::optional<std::filesystem::path> app_pref_dir();

}  // namespace platform
