#include "platform/app/pref_path.h"

#include <SDL.h>

namespace platform {

std::optional<std::filesystem::path> app_pref_dir() {
  // The organisation is left empty, so that on a phone it is the app's own internal folder.
  char* dir = SDL_GetPrefPath("", "tilefall");
  if (!dir) return std::nullopt;
  std::filesystem::path path(dir);
  SDL_free(dir);
  return path;
}

}  // namespace platform
