// The game's rooms depend one way, as the top-level README's room table says, and only the engine
// layer reaches SDL, GL, Bullet, Detour and emscripten; inside it, its own rooms as platform/README.md's table says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/rooms/room_check.h"

namespace fs = std::filesystem;

namespace {

// A missing file gives an empty string, which ReadRoomTable turns into an empty table.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // CheckTree opens the file.
  std::ofstream(p) << text;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace

TEST(Rooms, TheReadmeListsEveryRoomOfTheGame) {
  const auto table = rooms::ReadRoomTable(Read(fs::path(TILEFALL_SOURCE_DIR) / "README.md"));
  std::set<std::string> names;
  // Collects the names so that each expected room can be looked up. Extra rooms in the README
  // don't fail this test.
  for (const auto& r : table) names.insert(r.name);
  for (const char* room : {"platform", "battle", "services", "results", "menu", "arena", "combatants", "flow", "scenes", "driver", "autopilot", "app"})
    EXPECT_TRUE(names.count(room)) << room << " is missing from the README's room table";
}

TEST(Rooms, ThePlatformReadmeListsEveryFolderOfTheEngineLayer) {
  const fs::path root(TILEFALL_SOURCE_DIR);
  const auto table = rooms::ReadRoomTable(Read(root / "platform/README.md"));
  std::set<std::string> names;
  for (const auto& r : table) names.insert(r.name);
  for (const auto& e : fs::directory_iterator(root / "platform")) {
    if (!e.is_directory()) continue;
    EXPECT_TRUE(names.count("platform/" + e.path().filename().string()))
        << e.path().filename() << " is missing from platform/README.md's room table";
  }
}

TEST(Rooms, NoSourceBreaksTheRoomOrderOrReachesTheEngineLibrariesOutsidePlatform) {
  const fs::path root(TILEFALL_SOURCE_DIR);
  auto table = rooms::ReadRoomTable(Read(root / "README.md"));
  ASSERT_FALSE(table.empty());
  const auto inner = rooms::ReadRoomTable(Read(root / "platform/README.md"));
  ASSERT_FALSE(inner.empty());
  table.insert(table.end(), inner.begin(), inner.end());
  const auto problems = rooms::CheckTree(root, table);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(Rooms, TheCheckNamesFileAndLineOfEveryKindOfBrokenRule) {
  const fs::path root = fs::temp_directory_path() / ("tilefall_rooms_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  const std::string readme =
      "# A tiny tree\n\n## Rooms\n\n| room | holds | may include |\n|---|---|---|\n"
      "| `top/` | the flow | `low/`, `platform/` |\n"
      "| `low/` | the state | `platform/` |\n"
      "| `platform/` | the engine | nothing else |\n\n## Other\n\n| `ignored/` | x | anything |\n";
  Write(root / "platform/core/a.h", "#pragma once\n#include <SDL.h>\n#include \"low/state.h\"\n");
  Write(root / "low/state.h", "#pragma once\n#include \"platform/core/a.h\"\n\n#include \"top/flow.h\"\n");
  Write(root / "top/flow.cpp",
        "#include \"low/state.h\"\n#include <btBulletDynamicsCommon.h>\n#include <vector>\n#include <emscripten/em_js.h>\n");
  Write(root / "low/CMakeLists.txt", "add_library(low STATIC state.cpp)\ntarget_link_libraries(low PUBLIC top)\n");
  Write(root / "top/CMakeLists.txt", "add_library(top STATIC flow.cpp)\ntarget_link_libraries(top PUBLIC low SDL2::SDL2)\n");

  const auto table = rooms::ReadRoomTable(readme);
  ASSERT_EQ(table.size(), 3u) << "rows outside the Rooms section are not rooms";
  const std::string report = Joined(rooms::CheckTree(root, table));
  fs::remove_all(root);

  EXPECT_NE(report.find("platform/core/a.h:3: platform/ includes \"low/state.h\" from low/"), std::string::npos) << report;
  EXPECT_EQ(report.find("platform/core/a.h:2:"), std::string::npos) << "platform/ may use SDL\n" << report;
  EXPECT_NE(report.find("low/state.h:4: low/ includes \"top/flow.h\" from top/"), std::string::npos) << report;
  EXPECT_NE(report.find("top/flow.cpp:2: top/ includes the engine library header <btBulletDynamicsCommon.h>"),
            std::string::npos) << report;
  EXPECT_EQ(report.find("top/flow.cpp:1:"), std::string::npos) << "top may include low\n" << report;
  EXPECT_NE(report.find("top/flow.cpp:4: top/ includes the engine library header <emscripten/em_js.h>"), std::string::npos)
      << "the browser's headers belong to the engine too\n" << report;
  EXPECT_NE(report.find("low/CMakeLists.txt:2: low/ links top from top/"), std::string::npos) << report;
  EXPECT_NE(report.find("top/CMakeLists.txt:2: top/ links SDL2::SDL2"), std::string::npos) << report;
  EXPECT_EQ(report.find("top/CMakeLists.txt:2: top/ links low"), std::string::npos) << report;
}

TEST(Rooms, TheCheckNamesFileAndLineOfAnEngineFolderThatIncludesOrLinksAboveItself) {
  const fs::path root = fs::temp_directory_path() / ("tilefall_inner_rooms_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  const std::string readme =
      "# A tiny tree\n\n## Rooms\n\n| room | holds | may include |\n|---|---|---|\n"
      "| `top/` | the flow | `platform/` |\n"
      "| `platform/` | the engine | nothing else |\n";
  const std::string platform_readme =
      "# platform\n\n## Rooms\n\n| room | holds | may include |\n|---|---|---|\n"
      "| `platform/app/` | the loops | `platform/render/`, `platform/core/` |\n"
      "| `platform/render/` | the renderer | `platform/core/` |\n"
      "| `platform/core/` | the objects | nothing else |\n";
  Write(root / "platform/core/a.h", "#pragma once\n#include <vector>\n#include \"platform/render/r.h\"\n");
  Write(root / "platform/render/r.h", "#pragma once\n#include \"platform/core/a.h\"\n#include \"platform/app/loop.h\"\n");
  Write(root / "platform/app/loop.cpp", "#include \"platform/render/r.h\"\n#include \"platform/core/a.h\"\n");
  Write(root / "platform/app/loop.h", "#pragma once\n");
  Write(root / "top/flow.cpp", "#include \"platform/render/r.h\"\n#include \"platform/app/loop.h\"\n");
  Write(root / "platform/core/CMakeLists.txt", "add_library(platform_core STATIC a.cpp)\ntarget_link_libraries(platform_core PUBLIC platform_render)\n");
  Write(root / "platform/render/CMakeLists.txt", "add_library(platform_render STATIC r.cpp)\ntarget_link_libraries(platform_render PUBLIC platform_core)\n");
  Write(root / "platform/app/CMakeLists.txt", "add_library(platform_app STATIC loop.cpp)\ntarget_link_libraries(platform_app PUBLIC platform_render platform_core)\n");

  auto table = rooms::ReadRoomTable(readme);
  const auto inner = rooms::ReadRoomTable(platform_readme);
  ASSERT_EQ(inner.size(), 3u);
  table.insert(table.end(), inner.begin(), inner.end());
  const std::string report = Joined(rooms::CheckTree(root, table));
  fs::remove_all(root);

  EXPECT_NE(report.find("platform/core/a.h:3: platform/core/ includes \"platform/render/r.h\" from platform/render/"),
            std::string::npos) << report;
  EXPECT_NE(report.find("platform/render/r.h:3: platform/render/ includes \"platform/app/loop.h\" from platform/app/"),
            std::string::npos) << report;
  EXPECT_EQ(report.find("platform/render/r.h:2:"), std::string::npos) << "render may include core\n" << report;
  EXPECT_EQ(report.find("platform/app/loop.cpp"), std::string::npos) << "app may include render and core\n" << report;
  EXPECT_EQ(report.find("top/flow.cpp"), std::string::npos) << "a game room that may include platform/ may include its folders\n" << report;
  EXPECT_NE(report.find("platform/core/CMakeLists.txt:2: platform/core/ links platform_render from platform/render/"),
            std::string::npos) << report;
  EXPECT_EQ(report.find("platform/render/CMakeLists.txt"), std::string::npos) << report;
  EXPECT_EQ(report.find("platform/app/CMakeLists.txt"), std::string::npos) << report;
}
