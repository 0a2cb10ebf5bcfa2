// The ranking board of the real battle: filled at the end with the player's placing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "battle/battle_outcome.h"
#include "flow/game_scene_canvas_script_holder.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/joy_stick.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/text.h"
#include "results/kill_the_enemy.h"
#include "results/ranking_check.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;

namespace {

// Drives seeded headless battles to their end and checks what the ranking board shows. The first
// test reads the board's wiring straight after the scene loads, with no frame run. The other two
// reach an end, one by steering the player off the floor and one by cutting the target list to a
// single entry, then compare names, highlights and visibility row by row. Row indices count from 0
// at the top, and each test builds its own battle, whose collected error lines must still be empty
// at the end.
constexpr float kFrame = 0.02f;
// Markup in a name is the player's text and shows as typed.
const std::string kName = "Ana <color=#ff0000>x</color>";

// The battle with its services, headless, seeded, in English, the player named kName.
struct Battle {
  World world;
  std::string errors;
  int listener = 0;
  Battle() {
    // Seeding comes before the scene loads, so random draws made while loading repeat from run to
    // run too.
    world.random().reseed(7);
    world.set_language("English");
    tilefall::install_game(world, {.window = false, .font_text = false});
    listener = add_log_listener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors += std::string(line) + "\n";
    });
    world.load_scene("SampleScene");
    GameManager::instance.in(world)->PlayerName = kName;
  }
  // The listener captures this battle's address and appends to its string. The destructor body
  // runs before the members are destroyed, so nothing logged while the world is torn down can
  // reach a string that is already gone.
  ~Battle() { remove_log_listener(listener); }
  // Adding a half rounds to the nearest whole frame, so 2.0 s gives 100 frames even if the float
  // division lands just below that.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.frame(kFrame);
  }
  RankingCheck& Board() { return *RankingCheck::instance.in(world); }
  GameObject& Rank() { return *GameSceneCanvasScriptHolder::instance.in(world)->Rank; }
  std::string Name(std::size_t row) { return Board().NameTexts[row]->shown_text(); }
  // Goes from the name label up to its row and reads the row's first child, so it depends on the
  // highlight staying first there.
  bool Highlighted(std::size_t row) { return Board().NameTexts[row]->object().parent()->child(0)->shown_self(); }
};

}  // namespace

TEST(RankingBoard, EachRowOfThePanelHandsTheBoardItsNameFlagAndKillLabelWithTheHighlightFirst) {
  Battle b;
  RankingCheck* board = RankingCheck::instance.in(b.world);
  ASSERT_NE(board, nullptr) << "the board registers from the scene's start, before any end";
  GameObject& rank = b.Rank();
  GameObject* rows = rank.child(1);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->child_count(), 8u);
  ASSERT_EQ(board->NameTexts.size(), 8u);
  ASSERT_EQ(board->CountryList.size(), 8u);
  ASSERT_EQ(board->killCountTexts.size(), 8u);
  ASSERT_TRUE(board->TitleText);
  EXPECT_EQ(board->TitleText->object().parent(), rank.child(0)) << "the headline is in the panel's first child";
  for (std::size_t r = 0; r < 8; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    GameObject* row = rows->child(r);
    EXPECT_EQ(board->NameTexts[r]->object().parent(), row);
    EXPECT_EQ(board->CountryList[r]->object().parent(), row);
    EXPECT_EQ(board->killCountTexts[r]->object().parent(), row);
    EXPECT_FALSE(row->child(0)->shown_self()) << "the highlight waits for the player's row";
    // If the label itself were the first child, the highlight checks would read the label's
    // visibility instead.
    EXPECT_NE(row->child(0), &board->NameTexts[r]->object());
    EXPECT_EQ(board->killCountTexts[r]->text, "") << "no tally exists to show";
  }
  EXPECT_EQ(b.errors, "");
}

TEST(RankingBoard, APlayerWhoFallsOffTheFloorIsShownOnTheRowOfTheirPlacingAndTheRowsAboveFillOverTheNextSeconds) {
  Battle b;
  b.Run(2.0f);
  JoyStick* joy = JoyStick::instance.in(b.world);
  ASSERT_NE(joy, nullptr);
  // Steer straight down the screen (world -z) until off the edge.
  joy->PointDown({540, 600});
  joy->Drag({540, 300});
  for (int i = 0; i < 500 && recorded::Count(b.world, "board", "UpSort") == 0; ++i) b.world.frame(kFrame);
  ASSERT_EQ(BattleOutcome(b.world), "Defeat (fell)");
  ASSERT_EQ(recorded::Count(b.world, "board", "UpSort"), 1);

  const int placing = KilltheEnemy::instance.in(b.world)->RankCount;
  const std::size_t p = static_cast<std::size_t>(std::max(placing - 1, 1));
  ASSERT_GE(p, 2u) << "the fall comes early, with rows above the player left to fill";
  EXPECT_EQ(b.Name(p), kName);
  for (std::size_t r = 0; r < 8; ++r) EXPECT_EQ(b.Highlighted(r), r == p) << "highlight of row " << r;
  EXPECT_EQ(b.Board().CountryList[p]->sprite, "img_netional_flag/229");
  EXPECT_EQ(b.Board().TitleText->shown_text(), RankingCheck::PlacingText(placing));
  for (std::size_t r = p + 1; r < 8; ++r) EXPECT_NE(b.Name(r), "") << "row " << r << " below fills at once";
  for (std::size_t r = 0; r < p; ++r) EXPECT_EQ(b.Name(r), "") << "row " << r << " above waits";

  // The nearest row above fills first, each after a pause of its own; the top two last, together.
  std::vector<int> filled(8, -1);
  for (int f = 1; f <= static_cast<int>(p) * 151; ++f) {
    b.world.frame(kFrame);
    for (std::size_t r = 0; r < 8; ++r)
      if (filled[r] < 0 && !b.Name(r).empty()) filled[r] = f;
  }
  int previous = 0;
  for (std::size_t r = p - 1; r >= 1; --r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    ASSERT_GT(filled[r], 0);
    EXPECT_GE((filled[r] - previous) * kFrame, RankingCheck::kFillPauseMin - 1e-4f);
    EXPECT_LE((filled[r] - previous) * kFrame, RankingCheck::kFillPauseMax + kFrame + 1e-4f);
    previous = filled[r];
  }
  EXPECT_EQ(filled[0], filled[1]);
  EXPECT_EQ(b.Name(p), kName);
  EXPECT_EQ(b.errors, "");
}

TEST(RankingBoard, TheVictoryViewShowsTheTopThreeRowsWithThePlayerFirst) {
  Battle b;
  InGameManager::instance.in(b.world)->Targets.resize(1);  // as the driver does: the player alone
  b.Run(0.1f);
  ASSERT_EQ(BattleOutcome(b.world), "Victory");
  EXPECT_EQ(b.Name(0), kName);
  EXPECT_TRUE(b.Highlighted(0));
  GameObject* rows = b.Rank().child(1);
  for (std::size_t r = 0; r < 8; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    EXPECT_NE(b.Name(r), "");
    // All eight rows get names, but only rows 0 to 2 are visible, so text and visibility are
    // checked separately.
    EXPECT_EQ(rows->child(r)->shown_in_hierarchy(), r < 3);
  }
  EXPECT_FALSE(b.Rank().child(0)->shown_in_hierarchy()) << "the headline gives way to the victory's title";
  EXPECT_EQ(b.errors, "");
}
