// Markup for rich-text labels: <color=#rrggbb>..</color>, <b>..</b>, <size=N>..</size>.
//
// Only the game's own strings are markup. Text that comes from a player (a display name) goes in
// through markup_literal(), which escapes it so that it is always shown as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform::ui {

/// A run of text with one style.
struct TextSpan {
  std::string text;
  Color color = Color::white();
  bool bold = false;
  float size = 0;  // canvas units; 0 keeps the label's own size
  bool operator==(const TextSpan&) const = default;
};

/// Splits markup into styled runs, starting from `base`. Tags that are unknown, malformed or
/// closed without being opened are shown as text. "&lt;", "&gt;" and "&amp;" stand for <, > and &.
std::vector<TextSpan> parse_markup(std::string_view markup, const TextSpan& base = {});

/// Escapes `text` so that parse_markup shows it exactly as it is, tags and all.
std::string markup_literal(std::string_view text);

/// A colour from "#rgb", "#rrggbb", "#rrggbbaa" or a few names ("red", "white", ...).
bool parse_color(std::string_view text, Color& out);

}  // namespace platform::ui
