/*
 * Keeps the stored text and the IME's composition apart and joins them only for the label. Typing
 * and backspace change the stored text, then call the on_value_changed bindings, then refresh the
 * label, so text set by a binding shows at once. The header's on_frame() refreshes again each
 * frame, which picks up a label that was swapped or overwritten.
 */
#include "platform/ui/input_field.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"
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
  text_ = truncate_chars(clean_typed_text(t), limit_of(character_limit));
  refresh_label();
}

void InputField::type_text(std::string_view t) {
  if (!interactable) return;
  // Committed text takes the composition's place; left here, the composition would still be shown
  // after it.
  composition_.clear();
  if (append_limited(text_, t, limit_of(character_limit))) changed();
  refresh_label();
}

void InputField::set_composition(std::string_view t) {
  if (!interactable) return;
  composition_ = clean_typed_text(t);
  refresh_label();
}

void InputField::backspace() {
  if (!interactable || !composition_.empty()) return;
  if (erase_last_char(text_)) changed();
  refresh_label();
}

void InputField::end_edit() {
  composition_.clear();
  refresh_label();
  const MethodArg arg[] = {text_};
  call_bindings(*this, "on_end_edit", on_end_edit, arg);
}

void InputField::changed() {
  const MethodArg arg[] = {text_};
  call_bindings(*this, "on_value_changed", on_value_changed, arg);
}

void InputField::refresh_label() {
  const std::string shown = text_ + composition_;
  // A player's text is never markup, whatever kind of label shows it. The label is given it again
  // only when it changed, or when something else wrote over the label.
  if (TextGraphic* label = text_label.get()) {
    if (shown != shown_ || label != shown_on_ || label->text != label_text_) {
      label->set_literal_text(shown);
      shown_ = shown;
      shown_on_ = label;
      // Read back from the label, not copied from `shown`, so that the comparison above detects
      // another writer even if the label stores literal text in another form.
      label_text_ = label->text;
    }
  }
  // Switched only when its state disagrees with the text; a composition alone is enough to hide
  // it.
  if (GameObject* p = placeholder.get())
    if (p->shown_self() == !shown.empty()) p->set_shown(shown.empty());
}

void InputField::describe(FieldVisitor& v) {
  // The visitor gets a copy, so a value it writes passes through set_text() and is cleaned, while
  // a visitor that only reads changes nothing.
  std::string t = text_;
  v.field("text", t);
  if (t != text_) set_text(t);
  TILEFALL_FIELD_IN(v, character_limit, 0, kMaxCharacters);
  TILEFALL_FIELD(v, interactable);
  TILEFALL_FIELD(v, text_label);
  TILEFALL_FIELD(v, placeholder);
  v.method("type_text", [this](const MethodCall& c) { type_text(c.text(0)); });
}

}  // namespace platform::ui
