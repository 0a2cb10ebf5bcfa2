// A one-line text field that the player types into (the display name on the menu).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/widget_api.h"
#include "platform/ui/binding.h"
#include "platform/ui/pointer_target.h"
#include "platform/ui/text.h"

namespace platform::ui {

/// Holds typed text, at most `character_limit` characters (0: kMaxCharacters). A tap focuses it; while
/// it has focus the UiSystem starts the platform's text input and hands it typed text, the IME's
/// composition (shown after the text until it is committed) and backspaces. Whatever is typed is
/// cleaned: invalid UTF-8 and control characters never reach `text()`. Its label shows the text
/// literally, even a rich-text label. Editing happens at the end of the text, where the label's
/// caret blinks while the field has focus; with `select_all_on_focus` the tap that gives it focus
/// selects the whole text, so that what is typed next replaces it (a second tap keeps the text).
class InputField : public Component, public TextEntry, public PointerTarget, public BindingCarrier {
  TILEFALL_COMPONENT(InputField)

 public:
  /// The most any field holds: a line of text, never a whole file.
  static constexpr int kMaxCharacters = 1000;
  int character_limit = 0;
  bool interactable = true;
  bool select_all_on_focus = false;
  /// Seconds the caret stays on, then off.
  float caret_blink = 0.5f;
  /// The label that shows the text, and the object shown while the field is empty.
  Handle<TextGraphic> text_label;
  Handle<GameObject> placeholder;
  /// Called with the new text (as a last string argument) after each change, and when editing
  /// ends (focus lost or Enter).
  std::vector<MethodBinding> on_value_changed, on_end_edit;

  const std::string& text() const { return text_; }
  /// Sets the text from code: cleaned and cut to the limit, like typing. Calls no bindings.
  void set_text(std::string_view text);
  /// The IME's uncommitted composition, shown but not stored.
  const std::string& composition() const { return composition_; }

  /// Typing, as a keyboard or an IME commit would (the limit applies).
  void type_text(std::string_view text) override;
  void set_composition(std::string_view text);
  /// Removes the last whole character (not while the IME is composing: the IME handles it).
  void backspace();
  /// Editing began: the field got focus (the UiSystem calls it).
  void begin_edit();
  /// Editing ended: on_end_edit is called.
  void end_edit();
  /// Whether the whole text is selected, to be replaced by what is typed next.
  bool all_selected() const { return selected_; }
  bool editing() const { return editing_; }

  void pointer_down(Vec2) override;
  void pointer_drag(Vec2) override {}
  void pointer_up(Vec2, bool) override {}

  void describe(FieldVisitor& v) override;
  /// Its lists "on_value_changed" and "on_end_edit".
  void visit_bindings(const std::function<void(std::string_view, std::vector<MethodBinding>&)>& visit) override {
    visit("on_value_changed", on_value_changed);
    visit("on_end_edit", on_end_edit);
  }

 protected:
  void on_frame() override;

 private:
  void changed();
  void refresh_label();
  std::string text_;
  std::string composition_;
  bool editing_ = false, selected_ = false;
  // The tap that gave the field focus is not a second tap.
  bool focus_tap_ = false;
  float blink_time_ = 0;
  // What the label was last given, so that an unchanged field leaves its label alone.
  std::string shown_, label_text_;
  const TextGraphic* shown_on_ = nullptr;
};

}  // namespace platform::ui
