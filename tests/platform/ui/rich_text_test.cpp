/*
 * Checks the path from markup to styled spans and from spans to what a label shows. parse_markup
 * splits a string into spans, while markup_literal escapes a string so that parsing gives it back
 * unchanged. The label test then compares Text, which shows its string as it is, with RichText,
 * which parses it.
 */
#include <gtest/gtest.h>

#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

struct MarkupCase {
  const char* markup;
  std::vector<TextSpan> spans;
};

TEST(RichText, ReadsTheGamesOwnMarkup) {
  const Color red{1, 0, 0, 1};
  const Color white = Color::white();
  // Values left out of a span stand for the defaults. An unknown tag does not split the text, so
  // "<i>x</i>" stays one span. Entities are decoded without being read as tags: "&lt;b&gt;" shows
  // "<b>" and turns nothing bold.
  const MarkupCase cases[] = {
      {"plain", {{"plain", white}}},
      {"<color=#ff0000>You Killed</color> Bot", {{"You Killed", red}, {" Bot", white}}},
      {"<color=#FF000080>a</color>", {{"a", Color::rgb8(255, 0, 0, 128)}}},
      {"<b>Go!</b>", {{"Go!", white, true}}},
      {"<size=60>1</size>st", {{"1", white, false, 60}, {"st", white}}},
      {"<color=#00ff00><b>x</b></color>", {{"x", Color{0, 1, 0, 1}, true}}},
      {"<color=red>r</color>", {{"r", red}}},
      // Broken or unknown tags stay visible as text.
      {"<color=#zzzzzz>a</color>", {{"<color=#zzzzzz>a</color>", white}}},
      {"a</b>", {{"a</b>", white}}},
      {"<i>x</i>", {{"<i>x</i>", white}}},
      {"1 < 2 & 3", {{"1 < 2 & 3", white}}},
      {"&lt;b&gt;", {{"<b>", white}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_markup(c.markup), c.spans) << c.markup;
}

TEST(RichText, ShowsAPlayersNameLiterallyEvenWhenItHoldsTags) {
  const char* names[] = {"<color=#ff0000>Evil</color>", "<b>", "&lt;", "a>b<c", "</color>", "<size=999>"};
  for (const char* name : names) {
    // Unescaped, the name "</color>" would end the green early, and "&lt;" would show as "<".
    const std::string markup = "<color=#00ff00>" + markup_literal(name) + "</color> You Killed";
    const auto spans = parse_markup(markup);
    // Exactly two spans means the name neither opened nor closed a tag.
    ASSERT_EQ(spans.size(), 2u) << name;
    EXPECT_EQ(spans[0].text, name);
    EXPECT_EQ(spans[0].color, (Color{0, 1, 0, 1}));
    EXPECT_FALSE(spans[0].bold);
    EXPECT_EQ(spans[1].text, " You Killed");
  }
}

TEST(RichText, PlainLabelsNeverReadMarkup) {
  ui_test::UiScene s;
  auto& o = s.element("Label", {100, 100}, {400, 80});
  auto& plain = o.add<Text>();
  plain.text = "<color=#ff0000>Name</color>";
  EXPECT_EQ(plain.shown_text(), "<color=#ff0000>Name</color>");
  auto& rich = s.element("Rich", {100, 300}, {400, 80}).add<RichText>();
  rich.text = plain.text;
  EXPECT_EQ(rich.shown_text(), "Name");
  // Either kind of label shows a player's name as typed.
  for (TextGraphic* label : {static_cast<TextGraphic*>(&plain), static_cast<TextGraphic*>(&rich)}) {
    // For the rich label this has to escape the tags; the plain one shows them anyway.
    label->set_literal_text("<b>Kim</b>");
    EXPECT_EQ(label->shown_text(), "<b>Kim</b>");
  }
}

}  // namespace
