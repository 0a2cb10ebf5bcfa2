// The player's name through the menu: the field's character limit holds for typing and for a name
// read from an edited settings file, and the name's label is laid out only when the name changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game_services.h"
#include "battle/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8_edit.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Runs the real menu scene over a given settings folder and gathers the settings warnings raised
// on the way. The listener is registered before the store is opened, so warnings from the first
// read are caught too; it is declared after the vector it fills, which therefore already exists.
struct Menu {
  World world;
  std::vector<std::string> warnings;
  int listener;
  explicit Menu(const fs::path& settings)
      : listener(add_log_listener([this](LogLevel level, std::string_view t) {
          if (level != LogLevel::Info && std::string_view(t).starts_with("settings:")) warnings.emplace_back(t);
        })) {
    set_log_quiet(true);
    world.random().reseed(5);
    // The store must be in place before the game is installed and the scene loaded, or the stored
    // name would not be the one they read.
    world.set_settings(std::make_shared<SettingsStore>(settings));
    tilefall::install_game(world, {.window = false, .font_text = false});
    world.load_scene("Main");
    world.frame(0.02f);
  }
  // The listener holds a pointer to this object, so it is removed before the members go. The quiet
  // flag outlives the world and is put back for later tests.
  ~Menu() {
    remove_log_listener(listener);
    set_log_quiet(false);
  }
  ui::InputField& field() { return *world.find("NameField")->get<ui::InputField>(); }
  // Looked up through the field at each call; both the field and its label must exist, as neither
  // is checked.
  const ui::TextGraphic& label() { return *field().text_label.get(); }
  // A frame as the window shows it: stepped, then the interface drawn.
  void shown_frame() {
    world.frame(0.02f);
    (void)world.system<ui::UiSystem>()->draw_list();
  }
};

class PlayerName : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tilefall-name-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(PlayerName, TypingStopsAtTheFieldsLimitAndOnlyThatIsStored) {
  Menu menu(dir);
  const std::string typed(20000, 'k');
  menu.field().type_text(typed);
  menu.shown_frame();
  // The field starts with "Player"; typing fills it up to its limit.
  EXPECT_EQ(menu.field().text(), "Player" + std::string(GameManager::kMaxNameLength - 6, 'k'));
  EXPECT_EQ(GameManager::instance.in(menu.world)->PlayerName, menu.field().text());
  EXPECT_EQ(SettingsStore(dir).get_string("PlayerName"), menu.field().text());
}

TEST_F(PlayerName, ALongerStoredNameIsCutToTheLimitWithOneLogLine) {
  fs::create_directories(dir);
  std::string name;
  for (int i = 0; i < 6000; ++i) name += "가";  // 18,000 bytes, 6,000 characters
  std::ofstream(dir / "settings.json") << R"({"version":1,"values":{"PlayerName":{"type":"string","value":")" << name
                                       << R"("},"Level":{"type":"int","value":2147483647}}})";
  Menu menu(dir);
  const std::string cut = ui::truncate_chars(name, GameManager::kMaxNameLength);
  EXPECT_EQ(GameManager::instance.in(menu.world)->PlayerName, cut);
  EXPECT_EQ(menu.field().text(), cut);
  EXPECT_EQ(GameManager::instance.in(menu.world)->Level, 0) << "a level past the top reads as the first";
  ASSERT_EQ(menu.warnings.size(), 2u);
  EXPECT_NE(menu.warnings[0].find("PlayerName"), std::string::npos) << menu.warnings[0];
  EXPECT_NE(menu.warnings[1].find("Level 2147483647"), std::string::npos) << menu.warnings[1];
}

TEST_F(PlayerName, TheNamesLabelIsLaidOutAgainOnlyWhenTheNameChanges) {
  Menu menu(dir);
  menu.shown_frame();
  const int first = menu.label().layouts();
  EXPECT_GE(first, 1);
  for (int i = 0; i < 30; ++i) menu.shown_frame();
  EXPECT_EQ(menu.label().layouts(), first) << "30 frames of the same name";
  menu.field().type_text("x");
  menu.shown_frame();
  menu.shown_frame();
  // Two frames follow the typed letter but only one layout is added, so the second frame reuses
  // the first one's work.
  EXPECT_EQ(menu.label().layouts(), first + 1);
}

}  // namespace
