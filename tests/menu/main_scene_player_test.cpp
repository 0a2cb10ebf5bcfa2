// The menu characters: their pop-in, and the name plate that shows the player's name as typed or
// a nickname from the roster.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/names_monobehaviour.h"
#include "menu/main_scene_player.h"
#include "platform/render/animator.h"
#include "platform/ui/text.h"
#include "tests/menu/menu_fixture.h"

using namespace platform;
using namespace menu_test;

namespace {

const std::string kPlate = "RealPlayer/NamePlate";
const std::string kPlateLabel = kPlate + "/Box/Name";

std::string PlateText(Menu& m, const std::string& label_path) {
  GameObject* label = m.At(label_path);
  auto* text = label ? label->get<ui::RichText>() : nullptr;
  return text ? text->shown_text() : "(no plate label)";
}

}  // namespace

TEST(MainScenePlayer, PopsInWhenCreatedAndShowsThePlayersNameOnItsPlateExactlyAsTyped) {
  // Each within the name field's twelve characters, which the stored name is cut to.
  for (const char* name : {"Player", "한글이름", "<color=red>!", "<b>x</b>&lt;", "</size>&amp;"}) {
    SCOPED_TRACE(name);
    Menu m;
    m.store().set_string("PlayerName", name);
    m.Load();
    GameObject* character = m.At("RealPlayer");
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->get<render::Animator>()->trigger_count("_One"), 1) << "fired when created";
    m.Run(0.1f);
    EXPECT_FALSE(m.Shown(kPlate)) << "the plate waits for the pop-in";
    m.Run(0.5f);
    EXPECT_TRUE(m.Shown(kPlate));
    EXPECT_EQ(PlateText(m, kPlateLabel), name);
  }
}

TEST(MainScenePlayer, ACharacterOtherThanRealPlayerShowsANicknameFromTheRoster) {
  Menu m;
  m.Load();
  m.Run(0.6f);
  for (const char* bot : {"MenuBot1", "MenuBot2"}) {
    SCOPED_TRACE(bot);
    EXPECT_TRUE(m.Shown(std::string(bot) + "/NamePlate"));
    const std::string shown = PlateText(m, std::string(bot) + "/NamePlate/Box/Name");
    const auto& roster = NamesMonobehaviour::names;
    EXPECT_NE(std::find(roster.begin(), roster.end(), shown), roster.end()) << shown;
  }
}
