// Reads a source tree's includes and build files and reports every arrow that breaks the rooms'
// order as the top-level README writes it down.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rooms {

/// One room and the rooms it may include, as the README's room table lists them.
struct Room {
  std::string name;              // "battle", "flow", "platform", ...
  std::set<std::string> allowed;  // rooms below it that it may include
  bool anything = false;          // may include every room
};

/// The room table of a README: the rows of the section "## Rooms" whose first cell is a room
/// in backticks ("`battle/`") and whose last cell lists the rooms it may include in backticks (or
/// says "anything"). Empty when the README has no such table.
std::vector<Room> ReadRoomTable(const std::string& readme_text);

/// Every broken rule in the tree under `root`, one line each, naming the file and line:
///   - a room outside platform/ that includes SDL, GL, Bullet, Recast or Detour headers, or links
///     their libraries;
///   - platform/ including any other room;
///   - a room including, or linking the target of, a room that its row does not allow.
std::vector<std::string> CheckTree(const std::filesystem::path& root, const std::vector<Room>& rooms);

}  // namespace rooms
