// How a battle ended, as the battle state keeps it, and its text for the headless run and tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform { class World; }

/// What decided a battle: the player standing alone, or the player's defeat by a fall or a hit.
enum class BattleEndCause { Victory, Fell, ShotDown };

/// The end of a battle: what decided it and the frame in which it was decided.
struct BattleEnding {
  BattleEndCause cause = BattleEndCause::Victory;
  std::uint64_t frame = 0;

  /// True for the player's victory, false for either defeat.
  bool victory() const { return cause == BattleEndCause::Victory; }
  bool operator==(const BattleEnding&) const = default;
};

/// The cause as the headless line and a recording write it: "Victory", "Defeat (fell)" or
/// "Defeat (shot down)".
std::string_view EndingText(BattleEndCause cause);
/// The cause whose text is `text`, or none for any other text (a recording read back).
std::optional<BattleEndCause> EndingNamed(std::string_view text);

/// The text of the current battle's end, or "" while it goes on or outside a battle.
std::string BattleOutcome(platform::World& world);
