#include <gtest/gtest.h>

#include "platform/ui/image_widget.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8_edit.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

struct EditCase {
  const char* name;
  // Zero sets no limit of the field's own, but InputField::kMaxCharacters still applies.
  int limit;
  std::vector<std::string> typed;  // "\b" is a backspace
  std::string expected;
};

TEST(InputField, EditsWholeCharactersAndKeepsToItsLimit) {
  const EditCase cases[] = {
      {"ascii", 0, {"abc"}, "abc"},
      {"backspace removes one ascii char", 0, {"abc", "\b"}, "ab"},
      {"backspace removes a whole hangul syllable", 0, {"가나", "\b"}, "가"},
      {"backspace removes a whole emoji", 0, {"a\xF0\x9F\x98\x80", "\b"}, "a"},
      {"backspace on empty does nothing", 0, {"\b", "\b"}, ""},
      {"limit counts characters, not bytes", 3, {"가나다라"}, "가나다"},
      {"limit stops later typing", 2, {"a", "b", "c"}, "ab"},
      {"room again after a backspace", 2, {"ab", "\b", "한"}, "a한"},
      {"invalid bytes are dropped", 0, {"a\xFF" "b\xC3"}, "ab"},
      {"a lone continuation byte is dropped", 0, {"\x80x"}, "x"},
      {"overlong encodings are dropped", 0, {"\xC0\xAFz"}, "z"},
      {"control characters and line breaks are dropped", 0, {"a\nb\tc\x1b"}, "abc"},
      {"no limit still holds a line, not a file", 0, {std::string(20000, 'z')},
       std::string(InputField::kMaxCharacters, 'z')},
      {"a limit past the most is the most", 5000, {std::string(20000, 'z')}, std::string(InputField::kMaxCharacters, 'z')},
      {"a cut keeps no spaces before it", 12, {"Hello World Again"}, "Hello World"},
      {"a cut keeps no ideographic spaces before it", 3, {"가\u3000\u3000나"}, "가"},
      {"spaces typed within the limit stay", 12, {"Ada "}, "Ada "},
  };
  for (const auto& c : cases) {
    ui_test::UiScene s;
    auto& f = s.element("Field", {540, 960}, {600, 100}).add<InputField>();
    f.character_limit = c.limit;
    for (const auto& t : c.typed) {
      if (t == "\b") f.backspace();
      else f.type_text(t);
    }
    EXPECT_EQ(f.text(), c.expected) << c.name;
    EXPECT_EQ(clean_typed_text(f.text()), f.text()) << c.name;
  }
}

TEST(InputField, ShowsTheCompositionWithoutStoringIt) {
  ui_test::UiScene s;
  auto& o = s.element("Field", {540, 960}, {600, 100});
  auto& f = o.add<InputField>();
  auto& label = s.element("Text", {300, 50}, {600, 100}, &o).add<Text>();
  // The label is where the composition can be seen, since text() leaves it out.
  f.text_label = Handle<TextGraphic>(&label);
  f.type_text("한");
  f.set_composition("ㄱ");
  EXPECT_EQ(f.text(), "한");
  EXPECT_EQ(label.text, "한ㄱ");
  f.backspace();  // the IME owns backspace while composing
  EXPECT_EQ(f.text(), "한");
  // Typing replaces the composition: the pending "ㄱ" goes and "글" is stored, so neither value
  // keeps both.
  f.type_text("글");  // the IME commits
  EXPECT_EQ(f.text(), "한글");
  EXPECT_EQ(f.composition(), "");
  EXPECT_EQ(label.text, "한글");
}

TEST(InputField, ARichLabelShowsTheTypedTextLiterally) {
  ui_test::UiScene s;
  auto& o = s.element("Field", {540, 960}, {600, 100});
  auto& f = o.add<InputField>();
  auto& label = s.element("Text", {300, 50}, {600, 100}, &o).add<RichText>();
  f.text_label = Handle<TextGraphic>(&label);
  // Set as plain markup this would show just "x", so the field has to escape it for a rich label.
  f.type_text("<color=#ff0000>x</color>");
  EXPECT_EQ(label.shown_text(), "<color=#ff0000>x</color>");
}

TEST(InputField, SettingTheTextFromCodeCleansAndCutsIt) {
  ui_test::UiScene s;
  auto& f = s.element("Field", {540, 960}, {600, 100}).add<InputField>();
  f.character_limit = 4;
  // The literal is split because a hex escape swallows the hex digits after it, and "cdef" is all
  // hex digits. The bad byte is dropped before the cut, so it uses up none of the four characters.
  f.set_text("ab\xFF" "cdef");
  EXPECT_EQ(f.text(), "abcd");
}

