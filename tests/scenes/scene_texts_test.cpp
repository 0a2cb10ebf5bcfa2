// The words the scenes' designer values give, against the table of the game's texts: each is an
// English entry, word for word, so that English systems see exactly these words and Korean ones
// their translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/texts.h"
#include "scenes/main_scene_menu.h"
#include "scenes/sample_scene_values.h"

namespace {

// The English words between the markup of a rich text ("<color=#ff0000>You Killed</color>").
std::string Words(const std::string& rich) {
  std::string out;
  bool in_tag = false;
  for (char c : rich) {
    if (c == '<') in_tag = true;
    if (!in_tag) out += c;
    if (c == '>') in_tag = false;
  }
  return out;
}

bool IsEnglishEntry(const std::string& words) {
  for (const TextRow& row : Texts::Table())
    if (row.english == words) return true;
  return false;
}

}  // namespace

TEST(SceneTexts, EveryWordOfTheScenesValuesIsAnEnglishEntryOfTheTableAndSaidUnchangedInEnglish) {
  const scenes::MenuValues menu;
  const scenes::SampleSceneValues battle;
  const std::vector<std::string> words{
      menu.namePlaceholder, menu.levelCaption, menu.title, menu.startText, menu.skinsText, menu.shopText,
      menu.moreText, menu.settingsTitle, menu.soundText, menu.vibeText, menu.onText, menu.offText,
      menu.websiteText, menu.privacyText, menu.closeText, menu.quitTitle, menu.quitText, menu.stayText,
      menu.skinsTitle, menu.comingSoonText, menu.linkFailedText,
      battle.canvas.tutorialText, battle.canvas.readyText, battle.canvas.goText, battle.canvas.victoryTitle,
      battle.canvas.continueText, battle.marker.tagText,
      battle.results.feedKillHeadline, battle.results.feedDefeatHeadline, battle.results.counterCaption,
      battle.results.winnerTitle,
      battle.endScreens.bannerTitle, battle.endScreens.placingCaption, battle.endScreens.retryText,
      battle.endScreens.countdownCaption, battle.endScreens.noThanksText};
  const Texts english("English"), korean("Korean");
  for (const std::string& text : words) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(IsEnglishEntry(Words(text))) << "a word of the scenes with no row in the table";
    EXPECT_EQ(english.Say(text), text);
    EXPECT_NE(korean.Say(text), text);
  }
  // The words a pickup floats over its taker: each a row of the table, but for a number, which
  // reads alike in both languages.
  ASSERT_EQ(battle.pickupLook.words.size(), 3u);
  for (const std::string& word : battle.pickupLook.words) {
    SCOPED_TRACE(word);
    EXPECT_EQ(english.Say(word), word);
    if (word == "+1") {
      EXPECT_EQ(korean.Say(word), word);
    } else {
      EXPECT_TRUE(IsEnglishEntry(word));
      EXPECT_NE(korean.Say(word), word);
    }
  }
}
