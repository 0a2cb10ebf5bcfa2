#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/texts.h"

namespace {

// Whether `text` holds a syllable of the Hangul block (U+AC00..U+D7A3), in UTF-8.
bool HasHangul(std::string_view text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]), b1 = static_cast<unsigned char>(text[i + 1]),
               b2 = static_cast<unsigned char>(text[i + 2]);
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) continue;
    const unsigned code = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    if (code >= 0xAC00 && code <= 0xD7A3) return true;
  }
  return false;
}

}  // namespace

TEST(Texts, EveryKoreanEntryIsHangulAndNeitherEmptyNorAPlaceholderNorTheEnglish) {
  const std::set<std::string> placeholders{"TODO", "TBD", "?", "...", "…", "xxx", "Korean", "한국어"};
  ASSERT_FALSE(Texts::Table().empty());
  for (const TextRow& row : Texts::Table()) {
    SCOPED_TRACE(std::string(row.english));
    EXPECT_FALSE(row.english.empty());
    EXPECT_FALSE(row.korean.empty());
    EXPECT_NE(row.korean, row.english);
    EXPECT_EQ(placeholders.count(std::string(row.korean)), 0u);
    EXPECT_TRUE(HasHangul(row.korean)) << row.korean;
  }
}

TEST(Texts, NoEnglishTextHasTwoRows) {
  std::set<std::string_view> seen;
  for (const TextRow& row : Texts::Table()) EXPECT_TRUE(seen.insert(row.english).second) << row.english;
}

TEST(Texts, EnglishAndEveryLanguageWithoutAColumnSayTheEnglishExactly) {
  for (const char* language : {"English", "Unknown", "French", ""}) {
    const Texts texts(language);
    EXPECT_FALSE(texts.korean()) << language;
    for (const TextRow& row : Texts::Table()) EXPECT_EQ(texts.Say(row.english), row.english) << language;
  }
}

TEST(Texts, KoreanSaysEachRowsKoreanAndPassesOtherWordsThrough) {
  const Texts korean("Korean");
  ASSERT_TRUE(korean.korean());
  for (const TextRow& row : Texts::Table()) EXPECT_EQ(korean.Say(row.english), row.korean);
  struct Case {
    const char* english;
    const char* said;
  };
  const Case cases[] = {
      {"Shadow", "Shadow"},  // a bot's nickname
      {"x 0", "x 0"},
      {"00:00", "00:00"},
      {"", ""},
      {"START ", "START "},  // only a whole row's words are translated
      {"<color=#ff0000>You Killed</color>", "<color=#ff0000>처치!</color>"},
      {"<color=#ff0000>Shadow</color>", "<color=#ff0000>Shadow</color>"},
      {"<b>", "<b>"},
      {"a < b", "a < b"},  // a '<' that opens no tag is words
  };
  for (const Case& c : cases) EXPECT_EQ(korean.Say(c.english), c.said) << c.english;
}

TEST(Texts, APlacingReadsAsTheBoardShowsItInEachLanguage) {
  struct Case {
    int placing;
    const char* english;
    const char* korean;
  };
  const Case cases[] = {{1, "1st", "1위"},   {2, "2nd", "2위"},   {3, "3rd", "3위"},  {4, "4th", "4위"},
                        {11, "11th", "11위"}, {12, "12th", "12위"}, {0, "0th", "0위"}, {-1, "-1th", "-1위"}};
  const Texts english("English"), korean("Korean");
  for (const Case& c : cases) {
    EXPECT_EQ(english.Placing(c.placing), c.english);
    EXPECT_EQ(korean.Placing(c.placing), c.korean);
  }
}
