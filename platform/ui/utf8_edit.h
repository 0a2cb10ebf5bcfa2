// UTF-8 text editing that never splits a character or keeps an invalid byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ui {

/// `text` with invalid UTF-8 sequences, control characters and line breaks removed.
std::string clean_typed_text(std::string_view text);
/// The number of characters (code points) in valid UTF-8.
std::size_t char_count(std::string_view valid);
/// Appends `typed` (cleaned) to `text`, keeping at most `limit` characters (0: no limit); what the
/// limit cuts short keeps no spaces before the cut. Returns whether anything was added.
bool append_limited(std::string& text, std::string_view typed, std::size_t limit);
/// Removes the last whole character; false when `text` is empty.
bool erase_last_char(std::string& text);
/// The first `limit` characters of valid UTF-8 (0: all of it).
std::string truncate_chars(std::string_view valid, std::size_t limit);
/// The same, except that a text cut short never ends in the spaces before the cut.
std::string cut_chars(std::string_view valid, std::size_t limit);
/// Valid UTF-8 without the spaces at its end (plain, no-break and ideographic spaces).
std::string_view without_trailing_spaces(std::string_view valid);

}  // namespace platform::ui
