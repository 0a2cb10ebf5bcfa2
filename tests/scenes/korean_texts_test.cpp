// The interface's words in the player's language, read through the driver over the real scenes:
// with Korean every label that shows the game's own words reads its Korean, with English exactly
// the words it shows today; names and numbers stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/bootstrap.h"
#include "battle/names_monobehaviour.h"
#include "battle/texts.h"
#include "driver/driver.h"
#include "driver/field_json.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

using driver::Json;
namespace fs = std::filesystem;

// One label as the driver reads it.
struct Label {
  std::string path;
  std::string text;
};

// A driver session on the game's own world in one language, seeded, with its own settings folder.
struct Session {
  fs::path dir;
  driver::Driver d{platform::AppOptions{}, [](const platform::AppOptions& o) {
                     return tilefall::make_world(o, tilefall::Backend::Headless);
                   }};

  explicit Session(const std::string& language) {
    platform::set_log_quiet(true);
    dir = fs::temp_directory_path() / ("tilefall_texts_" + std::to_string(::getpid()) + "_" + language + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    Ok(R"({"cmd":"configure","seed":7,"language":")" + language + R"(","settings_dir":")" + dir.string() + R"("})");
  }
  ~Session() { fs::remove_all(dir); }

  Json Ok(const std::string& line) {
    const Json r = Json::parse(d.handle(line));
    EXPECT_TRUE(r["ok"].get<bool>()) << line << " -> " << r.dump();
    return r.contains("value") ? r["value"] : Json();
  }
  void Step(int frames) { Ok(R"({"cmd":"step","frames":)" + std::to_string(frames) + R"(,"dt":0.02})"); }
  // Every label of the scene, shown or not, in the order the scene made them.
  std::vector<Label> Labels() {
    std::vector<Label> out;
    for (const char* type : {"Text", "RichText"})
      for (const Json& o : Ok(std::string(R"({"cmd":"find","component":")") + type + R"("})")) {
        const std::string path = o["path"].get<std::string>();
        const Json text = Ok(R"({"cmd":"get","path":")" + path + R"(","component":")" + type + R"(","field":"text"})");
        out.push_back({path, text.get<std::string>()});
      }
    return out;
  }
  std::string Text(const std::string& path) {
    return Ok(R"({"cmd":"get","path":")" + path + R"(","component":"Text","field":"text"})").get<std::string>();
  }
};

// Whether `s` holds a letter of the Latin alphabet other than the "x" of a count ("x 3").
bool HasLatinLetter(std::string s) {
  if (s.rfind("x ", 0) == 0) s.erase(0, 2);
  for (char c : s)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

// The labels' words with their markup left out.
std::string Plain(const std::string& s) {
  std::string out;
  bool in_tag = false;
  for (char c : s) {
    if (c == '<') in_tag = true;
    if (!in_tag) out += c;
    if (c == '>') in_tag = false;
  }
  return out;
}

// Compares the same labels of one moment in the two languages: each English label that holds
// words is either a name (the profile's default one or a bot's nickname) or words of the table,
// and the Korean label in its place shows the table's Korean for them. Returns how many labels
// were translated.
int ExpectKoreanWhereEnglishHasWords(const std::vector<Label>& english, const std::vector<Label>& korean) {
  EXPECT_EQ(english.size(), korean.size());
  const std::set<std::string> names(NamesMonobehaviour::names.begin(), NamesMonobehaviour::names.end());
  const Texts ko("Korean");
  int translated = 0;
  for (std::size_t i = 0; i < english.size() && i < korean.size(); ++i) {
    SCOPED_TRACE(english[i].path + ": \"" + english[i].text + "\"");
    EXPECT_EQ(english[i].path, korean[i].path);
    const std::string words = Plain(english[i].text);
    // A placing ("8th") is its number and the language's ending.
    std::size_t digits = 0;
    while (digits < words.size() && words[digits] >= '0' && words[digits] <= '9') ++digits;
    if (digits > 0 && words == Texts("English").Placing(std::stoi(words.substr(0, digits)))) {
      EXPECT_EQ(korean[i].text, ko.Placing(std::stoi(words.substr(0, digits))));
      ++translated;
      continue;
    }
    if (!HasLatinLetter(words) || names.count(words) || words == "Player") {
      EXPECT_EQ(korean[i].text, english[i].text) << "names and numbers are not translated";
      continue;
    }
    EXPECT_NE(ko.Say(english[i].text), english[i].text) << "no Korean row holds these words";
    EXPECT_EQ(korean[i].text, ko.Say(english[i].text));
    EXPECT_FALSE(HasLatinLetter(Plain(korean[i].text))) << korean[i].text;
    ++translated;
  }
  return translated;
}

}  // namespace

TEST(KoreanTexts, WithKoreanEveryLabelOfTheMenuAndTheBattleReadsKoreanAndWithEnglishTodaysWords) {
  Session en("English"), ko("Korean");
  for (Session* s : {&en, &ko}) {
    s->Ok(R"({"cmd":"load","scene":"Main"})");
    s->Step(60);  // the name plates have appeared
  }
  EXPECT_EQ(en.Text("MenuCanvas/StartButton/Label"), "START");
  EXPECT_EQ(ko.Text("MenuCanvas/StartButton/Label"), "시작");
  EXPECT_GE(ExpectKoreanWhereEnglishHasWords(en.Labels(), ko.Labels()), 20) << "the menu";

  for (Session* s : {&en, &ko}) {
    s->Ok(R"({"cmd":"load","scene":"SampleScene"})");
    s->Step(10);  // the countdown says its first word
  }
  const std::string countdown = "Canvas/CountDown";
  EXPECT_EQ(en.Text(countdown), "Ready");
  EXPECT_EQ(ko.Text(countdown), "준비");
  EXPECT_GE(ExpectKoreanWhereEnglishHasWords(en.Labels(), ko.Labels()), 12) << "the battle's countdown";
  for (Session* s : {&en, &ko}) s->Step(60);
  EXPECT_EQ(en.Text(countdown), "Go!");
  EXPECT_EQ(ko.Text(countdown), "시작!");
  for (Session* s : {&en, &ko}) s->Step(400);
  ExpectKoreanWhereEnglishHasWords(en.Labels(), ko.Labels());

  // The player, down to its last point, is shot down: the defeat panel's placing and then the
  // board's headline read as each language writes a placing.
  std::string headline[2];
  for (Session* s : {&en, &ko}) {
    s->Ok(R"({"cmd":"set","path":"Player","component":"PlayerMovement","field":"HealthCount","value":1})");
    for (int i = 0; i < 60 && !s->Ok(R"({"cmd":"find","name":"DeathPanel"})")[0]["shown"].get<bool>(); ++i) s->Step(50);
    ASSERT_TRUE(s->Ok(R"({"cmd":"find","name":"DeathPanel"})")[0]["shown"].get<bool>());
    s->Step(250);  // the countdown has opened the board
    const Json board = s->Ok(R"({"cmd":"find","component":"RankingCheck"})");
    ASSERT_EQ(board.size(), 1u);
    const std::string title = s->Ok(R"({"cmd":"get","path":")" + board[0]["path"].get<std::string>() +
                                    R"(","component":"RankingCheck","field":"TitleText"})").get<std::string>();
    headline[s == &ko] = s->Text(title);
  }
  ExpectKoreanWhereEnglishHasWords(en.Labels(), ko.Labels());
  ASSERT_GE(headline[0].size(), 3u);
  const std::string number = headline[0].substr(0, headline[0].size() - 2);
  EXPECT_TRUE(headline[0] == number + "st" || headline[0] == number + "nd" || headline[0] == number + "rd" ||
              headline[0] == number + "th") << headline[0];
  EXPECT_EQ(headline[1], number + "위");
}
