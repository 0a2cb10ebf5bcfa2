#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "battle/names_monobehaviour.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/text.h"
#include "results/kill_the_enemy.h"
#include "results/ranking_check.h"
#include "tests/platform/core/recorded_events.h"

using platform::Color;
using platform::GameObject;
using platform::ui::ImageWidget;
using platform::ui::TextGraphic;

namespace {

// Frame length in seconds; pauses are measured in whole frames, so timing checks allow one frame
// of slack.
constexpr float kFrame = 0.02f;
const std::string kSceneFlag = "img_netional_flag/17";
// The scene's flag number 17 is itself one that could be drawn, so the sprite alone can't show
// that a row was filled. This grey, see-through colour can: a filled row turns it opaque white.
const Color kSceneFlagColor{0.5f, 0.5f, 0.5f, 0.4f};
const std::string kSceneKillText = "-";
const std::string kPlayer = "Pat";

// The tests name just the fields they change, as in {.rows = 3}; designated initialisers must
// follow the order of declaration here.
struct Options {
  int rows = 8;
  std::string language = "English";
  bool rich_names = false;  // the name labels are RichText instead of Text
  bool feed = true;         // the scene has a kill feed
};

/// A board of `rows` rows loaded as a scene: each row holds its marker (child 0, hidden), its name
/// label, its flag and its kill-count label; beside them the headline, a profile and a kill feed.
struct Board {
  platform::World world;
  KilltheEnemy* feed = nullptr;
  RankingCheck* board = nullptr;
  std::vector<GameObject*> markers;
  std::vector<TextGraphic*> names;
  std::vector<ImageWidget*> flags;
  std::vector<TextGraphic*> kills;
  TextGraphic* title = nullptr;

  // Seed and language are set before the scene loads. The scene function captures `this`, so a
  // Board must stay where it was built, and it copies `opt` because it can be called after the
  // reference has ended.
  explicit Board(const Options& opt = {}) {
    world.random().reseed(11);
    world.set_language(opt.language);
    world.register_scene("Board", [this, opt](platform::World&) { Build(opt); });
    world.register_scene("Other", [](platform::World& w) { w.create_object("Nothing"); });
    world.load_scene("Board");
    // The profile reads its stored name when created; the test's player has a name of its own.
    GameManager::instance.in(world)->PlayerName = kPlayer;
    world.frame(kFrame);
  }

  // Puts the feed and the profile in the scene ahead of the board, then builds the rows. The
  // marker must be created first in its row, because it has to be child 0.
  void Build(const Options& opt) {
    if (opt.feed) feed = &world.create_object("KilltheEnemy").add<KilltheEnemy>();
    world.create_object("GameManager").add<GameManager>();
    auto& rank = world.create_object("Rank");
    board = &rank.add<RankingCheck>();
    title = &world.create_object("Title", &rank).add<platform::ui::Text>();
    title->text = "scene title";
    board->TitleText = title;
    for (int i = 0; i < opt.rows; ++i) {
      auto& row = world.create_object("Row" + std::to_string(i), &rank);
      auto& marker = world.create_object("Marker", &row);
      marker.set_shown(false);
      markers.push_back(&marker);
      auto& nameObject = world.create_object("Name", &row);
      // The two label types share only a base class, so each branch is cast to it to give the
      // conditional one type.
      TextGraphic* name = opt.rich_names ? static_cast<TextGraphic*>(&nameObject.add<platform::ui::RichText>())
                                         : static_cast<TextGraphic*>(&nameObject.add<platform::ui::Text>());
      name->text = "scene name";
      names.push_back(name);
      auto& flag = world.create_object("Flag", &row).add<ImageWidget>();
      flag.sprite = kSceneFlag;
      flag.color = kSceneFlagColor;
      flags.push_back(&flag);
      auto& kill = world.create_object("Kills", &row).add<platform::ui::Text>();
      kill.text = kSceneKillText;
      kills.push_back(&kill);
      // The board's three lists are filled in the same pass as the vectors above, which keeps row
      // i at index i in all of them.
      board->NameTexts.emplace_back(name);
      board->CountryList.emplace_back(&flag);
      board->killCountTexts.emplace_back(&kill);
    }
  }

