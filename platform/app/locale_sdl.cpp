/*
 * Tries one language source after another; an empty flag counts as not given, and a first locale
 * without a language falls through to the environment.
 */
#include "platform/app/locale_sdl.h"

#include <SDL.h>

#include "platform/core/resources.h"

namespace platform {

std::optional<std::string> system_language_from_sdl() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return std::nullopt;
  std::optional<std::string> out;
  if (locales[0].language && *locales[0].language) out = language_from_locale(locales[0].language);
  // The caller owns SDL's list; out holds its own string by now.
  SDL_free(locales);
  return out;
}

std::string choose_language(const std::optional<std::string>& flag) {
  if (flag && !flag->empty()) return *flag;
  if (auto sdl = system_language_from_sdl()) return *sdl;
  return language_from_environment();
}

}  // namespace platform
