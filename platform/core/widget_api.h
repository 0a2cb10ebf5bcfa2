// What tools need of interface widgets without knowing the widget library: pressing a button and
// typing into a text field.
#pragma once

#include <string_view>

namespace platform {

/// A widget that can be pressed (a button).
class Pressable {
 public:
  virtual ~Pressable() = default;
  /// Presses it as a tap would: its bound method is called. False when it is hidden or disabled.
  virtual bool press() = 0;
};

/// A widget that takes typed text (a text input field).
class TextEntry {
 public:
  virtual ~TextEntry() = default;
  /// Types `text` at the end of the field, as a keyboard would (the character limit applies).
  virtual void type_text(std::string_view text) = 0;
};

}  // namespace platform
