// How well the autopilot plays: how late it reacts, how true it steers and how much it notices.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace autopilot {

/// One player's skill. Designers try a weak, a fair and a strong player; none of these values
/// changes the game, only how the autopilot plays it.
struct Skill {
  std::string name;
  float reaction = 0.25f;     // seconds from seeing something to the thumb moving
  float think = 0.15f;        // seconds between two looks at the battle
  float aim_error = 12.0f;    // degrees: the spread of the thumb's direction about the one it means
  float lookahead = 0.7f;     // seconds ahead that it sees bullets and its own path coming
  float awareness = 10.0f;    // units: bullets farther off than this go unnoticed
  float hold_range = 6.0f;    // units: it stands and fires at a bot this near, and walks at one farther off
  float greed = 1.0f;         // how much a pickup is worth to it
  int wary_health = 0;        // at this health or less it keeps away from the bots instead of fighting
};

/// "weak", "fair" or "strong"; nothing for any other name.
std::optional<Skill> SkillNamed(std::string_view name);

}  // namespace autopilot
