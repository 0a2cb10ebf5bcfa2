#include "platform/ui/input_field.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/utf8_edit.h"

namespace platform::ui {

namespace {
// Zero, negative and too large limits all mean kMaxCharacters: 12 stays 12, while 0 and 5000 both
// give 1000.
std::size_t limit_of(int l) {
  return static_cast<std::size_t>(l > 0 && l < InputField::kMaxCharacters ? l : InputField::kMaxCharacters);
}
}  // namespace

void InputField::set_text(std::string_view t) {
  text_ = cut_chars(clean_typed_text(t), limit_of(character_limit));
  selected_ = false;
  refresh_label();
}

void InputField::type_text(std::string_view t) {
  if (!interactable) return;
  composition_.clear();
  blink_time_ = 0;
  const std::string before = text_;
  if (selected_ && !clean_typed_text(t).empty()) {
    selected_ = false;
    text_.clear();
  }
  append_limited(text_, t, limit_of(character_limit));
  if (text_ != before) changed();
  refresh_label();
}

void InputField::set_composition(std::string_view t) {
  if (!interactable) return;
  composition_ = clean_typed_text(t);
  refresh_label();
}

void InputField::backspace() {
  if (!interactable || !composition_.empty()) return;
  blink_time_ = 0;
  if (selected_) {
    selected_ = false;
    const bool had = !text_.empty();
    text_.clear();
    if (had) changed();
  } else if (erase_last_char(text_)) {
    changed();
  }
  refresh_label();
}

void InputField::begin_edit() {
  editing_ = true;
  selected_ = select_all_on_focus && !text_.empty();
  focus_tap_ = true;
  blink_time_ = 0;
  refresh_label();
}

void InputField::pointer_down(Vec2) {
  // A tap on a field that already has focus puts the caret back at the end of the text.
  if (!focus_tap_ && selected_) {
    selected_ = false;
    blink_time_ = 0;
    refresh_label();
  }
  focus_tap_ = false;
}

void InputField::on_frame() {
  blink_time_ += world().time().delta();
  refresh_label();
}

void InputField::end_edit() {
  composition_.clear();
  editing_ = false;
  selected_ = false;
  focus_tap_ = false;
  refresh_label();
  const MethodArg arg[] = {text_};
  call_bindings(*this, "on_end_edit", on_end_edit, arg);
}

void InputField::changed() {
  const MethodArg arg[] = {text_};
  call_bindings(*this, "on_value_changed", on_value_changed, arg);
}

void InputField::refresh_label() {
  // While the whole text is selected, an IME's composition stands in for it until it commits.
  const std::string shown = selected_ && !composition_.empty() ? composition_ : text_ + composition_;
  // A player's text is never markup, whatever kind of label shows it. The label is given it again
  // only when it changed, or when something else wrote over the label.
  if (TextGraphic* label = text_label.get()) {
    if (shown != shown_ || label != shown_on_ || label->text != label_text_) {
      label->set_literal_text(shown);
      shown_ = shown;
      shown_on_ = label;
      label_text_ = label->text;
    }
    label->selected = selected_ && composition_.empty();
    const float period = std::max(0.05f, caret_blink);
    const bool blink_on = static_cast<long>(blink_time_ / period) % 2 == 0;
    label->caret_shown = editing_ && interactable && !label->selected && blink_on;
  }
  if (GameObject* p = placeholder.get())
    if (p->shown_self() == !shown.empty()) p->set_shown(shown.empty());
}

void InputField::describe(FieldVisitor& v) {
  std::string t = text_;
  v.field("text", t);
  if (t != text_) set_text(t);
  TILEFALL_FIELD_IN(v, character_limit, 0, kMaxCharacters);
  TILEFALL_FIELD(v, interactable);
  TILEFALL_FIELD(v, select_all_on_focus);
  TILEFALL_FIELD_IN(v, caret_blink, 0.05f, 10.0f);
  TILEFALL_FIELD(v, text_label);
  TILEFALL_FIELD(v, placeholder);
  v.method("type_text", [this](const MethodCall& c) { type_text(c.text(0)); });
}

}  // namespace platform::ui
