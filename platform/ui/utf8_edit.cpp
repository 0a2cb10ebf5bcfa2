#include "platform/ui/utf8_edit.h"

#include <cstdint>

#include <utf8.h>

namespace platform::ui {

std::string clean_typed_text(std::string_view text) {
  std::string out;
  auto it = text.begin();
  while (it != text.end()) {
    auto start = it;
    std::uint32_t cp = 0;
    if (utf8::internal::validate_next(it, text.end(), cp) != utf8::internal::UTF8_OK) {
      it = start + 1;  // skip one bad byte and resynchronise
      continue;
    }
    // `it` is already past the character, so it is dropped whole; tab and newline fall below 0x20.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) continue;
    out.append(start, it);
  }
  return out;
}

std::size_t char_count(std::string_view valid) {
  return static_cast<std::size_t>(utf8::unchecked::distance(valid.begin(), valid.end()));
}

std::string truncate_chars(std::string_view valid, std::size_t limit) {
  if (limit == 0) return std::string(valid);
  auto it = valid.begin();
  for (std::size_t n = 0; n < limit && it != valid.end(); ++n) utf8::unchecked::next(it);
  return std::string(valid.begin(), it);
}

std::string_view without_trailing_spaces(std::string_view valid) {
  for (;;) {
    if (valid.ends_with(' ')) valid.remove_suffix(1);
    else if (valid.ends_with("\u00A0")) valid.remove_suffix(2);
    else if (valid.ends_with("\u3000")) valid.remove_suffix(3);
    else return valid;
  }
}

std::string cut_chars(std::string_view valid, std::size_t limit) {
  std::string kept = truncate_chars(valid, limit);
  if (kept.size() == valid.size()) return kept;
  kept.resize(without_trailing_spaces(kept).size());
  return kept;
}

bool append_limited(std::string& text, std::string_view typed, std::size_t limit) {
  const std::string clean = clean_typed_text(typed);
  if (clean.empty()) return false;
  if (limit == 0) {
    text += clean;
    return true;
  }
  const std::size_t have = char_count(text);
  if (have >= limit) return false;
  const std::string added = cut_chars(clean, limit - have);
  text += added;
  return !added.empty();
}

bool erase_last_char(std::string& text) {
  if (text.empty()) return false;
  auto it = text.end();
  // Steps back over continuation bytes to the lead byte, so a three-byte character loses all
  // three.
  utf8::unchecked::prior(it);
  text.erase(it, text.end());
  return true;
}

}  // namespace platform::ui
