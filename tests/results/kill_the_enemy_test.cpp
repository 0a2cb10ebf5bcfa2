#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/ui/text.h"
#include "results/kill_the_enemy.h"

using platform::Color;
using platform::GameObject;
using platform::ui::RichText;

namespace {

// Length in seconds of the single frame each world here is run for before it is used.
constexpr float kFrame = 0.02f;

/// A feed with its animator, the kill panel and the defeat panel, each with a headline and a name.
struct Feed {
  platform::World world;
  KilltheEnemy* feed = nullptr;
  platform::render::Animator* animator = nullptr;
  GameObject* kill_panel = nullptr;
  GameObject* defeat_panel = nullptr;
  RichText* kill_headline = nullptr;
  RichText* kill_name = nullptr;
  RichText* defeat_headline = nullptr;
  RichText* defeat_name = nullptr;

  // Adds the animator to the feed's own object and assigns both panels before the one frame runs,
  // so anything the components do in their first frame finds them in place. The pointers kept here
  // refer to objects of `world`, so they are good only as long as this Feed lives.
  Feed() {
    auto& o = world.create_object("KilltheEnemy");
    animator = &o.add<platform::render::Animator>();
    feed = &o.add<KilltheEnemy>();
    kill_panel = &Panel("KillPanel", kill_headline, kill_name);
    defeat_panel = &Panel("DefeatPanel", defeat_headline, defeat_name);
    feed->KillPanel = &kill_panel->transform();
    feed->DefeatPanel = &defeat_panel->transform();
    world.frame(kFrame);
  }

  // Takes the two label pointers by reference so that one call can fill in the Feed's own fields.
  // The headline is created as the first child and the name as the second.
  GameObject& Panel(const char* name, RichText*& headline, RichText*& label) {
    auto& panel = world.create_object(name);
    headline = &world.create_object("Headline", &panel).add<RichText>();
    label = &world.create_object("Name", &panel).add<RichText>();
    // Not white, so that a test sees the feed set it.
    label->color = Color{0, 0, 0, 0.5f};
    return panel;
  }
};

bool AllSpansWhite(const RichText& label) {
  const auto spans = label.spans();
  // A label with no spans fails, otherwise an empty name would pass as all white without a single
  // colour being compared.
  if (spans.empty()) return false;
  for (const auto& s : spans)
    if (!(s.color == Color::white())) return false;
  return true;
}

}  // namespace

TEST(KilltheEnemy, APlayersKillAfterABotOnBotKillHidesTheDefeatPanelReplacesTheTextsAndCountsOnce) {
  Feed f;
  // The bot's kill comes first only to get the defeat panel shown; without that, the later check
  // that it is hidden would prove nothing.
  f.feed->DeathEnemyPanel("Mango", Color{0, 0, 1, 1});
  ASSERT_TRUE(f.defeat_panel->shown_self());
  // Text put in by hand shows that the announcement replaces the labels' text instead of adding to
  // it.
  f.kill_headline->text = "stale";
  f.kill_name->text = "stale";

  f.feed->KilltheEnemyPanel("Kiwi", Color{1, 0, 0, 1});

  EXPECT_FALSE(f.defeat_panel->shown_self());
  EXPECT_TRUE(f.kill_panel->shown_self()) << "the feed never shows or hides the kill panel itself";
  // `text` keeps the markup while `shown_text` drops the tags, so the two checks together show
  // that the label obeys the headline's colour tag. The tag #ff0000 gives the span colour {1, 0,
  // 0, 1}.
  EXPECT_EQ(f.kill_headline->text, "<color=#ff0000>You Killed</color>");
  EXPECT_EQ(f.kill_headline->shown_text(), "You Killed");
  ASSERT_FALSE(f.kill_headline->spans().empty());
  EXPECT_EQ(f.kill_headline->spans()[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(f.kill_name->shown_text(), "Kiwi");
  EXPECT_EQ(f.feed->KillCount, 1);
  EXPECT_EQ(f.feed->RankCount, 8) << "the placing is lowered by the dying bot, not by the feed";
}

TEST(KilltheEnemy, ABotOnBotKillShowsTheDefeatPanelAndLeavesKillCountAlone) {
  Feed f;
  // One kill by the player brings KillCount to 1, and the two bot kills after it must leave it
  // there. The second of them also shows that the latest name wins: Plum, not Mango.
  f.feed->KilltheEnemyPanel("Kiwi", Color::white());
  f.feed->DeathEnemyPanel("Mango", Color::white());
  f.feed->DeathEnemyPanel("Plum", Color::white());

  EXPECT_EQ(f.feed->KillCount, 1);
  EXPECT_TRUE(f.defeat_panel->shown_self());
  EXPECT_EQ(f.defeat_headline->text, "<color=#ff0000>Defeated !</color>");
  EXPECT_EQ(f.defeat_headline->shown_text(), "Defeated !");
  EXPECT_EQ(f.defeat_name->shown_text(), "Plum");
  EXPECT_EQ(f.kill_name->shown_text(), "Kiwi") << "a bot-on-bot kill leaves the kill panel as it was";
}

TEST(KilltheEnemy, WhateverColourIsPassedTheNameIsShownInOpaqueWhite) {
  // The list includes alphas of 0 and 0.25, so a feed that ignored the colour but passed the alpha
  // on would fail as well.
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 0.25f}, {0, 0, 0, 0}, {0.2f, 0.4f, 0.6f, 1}};
  for (const Color& c : colours) {
    for (bool by_player : {true, false}) {
      SCOPED_TRACE(testing::Message() << "colour " << c.r << "," << c.g << "," << c.b << "," << c.a
                                      << (by_player ? " by the player" : " by a bot"));
      // A new Feed for each of the eight combinations starts its name labels in half-transparent
      // black, so white can't be left over from the pass before.
      Feed f;
      if (by_player) f.feed->KilltheEnemyPanel("Kiwi", c);
      else f.feed->DeathEnemyPanel("Kiwi", c);
      RichText* name = by_player ? f.kill_name : f.defeat_name;
      EXPECT_EQ(name->color, Color::white());
      EXPECT_TRUE(AllSpansWhite(*name));
    }
  }
}

