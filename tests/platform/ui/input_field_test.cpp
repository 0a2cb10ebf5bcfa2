/*
 * Drives input fields both directly and through the UI system. Direct calls check how typed text
 * is cleaned, cut to the limit and passed on to a label, including text an IME is still composing.
 * The last test goes the whole way: a tap gives the field focus, typed text and backspace reach it
 * through the system, and a press elsewhere ends the edit and calls the bound listener.
 */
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
  // Limits count characters. With limit 2, "ab" fills the field, a backspace leaves "a", and "한"
  // then fits: two characters, though four bytes.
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
  };
  for (const auto& c : cases) {
    ui_test::UiScene s;
    auto& f = s.element("Field", {540, 960}, {600, 100}).add<InputField>();
    f.character_limit = c.limit;
    for (const auto& t : c.typed) {
      // A backspace must be an entry of its own; inside a longer string it would go to type_text.
      if (t == "\b") f.backspace();
      else f.type_text(t);
    }
    EXPECT_EQ(f.text(), c.expected) << c.name;
    // Cleaning stored text again must change nothing, which shows that no edit left half a
    // character behind.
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
