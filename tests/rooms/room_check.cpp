#include "tests/rooms/room_check.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace rooms {

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged. A file that can't be opened gives an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> BacktickedNames(const std::string& cell) {
  std::vector<std::string> out;
  // The closing slash is left out of the captured name, so "`low/`, `platform/`" gives "low" and
  // "platform". Slashes inside a name stay, which allows a room within a room; a name with
  // capitals, digits or hyphens doesn't match.
  static const std::regex name("`([a-z_/]+?)/?`");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  // Starts after the leading bar and keeps a cell only when its closing bar is reached, so "| a |
  // b |" gives two cells, with their spaces, and text after the last bar is dropped.
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

// The room a path inside the tree belongs to: the longest room name that prefixes it.
const Room* RoomOf(const std::string& path, const std::vector<Room>& rooms) {
  // The result points into `rooms`, so that vector must not change while the pointer is in use.
  // The added slash keeps a room "low" from claiming "lower/x.h".
  const Room* best = nullptr;
  for (const Room& r : rooms)
    if (path.rfind(r.name + "/", 0) == 0 && (!best || r.name.size() > best->name.size())) best = &r;
  return best;
}

bool IsEngineLibraryHeader(const std::string& header) {
  static const std::regex engine(
      R"(^(SDL2?/|SDL[_.]|GL/|GLES|glad|EGL/|bt[A-Z]|Bullet|LinearMath/|BulletCollision/|BulletDynamics/|Recast|Detour|DetourCrowd|emscripten))");
  return std::regex_search(header, engine);
}

bool IsEngineLibraryTarget(const std::string& token) {
  // Besides target names this accepts CMake variables such as "${SDL...". Plain "GL" has to be the
  // whole word, so a longer name that starts with it isn't caught.
  static const std::regex engine(R"(^(SDL2|\$\{SDL|OpenGL::|GL$|EGL|\$\{BULLET|Bullet|Recast|Detour|LinearMath))");
  return std::regex_search(token, engine);
}

// A room that may include a room may include every room inside it: a game room that may include
// `platform/` may include `platform/render/`.
bool Allows(const Room& from, const Room& to) {
  if (from.anything || from.name == to.name) return true;
  for (std::string name = to.name;; name.erase(name.rfind('/'))) {
    if (from.allowed.count(name) > 0) return true;
    if (name.find('/') == std::string::npos) return false;
  }
}

// True when `inner` is a room inside `outer` (platform/core inside platform).
bool Inside(const Room& inner, const Room& outer) { return inner.name.rfind(outer.name + "/", 0) == 0; }

}  // namespace

std::vector<Room> ReadRoomTable(const std::string& text) {
  std::vector<Room> rooms;
  std::istringstream in(text);
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    // Any other heading of the same level ends the section, while a deeper "### " heading does
    // not, as it lacks the space after two signs.
    if (line.rfind("## ", 0) == 0) in_section = line == "## Rooms";
    // The title row and the dashed row don't start with a backticked cell and drop out here.
    if (!in_section || line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 2) continue;
    const std::vector<std::string> names = BacktickedNames(cells.front());
    // A row whose first cell names no room, or several, is passed over.
    if (names.size() != 1) continue;
    Room r;
    r.name = names.front();
    // The bare word is enough, with or without backticks. A cell such as "nothing else" has
    // neither the word nor a backticked name, so the room may use only itself.
    r.anything = cells.back().find("anything") != std::string::npos;
    for (const std::string& n : BacktickedNames(cells.back())) r.allowed.insert(n);
    rooms.push_back(std::move(r));
  }
  return rooms;
}

std::vector<std::string> CheckTree(const fs::path& root, const std::vector<Room>& rooms) {
  std::vector<std::string> problems;
  std::map<std::string, const Room*> targets;  // build target -> room

  std::vector<fs::path> sources, builds;
  for (const Room& r : rooms) {
    const fs::path dir = root / r.name;
    if (!fs::is_directory(dir)) {
      problems.push_back(r.name + "/: the README lists this room but the folder does not exist");
      continue;
    }
    for (auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      const std::string ext = e.path().extension().string();
      if (ext == ".h" || ext == ".cpp" || ext == ".hpp") sources.push_back(e.path());
      if (e.path().filename() == "CMakeLists.txt") builds.push_back(e.path());
    }
  }
  std::sort(sources.begin(), sources.end());
  std::sort(builds.begin(), builds.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  builds.erase(std::unique(builds.begin(), builds.end()), builds.end());

  static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const fs::path& file : sources) {
    const std::string rel = fs::relative(file, root).generic_string();
    const Room* room = RoomOf(rel, rooms);
    if (!room) continue;
    std::istringstream in(ReadFile(file));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) continue;
      const std::string header = m[2];
      const std::string where = rel + ":" + std::to_string(number) + ": ";
      if (room->name.rfind("platform", 0) != 0 && IsEngineLibraryHeader(header)) {
        problems.push_back(where + room->name + "/ includes the engine library header <" + header +
                           ">; only platform/ may");
        continue;
      }
      const Room* to = RoomOf(header, rooms);
      if (!to || to == room || Inside(*to, *room)) continue;
      if (!Allows(*room, *to))
        problems.push_back(where + room->name + "/ includes \"" + header + "\" from " + to->name +
                           "/, which the README's room table does not let it include");
    }
  }

  // Build targets: which room each library belongs to, then every link between them.
  static const std::regex add_library(R"(add_library\(\s*([A-Za-z0-9_]+))");
  for (const fs::path& file : builds) {
    const Room* room = RoomOf(fs::relative(file, root).generic_string(), rooms);
    const std::string text = ReadFile(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), add_library); it != std::sregex_iterator(); ++it)
      targets[(*it)[1]] = room;
  }
  static const std::regex link_call(R"(target_link_libraries\(([^)]*)\))");
  for (const fs::path& file : builds) {
    const std::string rel = fs::relative(file, root).generic_string();
    const Room* room = RoomOf(rel, rooms);
    if (!room) continue;
    const std::string text = ReadFile(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link_call); it != std::sregex_iterator(); ++it) {
      const auto at = static_cast<std::size_t>(it->position(0));
      const int number = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
      std::istringstream words((*it)[1].str());
      std::string token;
      words >> token;  // the target being linked
      while (words >> token) {
        const std::string where = rel + ":" + std::to_string(number) + ": ";
        if (room->name.rfind("platform", 0) != 0 && IsEngineLibraryTarget(token)) {
          problems.push_back(where + room->name + "/ links " + token + "; only platform/ may");
          continue;
        }
        auto t = targets.find(token);
        if (t == targets.end() || !t->second || t->second == room || Inside(*t->second, *room)) continue;
        if (!Allows(*room, *t->second))
          problems.push_back(where + room->name + "/ links " + token + " from " + t->second->name +
                             "/, which the README's room table does not let it use");
      }
    }
  }
  return problems;
}

}  // namespace rooms