TEST(KilltheEnemy, WritesTheHeadlinesAndNameColourThatTheSceneGaveIt) {
  Feed f;
  f.feed->KillHeadline = "<color=#00ff00>Splat!</color>";
  f.feed->DefeatHeadline = "Out";
  f.feed->NameColor = Color{1, 1, 0, 1};
  f.feed->KilltheEnemyPanel("Kiwi", Color::white());
  f.feed->DeathEnemyPanel("Plum", Color::white());
  EXPECT_EQ(f.kill_headline->shown_text(), "Splat!");
  ASSERT_FALSE(f.kill_headline->spans().empty());
  EXPECT_EQ(f.kill_headline->spans()[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(f.defeat_headline->shown_text(), "Out");
  EXPECT_EQ(f.kill_name->color, (Color{1, 1, 0, 1}));
  EXPECT_EQ(f.defeat_name->color, (Color{1, 1, 0, 1}));
  EXPECT_EQ(f.feed->KillCount, 1);
}

TEST(KilltheEnemy, ANicknameWithMarkupIsShownLiterally) {
  // The nickname is itself well-formed markup: if the label obeyed it, the shown text would be
  // just "x", in green.
  const std::string nickname = "<color=#00ff00>x</color>";
  for (bool by_player : {true, false}) {
    SCOPED_TRACE(by_player ? "by the player" : "by a bot");
    Feed f;
    if (by_player) f.feed->KilltheEnemyPanel(nickname, Color::white());
    else f.feed->DeathEnemyPanel(nickname, Color::white());
    RichText* name = by_player ? f.kill_name : f.defeat_name;
    EXPECT_EQ(name->shown_text(), nickname);
    EXPECT_TRUE(AllSpansWhite(*name)) << "the nickname's own colour tag is not obeyed";
  }
}

TEST(KilltheEnemy, TheKillAnimTriggerFiresOncePerAnnouncement) {
  Feed f;
  // The count adds up over the Feed's life, so it must start at 0 after the first frame for the
  // totals 1, 2 and 3 to mean one trigger per call.
  ASSERT_EQ(f.animator->trigger_count("KillAnim"), 0);
  f.feed->KilltheEnemyPanel("A", Color::white());
  EXPECT_EQ(f.animator->trigger_count("KillAnim"), 1);
  f.feed->DeathEnemyPanel("B", Color::white());
  EXPECT_EQ(f.animator->trigger_count("KillAnim"), 2);
  f.feed->KilltheEnemyPanel("C", Color::white());
  EXPECT_EQ(f.animator->trigger_count("KillAnim"), 3);
}

TEST(KilltheEnemy, MissingPanelsChildrenOrAnimatorSkipTheirStepsAndStillCount) {
  platform::World world;
  // This feed has no animator beside it and no panels assigned, so both calls below have only the
  // count left to change.
  auto& bare = world.create_object("KilltheEnemy").add<KilltheEnemy>();
  auto& empty_panel = world.create_object("DefeatPanel");
  world.frame(kFrame);

  bare.KilltheEnemyPanel("A", Color::white());
  bare.DeathEnemyPanel("B", Color::white());
  EXPECT_EQ(bare.KillCount, 1);

  // Both fields point to one object without children. The player's kill hides it and the bot's
  // kill shows it again, so each visibility step is seen to work without labels. KillCount goes
  // from 1 to 2 with "C" and stays there with "D".
  bare.DefeatPanel = &empty_panel.transform();
  bare.KillPanel = &empty_panel.transform();
  bare.KilltheEnemyPanel("C", Color::white());
  EXPECT_FALSE(empty_panel.shown_self()) << "a panel without labels is still hidden";
  bare.DeathEnemyPanel("D", Color::white());
  EXPECT_TRUE(empty_panel.shown_self());
  EXPECT_EQ(bare.KillCount, 2);
}

TEST(KilltheEnemy, TheFeedsMethodsTakeANameWithOrWithoutAColour) {
  Feed f;
  const std::vector<platform::MethodArg> name_only = {std::string("Kiwi")};
  // The colour travels as four separate numbers after the name, here opaque red; the name must
  // still come out white.
  const std::vector<platform::MethodArg> with_colour = {std::string("Mango"), 1.0, 0.0, 0.0, 1.0};
  platform::Method kill = platform::find_method(*f.feed, "KilltheEnemyPanel");
  platform::Method defeat = platform::find_method(*f.feed, "DeathEnemyPanel");
  // A lookup must succeed before its result is called, so these checks end the test on failure.
  ASSERT_TRUE(kill);
  ASSERT_TRUE(defeat);

  kill(platform::MethodCall(name_only));
  defeat(platform::MethodCall(with_colour));

  EXPECT_EQ(f.feed->KillCount, 1);
  EXPECT_EQ(f.kill_name->shown_text(), "Kiwi");
  EXPECT_EQ(f.defeat_name->shown_text(), "Mango");
  EXPECT_EQ(f.defeat_name->color, Color::white());
}
