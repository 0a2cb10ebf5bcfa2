/*
 * Turns a small markup of bold, colour and size tags and three character escapes into runs of
 * equally styled text. parse_markup() scans once from left to right, gathering characters until a
 * tag changes the style. A tag that is unknown, malformed or closes nothing stays as visible text,
 * so no input is rejected. markup_literal() goes the other way, escaping plain text so that the
 * parser gives it back unchanged.
 */
#include "platform/ui/rich_text.h"

#include <cstdlib>
#include <optional>

namespace platform::ui {

namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes whole numbers from 1 to 1000 in at most eight digits: "24" passes, while "0", "1.5" and
// "-3" fail and leave `out` alone.
bool parse_size(std::string_view s, float& out) {
  if (s.empty() || s.size() > 8) return false;
  float v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<float>(c - '0');
  }
  if (v <= 0 || v > 1000) return false;
  out = v;
  return true;
}

enum class TagKind { ColorOpen, ColorClose, BoldOpen, BoldClose, SizeOpen, SizeClose };
struct Tag {
  TagKind kind;
  Color color{};
  float size = 0;
};

std::optional<Tag> parse_tag(std::string_view body) {
  if (body == "b") return Tag{TagKind::BoldOpen};
  if (body == "/b") return Tag{TagKind::BoldClose};
  if (body == "/color") return Tag{TagKind::ColorClose};
  if (body == "/size") return Tag{TagKind::SizeClose};
  if (body.starts_with("color=")) {
    Tag t{TagKind::ColorOpen};
    auto v = body.substr(6);
    // Quotes are optional and are removed only as a pair; a single one stays and makes the colour
    // fail to parse.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (parse_color(v, t.color)) return t;
  }
  if (body.starts_with("size=")) {
    Tag t{TagKind::SizeOpen};
    if (parse_size(body.substr(5), t.size)) return t;
  }
  return std::nullopt;
}
}  // namespace

bool parse_color(std::string_view s, Color& out) {
  static const std::pair<std::string_view, Color> names[] = {
      {"white", Color::white()}, {"black", Color::black()},     {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
  for (auto& [n, c] : names)
    if (s == n) { out = c; return true; }
  if (s.empty() || s.front() != '#') return false;
  s.remove_prefix(1);
  int d[8];
  if (s.size() != 3 && s.size() != 6 && s.size() != 8) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((d[i] = hex(s[i])) < 0) return false;
  if (s.size() == 3) {
    // Multiplying by 17 doubles a hex digit: f is 15 and gives 255, 8 gives 136, so #f80 equals
    // #ff8800.
    out = Color::rgb8(d[0] * 17, d[1] * 17, d[2] * 17);
  } else {
    // d[6] and d[7] are set only for eight digits, so the size is checked before they are read;
    // six digits mean opaque.
    out = Color::rgb8(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5], s.size() == 8 ? d[6] * 16 + d[7] : 255);
  }
  return true;
}

std::vector<TextSpan> parse_markup(std::string_view m, const TextSpan& base) {
  std::vector<TextSpan> out;
  // The first entry of each stack is the base style and is never popped, so back() is valid
  // throughout. Bold needs only a count, and nested bold tags need as many closes.
  std::vector<Color> colors{base.color};
  std::vector<float> sizes{base.size};
  int bold = base.bold ? 1 : 0;
  std::string pending;

  auto flush = [&] {
    if (pending.empty()) return;
    TextSpan s{std::move(pending), colors.back(), bold > 0, sizes.back()};
    pending.clear();
    // A run in the same style as the last one joins it, so a tag pair with nothing inside does not
    // split the text.
    if (!out.empty() && out.back().color == s.color && out.back().bold == s.bold && out.back().size == s.size)
      out.back().text += s.text;
    else
      out.push_back(std::move(s));
  };

  std::size_t i = 0;
  while (i < m.size()) {
    const char c = m[i];
    if (c == '&') {
      // The decoded character goes straight to the pending text, so an escaped angle bracket can
      // never begin a tag.
      if (m.substr(i, 4) == "&lt;") { pending += '<'; i += 4; continue; }
      if (m.substr(i, 4) == "&gt;") { pending += '>'; i += 4; continue; }
      if (m.substr(i, 5) == "&amp;") { pending += '&'; i += 5; continue; }
    }
    if (c == '<') {
      const auto close = m.find('>', i + 1);
      if (close != std::string_view::npos) {
        if (auto tag = parse_tag(m.substr(i + 1, close - i - 1))) {
          bool applied = true;
          // The text gathered so far belongs to the old style, so it must leave before the stacks
          // change.
          flush();
          switch (tag->kind) {
            case TagKind::ColorOpen: colors.push_back(tag->color); break;
            case TagKind::SizeOpen: sizes.push_back(tag->size); break;
            case TagKind::BoldOpen: ++bold; break;
            case TagKind::ColorClose: applied = colors.size() > 1; if (applied) colors.pop_back(); break;
            case TagKind::SizeClose: applied = sizes.size() > 1; if (applied) sizes.pop_back(); break;
            // With a bold base the count starts at 1 and cannot fall below it, so markup cannot
            // turn the base's bold off.
            case TagKind::BoldClose: applied = bold > (base.bold ? 1 : 0); if (applied) --bold; break;
          }
          // A refused close falls through: its opening bracket is added as text and the scan goes
          // on at the next character.
          if (applied) { i = close + 1; continue; }
        }
      }
    }
    pending += c;
    ++i;
  }
  flush();
  return out;
}

std::string markup_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each input character is escaped once, so the ampersands that the escapes add are not escaped
  // again.
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

}  // namespace platform::ui
