// The player's own country flag, shown on its overhead display, its row of the ranking board and
// the menu's profile card.
#pragma once

#include <optional>
#include <string_view>

/// The flag numbers ("img_netional_flag/" and the number) of a device in English and in Korean.
inline constexpr int kEnglishFlag = 229;
inline constexpr int kKoreanFlag = 119;

/// The player's flag number for the device's system language; none for any other language, where
/// the player keeps the flag that the scene places.
inline std::optional<int> PlayerFlag(std::string_view language) {
  if (language == "English") return kEnglishFlag;
  if (language == "Korean") return kKoreanFlag;
  return std::nullopt;
}
