/*
 * Checks the nickname roster as plain data, without building a world: its size, the shape of each
 * name and which names repeat.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "battle/names_monobehaviour.h"

TEST(NamesRoster, HoldsTwoHundredNinetyFourWellFormedNicknames) {
  const auto& names = NamesMonobehaviour::names;
  ASSERT_EQ(names.size(), 294u);
  int hyphenated = 0;
  for (const std::string& n : names) {
    ASSERT_GE(n.size(), 3u) << n;
    ASSERT_LE(n.size(), 12u) << n;
    // The cast is needed because isupper and isalpha are undefined for negative char values.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(n[0]))) << n;
    for (char c : n) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c)) || c == '-') << n;
    if (n.find('-') != std::string::npos) ++hyphenated;
  }
  EXPECT_EQ(hyphenated, 1);
}

TEST(NamesRoster, RepeatsOnlyCannonAndWraithEachTwice) {
  std::map<std::string, int> counts;
  for (const std::string& n : NamesMonobehaviour::names) ++counts[n];
  // 294 entries less two second copies leave 292 distinct names.
  EXPECT_EQ(counts.size(), 292u);
  for (const auto& [name, count] : counts) {
    if (name == "Cannon" || name == "Wraith") EXPECT_EQ(count, 2) << name;
    else EXPECT_EQ(count, 1) << name;
  }
}
