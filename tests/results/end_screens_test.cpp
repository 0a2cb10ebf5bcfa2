/*
 * Plays out the end of a battle on three screens: the victory panel with its random reward and
 * growing images, the defeat panel with its dropping parts and placing, and the countdown that
 * gives way to the ranking board. Small fixtures build a world with the panel hidden, and showing
 * it is what starts its work, so tests set kills, seeds or combatants first. Time then advances in
 * fixed 0.02 s frames, which lets expectations be written as frame numbers. Labels written on
 * showing can be read at once, while tweens, routines and removals need frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "results/enemy_counting.h"
#include "results/failed_panel.h"
#include "results/go_back_script.h"
#include "results/kill_the_enemy.h"
#include "results/win_panel_animation.h"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kFrame = 0.02f;

/// A world with the interface service (which runs the tweens), the profile and the kill feed.
struct EndWorld {
  platform::World world;
  GameManager* profile = nullptr;
  KilltheEnemy* feed = nullptr;

  EndWorld() {
    // Added before any object so that the panels find the service when they are shown. Metrics
    // mode lays text out by its measurements.
    world.add_system<platform::ui::UiSystem>(world,
                                             platform::ui::UiSystem::Options{platform::ui::TextEngine::Mode::Metrics});
    profile = &world.create_object("GameManager").add<GameManager>();
    feed = &world.create_object("KilltheEnemy").add<KilltheEnemy>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
};

/// A hidden victory panel with its two labels and `count` images at scale `first_scale`.
struct WinPanel : EndWorld {
  GameObject* panel = nullptr;
  WinPanelAnimation* animation = nullptr;
  platform::ui::RichText* skull = nullptr;
  platform::ui::RichText* money = nullptr;
  std::vector<GameObject*> images;

  WinPanel(int count, float first_scale) {
    panel = &world.create_object("WinPanel");
    // Hidden before the component is added, so that the test's own set_shown(true) is a real
    // change from hidden to shown. On a panel that is already shown that call starts nothing.
    panel->set_shown(false);
    animation = &panel->add<WinPanelAnimation>();
    skull = &world.create_object("Skull", panel).add<platform::ui::RichText>();
    money = &world.create_object("Money", panel).add<platform::ui::RichText>();
    animation->skullText = skull;
    animation->GetMoneyText = money;
    for (int i = 0; i < count; ++i) {
      auto& image = world.create_object("Image" + std::to_string(i), panel);
      image.transform().set_local_scale({first_scale, first_scale, first_scale});
      // The animation takes the images in this order and grows them one at a time, so the index in
      // the list decides when an image's turn comes.
      animation->images.emplace_back(&image.transform());
      images.push_back(&image);
    }
    // The frame time the first step reads is the last frame's.
    Frames(1);
  }
  /// Hides and shows the panel again, as a fresh victory would.
  void Reshow() {
    // Hiding comes first because showing a panel that is already shown draws no reward. The pair
    // gives one new draw per call.
    panel->set_shown(false);
    panel->set_shown(true);
  }
};

/// Three tagged combatants and more, the counter that takes them, and the hidden defeat panel
/// with its three parts starting at (10, 900), part 1 with its label.
struct DefeatPanel : EndWorld {
  std::vector<GameObject*> combatants;
  EnemyCounting* counting = nullptr;
  GameObject* panel = nullptr;
  FailedPanel* failed = nullptr;
  std::vector<platform::ui::RectTransform*> parts;
  platform::ui::Text* placing = nullptr;

  explicit DefeatPanel(int count) {
    for (int i = 0; i < count; ++i) {
      auto& c = world.create_object(i == 0 ? "Player" : "Bot" + std::to_string(i));
      // Bots carry the tag "Player" as well, so the counter takes them along with the real player
      // and the placing includes everyone.
      c.set_tag("Player");
      combatants.push_back(&c);
    }
    counting = &world.create_object("EnemyCounting").add<EnemyCounting>();
    panel = &world.create_object("DeathPanel");
    panel->set_shown(false);
    failed = &panel->add<FailedPanel>();
    // The defeat panel reads the placing from this counter's list when it is shown, so the counter
    // must have filled its list by then.
    failed->enemyCounting = counting;
    for (int i = 0; i < 3; ++i) {
      auto& part = world.create_object("Part" + std::to_string(i), panel);
      auto& rect = part.add<platform::ui::RectTransform>();
      rect.anchored_position = {10, 900};
      parts.push_back(&rect);
      // The position in this list decides a part's delay and resting height, and the entry at
      // index 1 also carries the placing label.
      failed->rtPanel.emplace_back(&rect);
    }
    placing = &parts[1]->object().add<platform::ui::Text>();
    Frames(1);  // the counter takes every combatant
  }
};

/// A hidden countdown panel with its label and its button, and the hidden ranking board.
struct Countdown : EndWorld {
  GameObject* rank = nullptr;
  GameObject* panel = nullptr;
  GoBackScript* script = nullptr;
  platform::ui::Text* label = nullptr;
  platform::ui::Button* no_thanks = nullptr;

  Countdown() {
    rank = &world.create_object("Rank");
    rank->set_shown(false);
    panel = &world.create_object("GoBack");
    panel->set_shown(false);
    script = &panel->add<GoBackScript>();
    label = &world.create_object("Timer", panel).add<platform::ui::Text>();
    script->timerTxT = label;
    script->Rank = rank;
    auto& button = world.create_object("NoThanks", panel);
    no_thanks = &button.add<platform::ui::Button>();
    // Bound by method name, so a press goes through the script's own method and not through a
    // shortcut of the test.
    no_thanks->bind_click(*script, "NoThanks");
  }
};

}  // namespace

// --- the victory panel ---------------------------------------------------------------------------

TEST(WinPanelAnimation, TheRewardIsTheKillsTimesAWholeNumberFromFiveToFourteenOverManySeeds) {
  struct Case {
    int kills;
    int lowest, highest;  // the reward's bounds
  };
  // The bounds are the kills times 5 and times 14, so 3 kills give 15 to 42. With no kills both
  // bounds are 0 whatever factor is drawn.
  const Case cases[] = {{0, 0, 0}, {1, 5, 14}, {3, 15, 42}, {7, 35, 98}};
  for (const Case& c : cases) {
    // No images, so repeated showings leave no growing images behind and only the reward and the
    // labels matter.
    WinPanel w(0, 0);
    w.feed->KillCount = c.kills;
    std::set<int> factors;
    for (int seed = 1; seed <= 400; ++seed) {
      // Reseeding must come before the showing, since the factor is drawn while the panel is being
      // shown. A seed then gives the same reward on every run, and a failure names the seed that
      // caused it.
      w.world.random().reseed(static_cast<std::uint64_t>(seed));
      w.Reshow();
      const int reward = w.animation->GetMoneyCounting;
      ASSERT_GE(reward, c.lowest) << c.kills << " kills, seed " << seed;
      ASSERT_LE(reward, c.highest) << c.kills << " kills, seed " << seed;
      EXPECT_EQ(w.money->text, std::to_string(reward));
      EXPECT_EQ(w.skull->text, "x " + std::to_string(c.kills));
      // Dividing the reward by the kills gives back the factor, which is impossible for zero
      // kills. A remainder would mean the reward isn't a whole multiple.
      if (c.kills > 0) {
        ASSERT_EQ(reward % c.kills, 0) << c.kills << " kills, seed " << seed;
        factors.insert(reward / c.kills);
      }
    }
    if (c.kills > 0) {
      // Every whole number from 5 to 14 turns up, and 15 never does.
      EXPECT_EQ(factors, (std::set<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14})) << c.kills << " kills";
    }
  }
}

TEST(WinPanelAnimation, AVictoryWithNoKillsShowsARewardOfZeroAndXZero) {
  WinPanel w(2, 0);
  w.panel->set_shown(true);
  EXPECT_EQ(w.animation->GetMoneyCounting, 0);
  EXPECT_EQ(w.money->text, "0");
  EXPECT_EQ(w.skull->text, "x 0");
}

TEST(WinPanelAnimation, ShowingAnAlreadyShownPanelDrawsNoNewRewardAndStartsNothing) {
  WinPanel w(2, 0);
  w.feed->KillCount = 5;
  w.panel->set_shown(true);
  const int reward = w.animation->GetMoneyCounting;
  // Taken after the first showing, so the routine that grows the images is part of the baseline
  // and any further one would raise the count.
  const std::size_t routines = w.world.routine_count();
  for (int i = 0; i < 50; ++i) {
    w.panel->set_shown(true);
    w.feed->KillCount = 6;  // a redraw would change the reward or the skull label
  }
  EXPECT_EQ(w.world.routine_count(), routines);
  EXPECT_EQ(w.animation->GetMoneyCounting, reward);
  // The label settles what the reward alone can't: 5 kills times 6 and 6 kills times 5 both give
  // 30, but a redraw would write "x 6" here.
  EXPECT_EQ(w.skull->text, "x 5");
}

TEST(WinPanelAnimation, TheImagesPopInOneAfterAnotherEachOverThreeTenthsOfASecond) {
  // The images start at the scale the scene gives them, here a quarter, and keep it until their
  // turn. The first step runs as the panel shows, so image 0 is a fifteenth grown at once; each
  // later frame adds 0.02 s. Fifteen 0.02 s frames add up to just under 0.3 s in floats, so an
  // image reaches full size on its fifteenth step (0.9999999) and is set to exactly 1 on the
  // sixteenth, and the next image starts in the frame after that.
  WinPanel w(3, 0.25f);
  // Growth runs from zero and not from the scene's scale: after k steps an image is at k / 15.
  // Image 0 therefore drops from 0.25 to about 0.067 as the panel shows, while the others stay at
  // 0.25.
  const float q = 0.25f, f = 1.0f / 15;
  struct Row {
    int frames;  // after the panel was shown
    float scale[3];
  };
  // Image 0 takes its steps on frames 0 to 15, image 1 starts on frame 16 and image 2 on frame 32.
  // On frame 40 image 2 has made nine steps, hence 9 * f, and it reaches full size on frame 46.
  const Row rows[] = {
      {0, {1 * f, q, q}},   {1, {2 * f, q, q}},  {7, {8 * f, q, q}},   {14, {1, q, q}},
      {15, {1, q, q}},      {16, {1, 1 * f, q}}, {17, {1, 2 * f, q}},  {30, {1, 1, q}},
      {31, {1, 1, q}},      {32, {1, 1, 1 * f}}, {40, {1, 1, 9 * f}},  {46, {1, 1, 1}},
      {60, {1, 1, 1}},
  };
  // Counted before the panel is shown, unlike in a test of repeated showings, so equality at the
  // end means that the routine is gone.
  const std::size_t routines = w.world.routine_count();
  w.panel->set_shown(true);
  int done = 0;
  for (const Row& row : rows) {
    // Rows count frames from the showing, so only the difference from the previous row is run. The
    // rows must stay in rising order.
    w.Frames(row.frames - done);
    done = row.frames;
    for (int i = 0; i < 3; ++i) {
      const Vec3 s = w.images[static_cast<std::size_t>(i)]->transform().local_scale();
      EXPECT_NEAR(s.x, row.scale[i], 1e-5f) << "image " << i << " after " << row.frames << " frames";
      EXPECT_EQ(s.x, s.y);
      EXPECT_EQ(s.x, s.z);
    }
  }
  EXPECT_EQ(w.world.routine_count(), routines) << "the routine has ended";
  // An exact comparison, because the final step writes 1 itself and doesn't leave the rounded sum
  // of the growth.
  for (GameObject* image : w.images) EXPECT_EQ(image->transform().local_scale().x, 1.0f);
}

TEST(WinPanelAnimation, APanelWithoutImagesWritesItsLabelsAndEndsAtOnce) {
  WinPanel w(0, 0);
  w.feed->KillCount = 2;
  const std::size_t routines = w.world.routine_count();
  w.panel->set_shown(true);
  EXPECT_EQ(w.skull->text, "x 2");
  // The reward is random here, so the label is compared with the value the component stored and
  // not with a fixed number.
  EXPECT_EQ(w.money->text, std::to_string(w.animation->GetMoneyCounting));
  // A finished routine is swept at the next frame's routine phase, with nothing left to wait for.
  w.Frames(1);
  EXPECT_EQ(w.world.routine_count(), routines);
}

// --- the defeat panel ----------------------------------------------------------------------------

TEST(FailedPanel, TheThreePartsBounceToTheirHeightsEachAfterItsOwnDelay) {
  DefeatPanel d(4);
  struct Case {
    int part;
    float height;
    int last_still, first_moving, settled;  // frames after the panel was shown
  };
  // Delays of 0.3, 0.5 and 0.8 s, each tween 1 s long, at 0.02 s a frame.
  const Case cases[] = {{0, 474, 14, 16, 66}, {1, 35, 24, 26, 76}, {2, -527, 39, 41, 91}};
  d.panel->set_shown(true);
  // Positions are recorded for the whole run first, because the three parts move in overlapping
  // spans and are checked one by one afterwards.
  std::vector<std::vector<Vec2>> seen(3);
  for (int frame = 1; frame <= 100; ++frame) {
    d.Frames(1);
    for (int i = 0; i < 3; ++i) seen[static_cast<std::size_t>(i)].push_back(d.parts[static_cast<std::size_t>(i)]->anchored_position);
  }
  for (const Case& c : cases) {
    const auto& track = seen[static_cast<std::size_t>(c.part)];
    // Frames count from 1 and the track from 0, so frame 14 is entry 13.
    const auto at = [&track](int frame) { return track[static_cast<std::size_t>(frame - 1)]; };
    EXPECT_EQ(at(c.last_still).y, 900) << "part " << c.part << " waits for its delay";
    EXPECT_NE(at(c.first_moving).y, 900) << "part " << c.part << " has started";
    EXPECT_EQ(at(c.settled).y, c.height) << "part " << c.part << " settles exactly";
    EXPECT_EQ(at(100).y, c.height) << "part " << c.part;
    bool overshot = false;
    for (const Vec2& p : track) {
      EXPECT_EQ(p.x, 10) << "part " << c.part << ": only y moves";
      // Passing the height means going beyond it as seen from the start at 900. Part 0 falls
      // towards 474, so a y below 474 at some frame proves the bounce.
      if ((c.height < 900 && p.y < c.height) || (c.height > 900 && p.y > c.height)) overshot = true;
    }
    EXPECT_TRUE(overshot) << "part " << c.part << " bounces past its height before settling";
  }
}

TEST(FailedPanel, ThePlacingIsTheNumberOfCombatantsStillInTheCountersListWithItsSuffix) {
  struct Case {
    int combatants;
    const char* text;
  };
  // The number includes the player: with four combatants still listed the defeated player is 4th.
  // An empty list gives a bare "0".
  const Case cases[] = {{8, "8th"}, {4, "4th"}, {3, "3rd"}, {2, "2nd"}, {1, "1st"}, {0, "0"}};
  for (const Case& c : cases) {
    DefeatPanel d(c.combatants);
    // The defeat shows the panel and then destroys every combatant in the same frame.
    d.panel->set_shown(true);
    for (GameObject* combatant : d.combatants) d.world.destroy(combatant);
    EXPECT_EQ(d.placing->text, c.text) << c.combatants << " combatants";
  }
}

TEST(FailedPanel, TheSuffixFollowsTheNumberAndNothingFollowsZeroOrLess) {
  struct Case {
    int placing;
    const char* text;
  };
  // The numbers 1, 2 and 3 have their own endings, while 11 and 12 take "th" like 4 and 8. Zero
  // and negative numbers are written without an ending.
  const Case cases[] = {{-3, "-3"}, {0, "0"}, {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"},
                        {8, "8th"}, {11, "11th"}, {12, "12th"}, {21, "21th"}};
  for (const Case& c : cases) EXPECT_EQ(FailedPanel::PlacingText(c.placing), c.text) << c.placing;
}

TEST(FailedPanel, ACombatantGoneInAnEarlierFrameIsNotCountedThoughTheCounterHasNotLetItGoYet) {
  DefeatPanel d(4);
  d.world.destroy(d.combatants[3]);
  d.Frames(1);  // removed at the end of this frame, after the counter's step
  // The list still has four entries, but one refers to an object that is gone. The placing counts
  // the entries that still lead to a combatant, so it reads 3 and not the list's size.
  ASSERT_EQ(d.counting->Enemys.size(), 4u);
  d.panel->set_shown(true);
  EXPECT_EQ(d.placing->text, "3rd");
}

TEST(FailedPanel, AListThatHasAlreadyEmptiedGivesTheBareZero) {
  DefeatPanel d(4);
  for (GameObject* combatant : d.combatants) d.world.destroy(combatant);
  // The first frame removes the objects at its end, and the counter's step in the second drops
  // their entries. After one frame the list would still have four.
  d.Frames(2);
  ASSERT_TRUE(d.counting->Enemys.empty());
  d.panel->set_shown(true);
  EXPECT_EQ(d.placing->text, "0");
}

TEST(FailedPanel, ShowingThePanelAgainStartsThreeNewTweensAndRewritesThePlacing) {
  DefeatPanel d(5);
  auto* ui = d.world.system<platform::ui::UiSystem>();
  d.panel->set_shown(true);
  EXPECT_EQ(ui->tween_count(), 3u);
  EXPECT_EQ(d.placing->text, "5th");
  // A hundred frames are 2 s, longer than the slowest part's 0.8 s delay plus 1 s of movement, so
  // no tween remains from the first showing.
  d.Frames(100);
  EXPECT_EQ(ui->tween_count(), 0u);
  d.panel->set_shown(false);
  d.world.destroy(d.combatants[4]);
  d.world.destroy(d.combatants[3]);
  d.Frames(2);
  // Puts the part back at its starting height, since it already rests at -527 and the last check
  // would pass even if the second showing moved nothing.
  d.parts[2]->anchored_position.y = 900;
  d.panel->set_shown(true);
  EXPECT_EQ(ui->tween_count(), 3u);
  EXPECT_EQ(d.placing->text, "3rd");
  d.Frames(100);
  EXPECT_EQ(d.parts[2]->anchored_position.y, -527);
}

// The panel goes by how many entries its list holds: one tween for each part present, and the
// placing only when the second part exists, because the label is looked up there. With one part or
// none the text stays empty.
TEST(FailedPanel, APanelWithFewerThanThreePartsDropsThoseItHasAndSkipsTheRest) {
  struct Case {
    std::size_t parts;
    std::size_t tweens;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}};
  for (const Case& c : cases) {
    DefeatPanel d(4);
    // Shortens the panel's list only. The part objects live on, so the label can still be read
    // through the fixture and shows whether it was written.
    d.failed->rtPanel.resize(c.parts);
    d.panel->set_shown(true);
    EXPECT_EQ(d.world.system<platform::ui::UiSystem>()->tween_count(), c.tweens) << c.parts << " parts";
    EXPECT_EQ(d.placing->text, c.parts >= 2 ? "4th" : "") << c.parts << " parts";
  }
}

TEST(FailedPanel, RetryAlwaysLoadsTheMenuAndLeavesDieCheckFalse) {
  struct Case {
    bool die_check;
    const char* from;
  };
  // Covers the flag set and not set, and a battle scene with another name, which shows that the
  // target is "Main" whatever scene is current.
  const Case cases[] = {{true, "SampleScene"}, {false, "SampleScene"}, {true, "Other"}};
  for (const Case& c : cases) {
    // Builds its own world instead of using the defeat fixture, because the scenes must be
    // registered and the panel has to belong to a scene that can be left.
    platform::World world;
    world.add_system<platform::ui::UiSystem>(world,
                                             platform::ui::UiSystem::Options{platform::ui::TextEngine::Mode::Metrics});
    world.register_scene("Main", [](platform::World& w) { w.create_object("Menu"); });
    const auto battle = [](platform::World& w) {
      auto& profile = w.create_object("GameManager");
      profile.add<GameManager>();
      auto& panel = w.create_object("DeathPanel");
      auto& failed = panel.add<FailedPanel>();
      w.create_object("Retry", &panel).add<platform::ui::Button>().bind_click(failed, "RetryButton");
    };
    world.register_scene("SampleScene", battle);
    world.register_scene("Other", battle);
    ASSERT_TRUE(world.load_scene(c.from));
    world.frame(kFrame);
    GameManager::instance.in(world)->DieCheck = c.die_check;
    auto* retry = world.find("Retry")->get<platform::ui::Button>();
    // Pressing between frames lets the scene change be complete when this call returns, so the
    // name can be checked without another frame. The button belongs to the scene being left, so
    // its pointer isn't used afterwards.
    world.run_between_frames([retry] { ASSERT_TRUE(retry->press()); });
    EXPECT_EQ(world.scene_name(), "Main") << "from " << c.from;
    EXPECT_NE(world.find("Menu"), nullptr);
    ASSERT_NE(GameManager::instance.in(world), nullptr) << "the profile outlives the battle";
    // The profile is looked up again through its instance after the load, and its flag must be
    // false even where it was set to true before the press.
    EXPECT_FALSE(GameManager::instance.in(world)->DieCheck);
  }
}

// --- the countdown -------------------------------------------------------------------------------

TEST(GoBackScript, TheLabelRoundsTheTimeLeftToTheNearestWholeNumberWithAHalfAwayFromZero) {
  struct Case {
    float seconds;
    const char* text;
  };
  // The values from nextafter are the closest floats below a half. They catch rounding done by
  // adding 0.5 and truncating: the float just under 0.5 plus 0.5 rounds up to 1 and would print
  // "1" instead of "0". Small negative values and negative zero must print "0" without a minus
  // sign, while -0.5 goes away from zero to "-1". NaN prints "0".
  const Case cases[] = {
      {3.0f, "3"},
      {2.5f, "3"},
      {std::nextafter(2.5f, 0.0f), "2"},
      {2.0f, "2"},
      {1.5f, "2"},
      {std::nextafter(1.5f, 0.0f), "1"},
      {1.0f, "1"},
      {0.5f, "1"},
      {std::nextafter(0.5f, 0.0f), "0"},
      {0.02f, "0"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {-0.02f, "0"},
      {std::nextafter(-0.5f, 0.0f), "0"},
      {-0.5f, "-1"},
      {NAN, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(GoBackScript::TimeText(c.seconds), c.text) << c.seconds;
}

TEST(GoBackScript, CountsThreeSecondsDownWhileShownAndThenOpensTheBoardAndHidesItself) {
  Countdown c;
  // Ten frames with the panel hidden must leave the time at its starting 3 s.
  c.Frames(10);
  EXPECT_EQ(c.script->time, 3.0f) << "it counts only while shown";
  c.panel->set_shown(true);
  struct Row {
    int frames;  // after the countdown was shown
    const char* text;
    bool counting;
  };
  // The label steps at 2.5, 1.5 and 0.5 s left: frames 25, 75 and 125; the time is up at 150.
  const Row rows[] = {{1, "3", true},    {24, "3", true},   {26, "2", true},  {74, "2", true},
                      {76, "1", true},   {124, "1", true},  {126, "0", true}, {149, "0", true},
                      {151, "0", false}, {200, "0", false}};
  int done = 0;
  for (const Row& r : rows) {
    c.Frames(r.frames - done);
    done = r.frames;
    EXPECT_EQ(c.label->text, r.text) << "after " << r.frames << " frames";
    EXPECT_EQ(c.panel->shown_self(), r.counting) << "after " << r.frames << " frames";
    // The board is hidden exactly while the countdown runs, so the two are never both shown or
    // both hidden at a checked frame.
    EXPECT_EQ(c.rank->shown_self(), !r.counting) << "after " << r.frames << " frames";
  }
  EXPECT_LE(c.script->time, 0.0f);
  // The last counted step can carry the time below zero by up to one frame. The extra half frame
  // leaves room for rounding, while a second step past the end would break the bound.
  EXPECT_GT(c.script->time, -kFrame * 1.5f) << "it stopped counting when it hid itself";
}

TEST(GoBackScript, ATapOnNoThanksBeforeTheTimeIsUpOpensTheBoardAtOnceAndHidesTheCountdown) {
  Countdown c;
  c.panel->set_shown(true);
  // Fifty frames use up 1 s, so 2 s remain and the tap comes well before the board would open by
  // itself.
  c.Frames(50);
  ASSERT_EQ(c.label->text, "2");
  ASSERT_FALSE(c.rank->shown_self());
  c.world.run_between_frames([&c] { ASSERT_TRUE(c.no_thanks->press()); });
  EXPECT_TRUE(c.rank->shown_self());
  EXPECT_FALSE(c.panel->shown_self());
  const float left = c.script->time;
  // These 200 frames are 4 s, more than was left, so a countdown still running behind the hidden
  // panel would change the stored time.
  c.Frames(200);
  EXPECT_EQ(c.script->time, left) << "hidden, it no longer counts";
  EXPECT_TRUE(c.rank->shown_self());
}

TEST(GoBackScript, OnceRunOutShowingItAgainOpensTheBoardOnTheNextFrame) {
  Countdown c;
  c.panel->set_shown(true);
  c.Frames(160);
  ASSERT_FALSE(c.panel->shown_self());
  // The first run has opened the board already. Hiding it here makes the last check depend on the
  // second showing.
  c.rank->set_shown(false);
  // Showing the panel doesn't refill the time, which is still at or below zero, so its first step
  // finds the countdown over.
  c.panel->set_shown(true);
  c.Frames(1);
  EXPECT_FALSE(c.panel->shown_self());
  EXPECT_TRUE(c.rank->shown_self());
}
