// The device's language, as SDL reports the user's preferred locales.
#pragma once

#include <optional>
#include <string>

namespace platform {

/// The game's language name ("English", "Korean", ...) for the user's first preferred locale,
/// or nothing when SDL reports none.
std::optional<std::string> system_language_from_sdl();

/// The language the game runs in: `flag` (--language) when given, else the system's, else the
/// user's environment (LANG and friends).
std::string choose_language(const std::optional<std::string>& flag);

}  // namespace platform
