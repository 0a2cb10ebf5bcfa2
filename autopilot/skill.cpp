#include "autopilot/skill.h"

namespace autopilot {

std::optional<Skill> SkillNamed(std::string_view name) {
  if (name == "weak")
    return Skill{.name = "weak", .reaction = 0.45f, .think = 0.25f, .aim_error = 25.0f, .lookahead = 0.45f,
                 .awareness = 6.0f, .hold_range = 5.0f, .greed = 0.5f};
  if (name == "fair")
    return Skill{.name = "fair", .reaction = 0.25f, .think = 0.15f, .aim_error = 12.0f, .lookahead = 0.7f,
                 .awareness = 10.0f, .hold_range = 6.0f, .greed = 1.0f, .wary_health = 2};
  // The strong player keeps away at full health too (5, which pickups never raise above): it never
  // goes after a bot and lets the bots' own fights do the killing, which wins the most.
  if (name == "strong")
    return Skill{.name = "strong", .reaction = 0.12f, .think = 0.1f, .aim_error = 5.0f, .lookahead = 0.7f,
                 .awareness = 10.0f, .hold_range = 6.0f, .greed = 1.5f, .wary_health = 5};
  return std::nullopt;
}

}  // namespace autopilot
