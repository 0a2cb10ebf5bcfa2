#include "driver/request_line.h"

#include <optional>
#include <stdexcept>

namespace driver {

namespace {

constexpr std::size_t kEnd = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view s, std::size_t i) {
  while (i < s.size() && is_space(s[i])) ++i;
  return i;
}

// The end of the string that starts at s[i] == '"', just past its closing quote, or kEnd.
std::size_t string_end(std::string_view s, std::size_t i) {
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\') ++i;
    else if (s[i] == '"') return i + 1;
  }
  return kEnd;
}

// The end of the value that starts at s[i]: a string, a bracketed value (its brackets counted, not
// checked, since the parser checks them), or a bare word up to the next separator.
std::size_t value_end(std::string_view s, std::size_t i) {
  if (i >= s.size()) return kEnd;
  if (s[i] == '"') return string_end(s, i);
  if (s[i] == '{' || s[i] == '[') {
    std::size_t depth = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '"') {
        i = string_end(s, i);
        if (i == kEnd) return kEnd;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      else if ((c == '}' || c == ']') && --depth == 0) return i + 1;
      ++i;
    }
    return kEnd;
  }
  const std::size_t from = i;
  while (i < s.size() && !is_space(s[i]) && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ':') ++i;
  return i > from ? i : kEnd;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  if (i >= t.size() || !is_digit(t[i])) return false;
  if (t[i] == '0') ++i;
  else
    while (i < t.size() && is_digit(t[i])) ++i;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (i >= t.size() || !is_digit(t[i])) return false;
    while (i < t.size() && is_digit(t[i])) ++i;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i >= t.size() || !is_digit(t[i])) return false;
    while (i < t.size() && is_digit(t[i])) ++i;
  }
  return i == t.size();
}

// A string token as the parser reads it, or nothing when it is not a valid JSON string.
std::optional<std::string> string_token(std::string_view token) {
  try {
    const Json j = Json::parse(token);
    if (j.is_string()) return j.get<std::string>();
  } catch (const Json::exception&) {
  }
  return std::nullopt;
}

bool is_id_key(std::string_view token) {
  if (token == "\"id\"") return true;
  if (token.find('\\') == kEnd) return false;
  const auto key = string_token(token);  // an escaped spelling such as "\u0069d"
  return key && *key == "id";
}

RequestId id_of(std::string_view value) {
  RequestId id;
  if (value == "null" || (value.front() == '"' && string_token(value))) {
    id = {RequestId::Kind::Echoed, std::string(value)};
  } else if (is_json_number(value)) {
    // Echoed digit for digit (a whole number past 64 bits too), unless no reader could take it back.
    try {
      [[maybe_unused]] const Json read_back = Json::parse(value);
      id = {RequestId::Kind::Echoed, std::string(value)};
    } catch (const Json::exception&) {
      id = {RequestId::Kind::Refused, "\"id\" is a number too large to read"};
    }
  } else if (value.front() == '[' || value.front() == '{' || value == "true" || value == "false") {
    id = {RequestId::Kind::Refused, "\"id\" must be a number, a string or null"};
  }
  return id;
}

// Refuses a container opened deeper than the limit, before the parser builds it.
struct TooDeep {};

}  // namespace

RequestId find_request_id(std::string_view s, bool cut) {
  RequestId found;
  std::size_t i = 0;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // a byte-order mark, which the parser skips too
  i = skip_space(s, i);
  if (i >= s.size() || s[i] != '{') return found;
  i = skip_space(s, i + 1);
  if (i < s.size() && s[i] == '}') return found;
  while (i < s.size() && s[i] == '"') {
    const std::size_t key_end = string_end(s, i);
    if (key_end == kEnd) break;
    const std::string_view key = s.substr(i, key_end - i);
    i = skip_space(s, key_end);
    if (i >= s.size() || s[i] != ':') break;
    i = skip_space(s, i + 1);
    const std::size_t end = value_end(s, i);
    if (end == kEnd || (cut && end == s.size())) break;
    if (is_id_key(key)) found = id_of(s.substr(i, end - i));
    i = skip_space(s, end);
    if (i >= s.size() || s[i] != ',') break;
    i = skip_space(s, i + 1);
  }
  return found;
}

void put_request_id(std::string& reply, const RequestId& id) {
  if (id.kind == RequestId::Kind::Echoed) reply.insert(1, "\"id\":" + id.text + ",");
}

Json parse_request(std::string_view line) {
  const Json::parser_callback_t refuse_deep = [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxRequestDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(line, refuse_deep);
  } catch (const TooDeep&) {
    throw std::invalid_argument("the request nests lists and objects deeper than " + std::to_string(kMaxRequestDepth) +
                                " levels");
  } catch (const Json::parse_error& e) {
    throw std::invalid_argument(std::string("the request is not valid JSON: ") + e.what());
  } catch (const Json::out_of_range& e) {
    throw std::invalid_argument(std::string("the request holds a number out of range: ") + e.what());
  } catch (const Json::exception& e) {
    throw std::invalid_argument(std::string("the request cannot be read: ") + e.what());
  }
}

}  // namespace driver
