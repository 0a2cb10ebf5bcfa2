// Resources by path under the game's asset folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Resources {
 public:
  /// The folders searched, in order. Defaults to $TILEFALL_ASSETS, then the assets installed
  /// beside the executable, then the source tree's assets.
  static std::vector<std::filesystem::path>& roots();

  /// The file for a resource name such as "img_netional_flag/119" (tried as given and with each
  /// of `extensions`). Absolute names and names that climb out with ".." are refused. A missing
  /// resource gives nothing and one log line naming it.
  static std::optional<std::filesystem::path> resolve(std::string_view name,
                                                      std::initializer_list<std::string_view> extensions = {},
                                                      bool log_missing = true);
  /// The whole text of a resource, or nothing.
  static std::optional<std::string> load_text(std::string_view name);
};

/// The game's language name for a locale such as "ko_KR.UTF-8" or "en-US": "Korean", "English",
/// and so on; "Unknown" for a language it does not know, "English" for an empty locale.
std::string language_from_locale(std::string_view locale);
/// The language of the user's environment (LC_ALL, LC_MESSAGES, LANG).
std::string language_from_environment();

}  // namespace platform