// A field with its label, selecting its text on the tap that gives it focus, at the screen's middle.
struct SelectingField {
  ui_test::UiScene s;
  GameObject& o = s.element("Field", {540, 960}, {600, 100});
  InputField& f = o.add<InputField>();
  Text& label = s.element("Text", {300, 50}, {600, 100}, &o).add<Text>();
  SelectingField() {
    o.add<ImageWidget>();
    f.text_label = Handle<TextGraphic>(&label);
    f.select_all_on_focus = true;
    label.caret_width = 4;
    f.set_text("Player");
  }
  void Tap() {
    s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {540, 960}});
    s.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {540, 960}});
    s.world.frame(0.02f);
  }
};

TEST(InputField, TheTapThatGivesItFocusSelectsTheTextThatTheNextEditReplaces) {
  struct Case {
    const char* name;
    int taps;
    std::vector<std::string> typed;  // "\b" is a backspace, "~x" an IME composition of x
    std::string text, shown;
  };
  const Case cases[] = {
      {"typing replaces the name", 1, {"Ada"}, "Ada", "Ada"},
      {"a backspace clears it", 1, {"\b"}, "", ""},
      {"a composition stands in for it until it commits", 1, {"~ㄱ"}, "Player", "ㄱ"},
      {"and its commit replaces it", 1, {"~ㄱ", "가"}, "가", "가"},
      {"a second tap keeps it and types after it", 2, {"Ada"}, "PlayerAda", "PlayerAda"},
      {"typing nothing keeps it", 1, {"\x01"}, "Player", "Player"},
  };
  for (const auto& c : cases) {
    SelectingField t;
    for (int i = 0; i < c.taps; ++i) t.Tap();
    EXPECT_EQ(t.f.all_selected(), c.taps == 1) << c.name;
    EXPECT_EQ(t.label.selected, c.taps == 1) << c.name;
    for (const auto& typed : c.typed) {
      if (typed == "\b") t.s.ui.key_backspace();
      else if (typed.starts_with("~")) t.s.ui.text_composing(typed.substr(1));
      else t.s.ui.text_typed(typed);
    }
    EXPECT_EQ(t.f.text(), c.text) << c.name;
    EXPECT_EQ(t.label.text, c.shown) << c.name;
  }
}

TEST(InputField, ACaretBlinksAfterTheTextOnlyWhileTheFieldHasFocusAndNothingIsSelected) {
  SelectingField t;
  t.s.world.frame(0.02f);
  EXPECT_FALSE(t.label.caret_shown) << "no focus";
  t.Tap();
  EXPECT_FALSE(t.label.caret_shown) << "the whole text is selected";
  t.Tap();
  EXPECT_TRUE(t.label.caret_shown);
  // 0.5 s on, 0.5 s off, in game time; typing shows it again at once.
  std::vector<bool> seen;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 25; ++k) t.s.world.frame(0.02f);
    seen.push_back(t.label.caret_shown);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
  for (int k = 0; k < 25; ++k) t.s.world.frame(0.02f);
  ASSERT_FALSE(t.label.caret_shown);
  t.s.ui.text_typed("x");
  t.s.world.frame(0.02f);
  EXPECT_TRUE(t.label.caret_shown);
  t.s.ui.key_submit();
  t.s.world.frame(0.02f);
  EXPECT_FALSE(t.label.caret_shown) << "editing ended";
  EXPECT_FALSE(t.label.selected);
}

TEST(InputField, TextInputRunsOnlyWhileAFieldHasFocus) {
  ui_test::UiScene s;
  auto& o = s.element("Field", {540, 960}, {600, 100});
  o.add<ui::ImageWidget>();
  auto& f = o.add<InputField>();
  auto& target = s.element("Sink", {100, 100}, {10, 10}).add<ui_test::Target>();
  // The binding carries no arguments, so the "Ki" recorded later comes from the field.
  f.on_end_edit.push_back({Handle<Component>(&target), "Named", {}});
  s.world.frame(0.02f);
  EXPECT_FALSE(s.ui.text_input().active());
  EXPECT_FALSE(s.ui.text_typed("x"));  // nothing has focus

  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {540, 960}});
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {540, 960}});
  s.world.frame(0.02f);
  EXPECT_EQ(s.ui.focused_field(), &f);
  EXPECT_TRUE(s.ui.text_input().active());
  EXPECT_TRUE(s.ui.text_typed("Kim"));
  EXPECT_TRUE(s.ui.key_backspace());
  EXPECT_EQ(f.text(), "Ki");

  // A tap elsewhere ends the edit and stops text input.
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {10, 10}});
  // The field spans 240 to 840 across and 910 to 1010 up, so this press misses it. The down alone
  // ends the edit; no up is needed.
  s.world.frame(0.02f);
  EXPECT_EQ(s.ui.focused_field(), nullptr);
  EXPECT_FALSE(s.ui.text_input().active());
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Named Ki"}));

  // Focus is dropped when the field goes away.
  s.ui.focus(&f);
  // Focus set from code turns text input on just as a tap does.
  EXPECT_TRUE(s.ui.text_input().active());
  s.world.destroy(&o);
  s.world.frame(0.02f);
  s.world.frame(0.02f);
  EXPECT_EQ(s.ui.focused_field(), nullptr);
  EXPECT_FALSE(s.ui.text_input().active());
}

}  // namespace