  /// Calls UpSort with the kill feed's placing set to `rank`.
  void UpSort(bool victory, int rank) {
    // Without a feed there is nowhere to put the placing, and `rank` has no effect.
    if (feed) feed->RankCount = rank;
    board->UpSort(victory);
  }

  /// Runs `seconds` of frames and gives, per row, how many frames passed before its name was
  /// first shown (0 if it already was, -1 if it never was).
  std::vector<int> FramesUntilFilled(float seconds) {
    std::vector<int> filled(names.size(), -1);
    // Adding a half rounds to the nearest count, so a quotient just under a whole number doesn't
    // lose a frame: 20 seconds give 1000 frames and 0.2 seconds give 10.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    // The loop looks once more than it runs frames: before the first frame, which is how a row
    // already filled gets 0, and again after the last.
    for (int f = 0; f <= frames; ++f) {
      // Only the first sighting is kept. This relies on waiting rows showing an empty name, since
      // any other text would count as filled.
      for (std::size_t r = 0; r < names.size(); ++r)
        if (filled[r] < 0 && !names[r]->shown_text().empty()) filled[r] = f;
      if (f < frames) world.frame(kFrame);
    }
    return filled;
  }
};

bool InRoster(const std::string& name) {
  return std::find(NamesMonobehaviour::names.begin(), NamesMonobehaviour::names.end(), name) !=
         NamesMonobehaviour::names.end();
}

bool IsDrawnFlag(const std::string& sprite) {
  const std::string path = "img_netional_flag/";
  // The bare path is refused here because `all_of` is true for an empty string and `stoi` would
  // then throw.
  if (!sprite.starts_with(path) || sprite.size() == path.size()) return false;
  const std::string digits = sprite.substr(path.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int n = std::stoi(digits);
  // Accepts 0 to 245, so ".../229" passes and ".../246" does not.
  return n >= 0 && n < 246;
}

/// Row `r` shows a roster nickname and a drawn flag in opaque white.
void ExpectRandomRow(const Board& b, std::size_t r) {
  SCOPED_TRACE(testing::Message() << "row " << r);
  EXPECT_TRUE(InRoster(b.names[r]->shown_text())) << b.names[r]->shown_text();
  EXPECT_TRUE(IsDrawnFlag(b.flags[r]->sprite)) << b.flags[r]->sprite;
  EXPECT_EQ(b.flags[r]->color, Color::white());
  EXPECT_FALSE(b.markers[r]->shown_self());
}

/// Row `p` is the player's, its marker the only one shown.
void ExpectPlayerRow(const Board& b, std::size_t p, const std::string& flag) {
  // Going through all the markers, not just row p's, also catches a second marker left on.
  for (std::size_t r = 0; r < b.markers.size(); ++r)
    EXPECT_EQ(b.markers[r]->shown_self(), r == p) << "marker of row " << r;
  EXPECT_EQ(b.names[p]->shown_text(), kPlayer);
  EXPECT_EQ(b.flags[p]->sprite, flag);
  EXPECT_EQ(b.flags[p]->color, Color::white());
}

void ExpectKillCountsUntouched(const Board& b) {
  // Each kill label must still hold the "-" from the scene, since UpSort is expected to leave
  // these labels alone.
  for (const TextGraphic* k : b.kills) EXPECT_EQ(k->text, kSceneKillText);
}

}  // namespace

TEST(RankingCheck, RegistersItselfWhenCreated) {
  Board b;
  // The instance is looked up per world, so the Boards of different tests don't see each other.
  EXPECT_EQ(RankingCheck::instance.in(b.world), b.board);
}

TEST(RankingCheck, AVictoryPutsThePlayerOnTopWithTheFlagOfTheLanguageAndFillsEveryOtherRowAtOnce) {
  struct Case {
    const char* language;
    std::string flag;
    std::string headline;
  };
  const Case cases[] = {{"English", "img_netional_flag/229", "1st"},
                        {"Korean", "img_netional_flag/119", "1위"},
                        {"French", kSceneFlag, "1st"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Board b({.language = c.language});
    b.UpSort(true, 1);

    ExpectPlayerRow(b, 0, c.flag);
    for (std::size_t r = 1; r < 8; ++r) ExpectRandomRow(b, r);
    EXPECT_EQ(b.world.routine_count(), 0u) << "a victory starts no fill routine";
    EXPECT_EQ(b.title->text, c.headline);
    ExpectKillCountsUntouched(b);
    EXPECT_EQ(recorded::Details(b.world, "board", "UpSort"), (std::vector<std::string>{"victory"}));
  }
}

TEST(RankingCheck, ADefeatPlacesThePlayerByRankAndFillsTheRowsAboveFromTheNearestUpAfterPausesOfTheirOwn) {
  struct Case {
    int rank;
    std::size_t row;
    const char* headline;
  };
  // A defeated player never takes the top row, even at a placing of 1 or less.
  const Case cases[] = {{8, 7, "8th"}, {5, 4, "5th"}, {3, 2, "3rd"}, {2, 1, "2nd"}, {1, 1, "1st"}, {0, 1, "0th"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "RankCount " << c.rank);
    Board b;
    b.UpSort(false, c.rank);

    ExpectPlayerRow(b, c.row, "img_netional_flag/229");
    EXPECT_EQ(b.title->text, c.headline);
    // Rows below the player don't wait: at placing 5 the player has row 4, and rows 5 to 7 are
    // filled before any frame runs. At placing 8 there are none.
    for (std::size_t r = c.row + 1; r < 8; ++r) ExpectRandomRow(b, r);
    if (c.row == 1) {
      ExpectRandomRow(b, 0);
      // One frame passes before the count is read, which gives a routine with nothing left to wait
      // for the chance to end.
      b.world.frame(kFrame);
      EXPECT_EQ(b.world.routine_count(), 0u) << "the top row fills at once, with no pause";
      continue;
    }
    for (std::size_t r = 0; r < c.row; ++r) {
      EXPECT_EQ(b.names[r]->shown_text(), "") << "row " << r << " waits its turn empty";
      EXPECT_EQ(b.flags[r]->sprite, kSceneFlag) << "its flag is not touched before its turn";
      EXPECT_EQ(b.flags[r]->color, kSceneFlagColor);
    }

    // Twenty seconds have to outlast the longest fill, six pauses in a row for rows 6 to 1 at
    // placing 8.
    const std::vector<int> filled = b.FramesUntilFilled(20.0f);
    int previous = 0;
    std::vector<int> pauses;
    // Follows the fill upwards from the row above the player. It stops at row 1 because row 0 has
    // no pause of its own, which also keeps the unsigned index from wrapping below zero.
    for (std::size_t r = c.row - 1; r >= 1; --r) {
      SCOPED_TRACE(testing::Message() << "row " << r);
      // The difference from the row before gives this row's own pause: frames 40 and 95 would mean
      // pauses of 40 and 55. A row that was never filled has -1 and so gives a negative pause.
      const int pause = filled[r] - previous;
      EXPECT_GE(pause * kFrame, RankingCheck::kFillPauseMin - 1e-4f);
      // A wait can end only on a frame, so it may overrun the longest pause by up to one frame;
      // the small term absorbs float rounding.
      EXPECT_LE(pause * kFrame, RankingCheck::kFillPauseMax + kFrame + 1e-4f);
      pauses.push_back(pause);
      previous = filled[r];
      ExpectRandomRow(b, r);
    }
    EXPECT_EQ(filled[0], filled[1]) << "the top row fills in the same step as the second";
    ExpectRandomRow(b, 0);
    // Placing 5 gives three pauses and placing 8 gives six. Placing 3 gives a single one, which
    // always equals itself, so it is left out.
    if (pauses.size() > 2) {
      EXPECT_NE(std::count(pauses.begin(), pauses.end(), pauses[0]), static_cast<long>(pauses.size()))
          << "each row draws a pause of its own";
    }
    EXPECT_EQ(b.names[c.row]->shown_text(), kPlayer) << "the fill leaves the player's row alone";
    EXPECT_EQ(b.world.routine_count(), 0u) << "the routine ends once row 0 is filled";
    ExpectKillCountsUntouched(b);
  }
}

TEST(RankingCheck, TheHeadlineEndsInStNdRdForOneTwoThreeAndThForEveryOtherNumber) {
  struct Case {
    int rank;
    const char* text;
  };
  // The ending depends on the whole number, not its last digit, so 21 gives "21th" and 22 gives
  // "22th". Zero and negative numbers take "th" as well.
  const Case cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {8, "8th"}, {11, "11th"},
                        {12, "12th"}, {13, "13th"}, {21, "21th"}, {22, "22th"}, {0, "0th"}, {-1, "-1th"}};
  for (const Case& c : cases) EXPECT_EQ(RankingCheck::PlacingText(c.rank), c.text) << c.rank;
}

TEST(RankingCheck, TheFillStopsWhenTheBoardIsHiddenOrTheSceneIsLeft) {
  for (bool leave_scene : {false, true}) {
    SCOPED_TRACE(leave_scene ? "scene left" : "board hidden");
    Board b;
    b.UpSort(false, 8);
    // Ten frames bring the fill into its first pause, and the check below makes sure it is still
    // running when it is interrupted.
    b.FramesUntilFilled(0.2f);
    ASSERT_EQ(b.world.routine_count(), 1u);
    if (leave_scene) {
      b.world.load_scene("Other");
      // The frames are run directly because FramesUntilFilled reads the name labels, and those
      // belonged to the scene just left.
      for (int i = 0; i < 1000; ++i) b.world.frame(kFrame);
      EXPECT_EQ(b.world.routine_count(), 0u);
      EXPECT_EQ(RankingCheck::instance.in(b.world), nullptr);
      continue;
    }
    // Hiding and showing again with no frame between shows that hiding alone ends the fill and
    // that showing doesn't resume it.
    b.board->object().set_shown(false);
    b.board->object().set_shown(true);
    const std::vector<int> filled = b.FramesUntilFilled(20.0f);
    // Row 7 is the player's and already has a name, so only rows 0 to 6 are checked.
    for (std::size_t r = 0; r < 7; ++r) EXPECT_EQ(filled[r], -1) << "row " << r << " is never filled";
    EXPECT_EQ(b.world.routine_count(), 0u);
  }
}

TEST(RankingCheck, ANameWithMarkupIsShownAsTypedOnEitherKindOfLabel) {
  const std::string typed = "<color=#ff0000>Me</color>";
  for (bool rich : {false, true}) {
    SCOPED_TRACE(rich ? "RichText" : "Text");
    Board b({.rich_names = rich});
    // Set after the Board is built, since its constructor gives the player another name, and
    // before UpSort puts the name on the board.
    GameManager::instance.in(b.world)->PlayerName = typed;
    b.UpSort(true, 1);
    EXPECT_EQ(b.names[0]->shown_text(), typed);
    // A colour tag that was obeyed would give a red span; here each span must keep the label's own
    // colour.
    for (const auto& span : b.names[0]->spans()) EXPECT_EQ(span.color, b.names[0]->color) << "no colour from the name";
  }
}

TEST(RankingCheck, ABoardShorterThanThePlacingFillsOnlyTheRowsItHasAndPausesOnlyForThem) {
  Board b({.rows = 3});
  // Placing 8 asks for row 7, which three rows don't have, so no row shows the player and all
  // three wait to be filled.
  b.UpSort(false, 8);
  for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(b.names[r]->shown_text(), "") << "row " << r;
  EXPECT_EQ(b.title->text, "8th");

  const std::vector<int> filled = b.FramesUntilFilled(10.0f);
  // Row 2 is the first to fill, after exactly one pause counted from UpSort; waiting for the
  // absent rows would push it past the upper limit.
  EXPECT_GE(filled[2] * kFrame, RankingCheck::kFillPauseMin - 1e-4f);
  EXPECT_LE(filled[2] * kFrame, RankingCheck::kFillPauseMax + kFrame + 1e-4f) << "no pauses for rows 6 to 3";
  // Row 1 waits for a further pause, and row 0 again comes in the same step.
  EXPECT_GT(filled[1], filled[2]);
  EXPECT_EQ(filled[0], filled[1]);
  for (std::size_t r = 0; r < 3; ++r) ExpectRandomRow(b, r);
}

TEST(RankingCheck, WithoutAKillFeedThereIsNoPlacingAndTheBoardStaysAsItIs) {
  Board b({.feed = false});
  b.UpSort(false, 0);
  EXPECT_EQ(recorded::Count(b.world, "board", "UpSort"), 1);
  EXPECT_EQ(b.title->text, "scene title");
  for (std::size_t r = 0; r < 8; ++r) EXPECT_EQ(b.names[r]->text, "scene name") << "row " << r;
  EXPECT_EQ(b.world.routine_count(), 0u);
}
