// The roster of bot nicknames that every battle draws from.
#pragma once

#include <array>
#include <string>

#include "platform/core/component.h"

/// A behaviour base whose only content is the class-wide roster of bot nicknames. Labels that show
/// a nickname (the overhead display, the menu's character label) derive from it.
class NamesMonobehaviour : public platform::Component {
 public:
  static constexpr std::size_t kRosterSize = 294;
  /// The 294 nicknames; "Cannon" and "Wraith" appear twice, every other entry once. Never changed.
  static const std::array<std::string, kRosterSize> names;
};
