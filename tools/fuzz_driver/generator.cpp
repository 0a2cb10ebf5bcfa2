/*
 * Builds the lines a fuzzing session sends, steered by what earlier replies revealed. The pool
 * collects paths, names, component fields and method names from replies, and the generator draws a
 * well-formed request from it, then sends it as built or damages it in one of several ways. A line
 * also carries the id its reply must echo, or a flag that its id is of a refused kind. All random
 * choices come from one engine, so adding or reordering a draw changes the later lines of a given
 * seed. Requests grow richer only when learn is called with replies between calls to next.
 */
#include "tools/fuzz_driver/generator.h"

#include <algorithm>

namespace fuzz {

namespace {

// The names a reply lists after "(it has: " up to the closing parenthesis.
std::vector<std::string> listed_names(const std::string& error) {
  // For "... (it has: Jump, Run)" this gives Jump and Run; for "(it has: none)", or with no such
  // list at all, it gives nothing.
  std::vector<std::string> out;
  // The last occurrence counts, so the same words quoted earlier in the message do not win. The 9
  // added below is the length of this marker; without a closing parenthesis the rest of the
  // message is taken.
  const auto at = error.rfind("(it has: ");
  if (at == std::string::npos) return out;
  const auto end = error.find(')', at);
  std::string list = error.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9);
  std::size_t from = 0;
  // Equality is allowed: an empty list, or one ending in ", ", puts from at the very end, where
  // substr still works and yields an empty name that is dropped.
  while (from <= list.size()) {
    auto comma = list.find(", ", from);
    std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (!name.empty() && name != "none") out.push_back(name);
    if (comma == std::string::npos) break;
    from = comma + 2;
  }
  return out;
}

// Limits the path list, children included. Names, tags, types and components are not limited by
// it.
constexpr std::size_t kMaxPaths = 4000;

// A string member, or "" when it is missing or of another kind (replies and requests are
// trusted for nothing).
std::string text_of(const Json& j, const char* key) {
  // The key must be known to exist before it is read, because operator[] on a const Json does not
  // create a missing member.
  if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return "";
  return j[key].get<std::string>();
}

// Kept as text because many of these do not survive in a Json value: 1e400 overflows a double,
// 9223372036854775808 is one past the signed 64-bit range, and NaN, 01 or +1 are not JSON at all.
// huge_number pastes them into the finished line.
const char* const kNumberTokens[] = {
    "1e400", "-1e400", "1e308", "-1e308", "3.4e38", "3.5e38", "-3.4e38", "1e-40", "-1e-40", "1e-400", "4.9e-324",
    "-0", "-0.0", "0", "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
    "18446744073709551615", "18446744073709551616", "123456789012345678901234567890", "2147483647", "-2147483648",
    "2147483648", "-2147483649", "1000001", "99999999999", "1e30", "0.5", "1E+2", "1e5000000000",
    "NaN", "Infinity", "-Infinity", "nan", "1.", ".5", "01", "+1", "0x10"};

// Pieces of text, valid and not: plain, Hangul, emoji, markup, escapes the lexer refuses, and raw
// bytes that are not UTF-8 (none of them a line break).
const char* const kTextPieces[] = {
    "a", "Kim", " ", "가", "한글", "\xF0\x9F\x98\x80", "<color=#ff0000>", "</b>", "<size=900>", "\\n", "\\t", "\\\"",
    "\\\\", "\\u0000", "\\u00e9", "\\ud83d\\ude00", "\\ud800", "\\udc00x", "\\uZZZZ", "\\x41", "\xFF", "\xC0\xAF",
    "\xED\xA0\x80", "\xE2\x82", "\x80", "\xF8\x88\x80\x80\x80", "/", "[1]", "..", "%s%n", "\x01", "\x7F", "\r"};

}  // namespace

// --- the pool ------------------------------------------------------------------------------------

void Pool::add_object(const Json& o) {
  // An object without a usable path is skipped whole, since no later request could address it.
  if (!o.is_object()) return;
  const std::string path = text_of(o, "path");
  if (path.empty()) return;
  // The size test comes first, so once the cap is reached nothing more is inserted. The set
  // rejects duplicates, while the vector keeps one copy of each path in order of discovery.
  if (known_paths_.size() < kMaxPaths && known_paths_.insert(path).second) paths.push_back(path);
  if (o.contains("name") && o["name"].is_string()) names.insert(o["name"].get<std::string>());
  if (o.contains("tag") && o["tag"].is_string()) tags.insert(o["tag"].get<std::string>());
  if (o.contains("components") && o["components"].is_array())
    for (const auto& c : o["components"])
      if (c.is_string()) {
        types.insert(c.get<std::string>());
        // A component seen again gets its existing entry back, so the fields and methods learned
        // earlier survive a repeated find.
        auto& entry = components[{path, c.get<std::string>()}];
        entry.path = path;
        entry.type = c.get<std::string>();
      }
  // Children arrive as bare paths. Their names, tags and components become known only when a find
  // reports the children themselves.
  if (o.contains("children") && o["children"].is_array())
    for (const auto& c : o["children"])
      if (c.is_string() && known_paths_.size() < kMaxPaths && known_paths_.insert(c.get<std::string>()).second)
        paths.push_back(c.get<std::string>());
}

// Knowledge builds up in steps: a find creates component entries, a get of the whole component
// fills in its fields, and a failed call fills in its methods. Requests that are not objects are
// ignored, which covers the null request of lines damaged after serialization.
void Pool::learn(const Json& request, const Json& reply) {
  if (!request.is_object() || !reply.is_object()) return;
  const std::string cmd = text_of(request, "cmd");
  // Anything but a boolean true counts as failure, including a missing "ok" or the text "true".
  const bool ok = reply.contains("ok") && reply["ok"].is_boolean() && reply["ok"].get<bool>();
  if (cmd == "find" && ok && reply.contains("value") && reply["value"].is_array()) {
    for (const auto& o : reply["value"]) add_object(o);
  } else if (cmd == "get" && ok && !request.contains("field") && reply["value"].is_object()) {
    // Looks up without creating, so a reply about a component no find has reported adds nothing. A
    // get that names a field was left out above because its value is that one field, not the table
    // of fields.
    auto it = components.find({text_of(request, "path"), text_of(request, "component")});
    if (it != components.end()) it->second.fields = reply["value"];
  } else if (cmd == "call" && !ok && reply.contains("error") && reply["error"].is_string()) {
    const std::string error = reply["error"].get<std::string>();
    // Other call errors say nothing about the method list and must not overwrite it with an empty
    // one.
    if (error.find("has no method") == std::string::npos) return;
    auto it = components.find({text_of(request, "path"), text_of(request, "component")});
    if (it != components.end()) it->second.methods = listed_names(error);
  }
}

// --- the generator -------------------------------------------------------------------------------

Generator::Generator(std::uint64_t seed, std::string settings_dir) : rng_(seed), settings_dir_(std::move(settings_dir)) {}

// The order matters: configure comes before the scene is loaded, frames run next, and the finds
// then have objects to report. The two tags are the ones a new pool starts with.
std::vector<Line> Generator::opening() {
  static const char* const modes[] = {"off", "ok", "fail", "slow"};
  std::vector<Line> out;
  // The shift leaves 52 bits, so the seed is never negative and is exact even for a reader that
  // holds numbers as doubles.
  out.push_back(with_id({{"cmd", "configure"},
                         {"seed", static_cast<long long>(rng_() >> 12)},
                         {"settings_dir", settings_dir_},
                         {"ads", modes[pick(4)]}},
                        "opening"));
  out.push_back(with_id({{"cmd", "load"}, {"scene", chance(0.5) ? "Main" : "SampleScene"}}, "opening"));
  out.push_back(with_id({{"cmd", "step"}, {"frames", 30}}, "opening"));
  for (const char* tag : {"Untagged", "Player"}) out.push_back(with_id({{"cmd", "find"}, {"tag", tag}}, "opening"));
  return out;
}

// Returns the id as raw JSON text, not as a Json value, because the reply is compared with the
// exact spelling: 1E+2 must not come back as 100.0.
std::string Generator::id_text() {
  switch (pick(7)) {
    case 0: return std::to_string(pick(200000) - 1000);
    case 1: {  // a whole number past 64 bits, or just inside
      // The first digit is never 0, since JSON forbids leading zeros. With 15 to 44 more digits
      // the number has 16 to 45, on both sides of the 19 digits of the signed 64-bit limit.
      std::string digits(1, static_cast<char>('1' + pick(9)));
      const int n = 15 + pick(30);
      for (int i = 0; i < n; ++i) digits += static_cast<char>('0' + pick(10));
      return (chance(0.3) ? "-" : "") + digits;
    }
    case 2: {
      static const char* const floats[] = {"-12.5e-3", "0.25", "1E+2", "-0", "3.0", "6.02e23", "1e-300"};
      return floats[pick(7)];
    }
    case 3: return "null";
    // The escape is sent as six characters, and the echo must keep it that way. The serial makes
    // the text ids distinct within a session.
    case 4: return "\"\\u00e9-" + std::to_string(++serial_) + "\"";
    case 5: return "\"가-" + std::to_string(++serial_) + "\"";
    default: return "\"r" + std::to_string(++serial_) + "\"";
  }
}

// The one place that fills in line.request, so only lines made here can teach the pool anything.
Line Generator::with_id(const Json& request, const std::string& kind) {
  Line line;
  line.kind = kind;
  line.request = request;
  // The replace handler turns invalid UTF-8 into U+FFFD; the default handler would throw on the
  // raw bytes any_string can produce.
  std::string body = request.dump(-1, ' ', false, Json::error_handler_t::replace);
  // About 70% of lines get an id to echo, 6% one of a refused kind, and the other 24% none.
  const double roll = std::uniform_real_distribution<double>(0, 1)(rng_);
  if (roll < 0.7) {
    line.id = id_text();
    // Splices the id in front by dropping the body's opening brace: id 7 and {"cmd":"settings"}
    // give {"id":7,"cmd":"settings"}. An empty body needs no comma, hence the separate case.
    line.text = "{\"id\":" + *line.id + (body == "{}" ? "}" : "," + body.substr(1));
  } else if (roll < 0.76) {
    static const char* const refused[] = {"true", "false", "[1]", "{\"a\":1}", "[]", "1e400", "-1e999"};
    line.refused_id = true;
    line.text = "{\"id\":" + std::string(refused[pick(7)]) + (body == "{}" ? "}" : "," + body.substr(1));
  } else {
    line.text = body;
  }
  return line;
}

// The limit is in bytes and can be overshot by part of the last piece, as pieces are never cut: a
// drawn length of 4 in the Hangul style gives two syllables, 6 bytes. One style holds for the
// whole string.
std::string Generator::any_string(std::size_t max_chars) {
  std::string s;
  const std::size_t n = static_cast<std::size_t>(std::uniform_int_distribution<long long>(0, static_cast<long long>(max_chars))(rng_));
  const int style = pick(3);
  while (s.size() < n) {
    if (style == 0) s += static_cast<char>('a' + pick(26));
    else if (style == 1) s += "가";
    else s += kTextPieces[pick(static_cast<int>(std::size(kTextPieces)))];
  }
  return s;
}

std::string Generator::number_token() { return kNumberTokens[pick(static_cast<int>(std::size(kNumberTokens)))]; }

// Gives a new value of the same kind, so that a set passes type checks and reaches the code behind
// them. Null comes back unchanged.
Json Generator::small_value(const Json& like) {
  auto num = [&] { return std::uniform_real_distribution<double>(-50, 50)(rng_); };
  if (like.is_boolean()) return !like.get<bool>();
  // Whole numbers fall between -10 and 29; the test must precede is_number, which is true for them
  // as well.
  if (like.is_number_integer()) return pick(40) - 10;
  if (like.is_number()) return num();
  if (like.is_string()) return chance(0.5) ? like : Json(any_string(12));
  if (like.is_array()) {
    Json out = Json::array();
    // About one element in five stays as it was. The length never changes, so a vector keeps its
    // number of parts.
    for (const auto& e : like) out.push_back(chance(0.8) ? small_value(e) : e);
    return out;
  }
  if (like.is_object()) {
    Json out = Json::object();
    // Numeric members land in 0 to 1, as colour channels do: a draw of 10 gives 0.7, and 40 gives
    // 1.3, clamped to 1. About half the results sit exactly on one of the two ends.
    for (const auto& [k, v] : like.items()) out[k] = v.is_number() ? Json(std::clamp(num() * 0.02 + 0.5, 0.0, 1.0)) : v;
    return out;
  }
  return like;
}

// The roll is compared with rising limits, so each command's share is the gap to the limit before
// it: find 14%, component requests 36%, step 14%. While no component is known, their share falls
// through to step.
Json Generator::valid(const Pool& pool) {
  const int roll = pick(100);
  const bool have_paths = !pool.paths.empty();
  // Before any find has answered, a fixed path stands in, because one_of cannot draw from an empty
  // container.
  const std::string path = have_paths ? one_of(pool.paths) : "Canvas";
  if (roll < 14) {
    switch (pick(4)) {
      case 0: return {{"cmd", "find"}, {"name", one_of(pool.names)}};
      case 1: return {{"cmd", "find"}, {"tag", one_of(pool.tags)}};
      case 2:
        if (!pool.types.empty()) return {{"cmd", "find"}, {"component", one_of(pool.types)}};
        // With no component types known yet, the request becomes a find by path.
        [[fallthrough]];
      default: return {{"cmd", "find"}, {"path", path}};
    }
  }
  if (roll < 50 && !pool.components.empty()) {
    const auto& c = one_of(pool.components).second;
    const int what = pick(10);
    // Without known fields a whole get is the only choice, and its reply is what makes the field,
    // set and call requests below possible.
    if (what < 3 || c.fields.empty()) return {{"cmd", "get"}, {"path", c.path}, {"component", c.type}};
    auto field = c.fields.begin();
    std::advance(field, pick(static_cast<int>(c.fields.size())));
    const std::string name = field.key();
    const Json& current = field.value();
    if (what < 5) return {{"cmd", "get"}, {"path", c.path}, {"component", c.type}, {"field", name}};
    // Half of the sets write back the value last read, the other half a changed one of the same
    // kind.
    if (what < 8)
      return {{"cmd", "set"}, {"path", c.path}, {"component", c.type}, {"field", name},
              {"value", chance(0.5) ? current : small_value(current)}};
    Json call = {{"cmd", "call"}, {"path", c.path}, {"component", c.type}};
    // With no methods known, a made-up name is called on purpose: the "has no method" error lists
    // the real ones, which learn stores for later calls.
    call["method"] = c.methods.empty() ? std::string("Fuzz") : one_of(c.methods);
    Json args = Json::array();
    for (int i = pick(3); i > 0; --i) {
      switch (pick(3)) {
        case 0: args.push_back(chance(0.5)); break;
        case 1: args.push_back(pick(5)); break;
        default: args.push_back(any_string(8)); break;
      }
    }
    call["args"] = args;
    return call;
  }
  // Zero frames and a zero dt are both possible; dt stays below a thirtieth of a second.
  if (roll < 64) return {{"cmd", "step"}, {"frames", pick(12)}, {"dt", std::uniform_real_distribution<double>(0, 1.0 / 30)(rng_)}};
  if (roll < 72) {
    static const char* const actions[] = {"down", "drag", "up"};
    // Actions are drawn independently, so an up or drag may come with no down before it. Both
    // coordinate ranges include their ends, 1080 and 1920.
    return {{"cmd", "pointer"}, {"action", actions[pick(3)]}, {"x", pick(1081)}, {"y", pick(1921)}, {"pointer", pick(3)}};
  }
  if (roll < 76)
    return {{"cmd", "steer"}, {"x", std::uniform_real_distribution<double>(-1, 1)(rng_)},
            {"y", std::uniform_real_distribution<double>(-1, 1)(rng_)}};
  if (roll < 82) return {{"cmd", "click"}, {"path", path}};
  if (roll < 86) return {{"cmd", "type"}, {"path", path}, {"text", any_string(20)}};
  if (roll < 90) return {{"cmd", "events"}, {"clear", chance(0.7)}};
  if (roll < 93) return {{"cmd", "settings"}};
  if (roll < 96) {
    static const char* const modes[] = {"off", "ok", "fail", "slow"};
    Json r = {{"cmd", "ads"}};
    // The three members are drawn separately, so a request may carry all of them or only the
    // command.
    if (chance(0.3)) r["mode"] = modes[pick(4)];
    if (chance(0.5)) r["answer"] = true;
    if (chance(0.3)) r["close"] = true;
    return r;
  }
  // The pool does not forget destroyed objects, so later requests can still name them.
  if (roll < 97) return {{"cmd", "destroy"}, {"path", path}};
  if (roll < 98) return {{"cmd", "screenshot"}, {"file", settings_dir_ + "/shot.png"}};
  return {{"cmd", "load"}, {"scene", chance(0.5) ? "Main" : "SampleScene"}};
}

// Swaps one argument for a value of another kind and returns valid JSON text, which next parses
// again so that with_id can add an id.
std::string Generator::type_confused(Json request) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : request.items()) keys.push_back(k);
  static const Json others[] = {true, 0, -1, 3.5, "x", nullptr, Json::array(), Json::object(), Json::array({1, 2, 3}),
                                Json{{"x", 1}}, Json::array({"a", Json::array({nullptr})})};
  const std::string key = chance(0.1) ? "cmd" : one_of(keys);
  Json value = others[pick(static_cast<int>(std::size(others)))];
  // A draw of the same kind would confuse nothing, so null takes its place: "frames":4 with 0
  // drawn becomes "frames":null. Integers and floats count as different kinds here.
  if (value.type() == request[key].type()) value = nullptr;
  request[key] = value;
  if (chance(0.2)) {  // an argument the command does not take
    const std::string extra = any_string(6);
    // The name "id" is left out because with_id adds that member itself, and a second one would
    // make the expected echo unclear.
    if (extra != "id") request[extra] = 1;
  }
  return request.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes the nesting as text, since building and dumping a Json this deep would strain the
// fuzzer's own stack. The id and the refused flag go back through the references.
std::string Generator::deeply_nested(const Json& request, std::optional<std::string>& id, bool& refused) {
  static const int depths[] = {15, 16, 17, 64, 1000, 5000, 64000, 200000, 500000};
  const int depth = depths[pick(static_cast<int>(std::size(depths)))];
  std::string nest;
  const bool objects = chance(0.3);
  for (int i = 0; i < depth; ++i) nest += objects ? "{\"a\":" : "[";
  nest += "1";
  // One line in ten is left unclosed, so the reader meets the end of input while still at full
  // depth.
  if (chance(0.9))
    for (int i = 0; i < depth; ++i) nest += objects ? "}" : "]";
  std::string body = request.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (chance(0.35)) {  // the id itself
    id.reset();
    refused = true;
    return "{\"id\":" + nest + "," + body.substr(1);
  }
  refused = false;
  id = id_text();
  // The id stands before the nesting, so a reader going left to right has it before it gives up on
  // the depth.
  return "{\"id\":" + *id + ",\"value\":" + nest + "," + body.substr(1);
}

// Puts a marker string where the number goes, dumps, then swaps the marker and its quotes for the
// raw token: "frames":"@@NUMBER@@" becomes "frames":1e400. The key need not belong to the command.
std::string Generator::huge_number(const Json& request) {
  Json r = request;
  static const char* const keys[] = {"frames", "dt", "x", "y", "pointer", "value", "seed", "args"};
  const std::string key = keys[pick(static_cast<int>(std::size(keys)))];
  const std::string token = number_token();
  if (key == "args") r[key] = Json::array({"@@NUMBER@@"});
  else if (key == "value" && chance(0.5)) r[key] = Json::array({"@@NUMBER@@", 1, "@@NUMBER@@"});
  else r[key] = "@@NUMBER@@";
  std::string body = r.dump(-1, ' ', false, Json::error_handler_t::replace);
  // The 12 characters are the marker and its two quotes. No token contains the marker, so the loop
  // ends.
  for (std::size_t at; (at = body.find("\"@@NUMBER@@\"")) != std::string::npos;) body.replace(at, 12, token);
  return body;
}

std::string Generator::long_text(const Json& request, std::optional<std::string>& id, bool& refused) {
  Json r = request;
  // Never "file": a screenshot is only ever written into the session's own folder.
  static const char* const keys[] = {"path", "text", "name", "component", "field", "scene", "cmd", "tag"};
  const std::string key = keys[pick(static_cast<int>(std::size(keys)))];
  static const std::size_t sizes[] = {40, 1000, 20000, 200000};
  // An upper bound, not the length: any_string draws the length from 0 up to it.
  std::size_t size = sizes[pick(4)];
  if (chance(0.01)) size = (1u << 20) + 100;  // past the line limit
  r[key] = "@@TEXT@@";
  std::string body = r.dump(-1, ' ', false, Json::error_handler_t::replace);
  // Spliced in after the dump, which would otherwise escape the quotes and backslashes and replace
  // the invalid bytes.
  std::string text = any_string(size);
  // Raw text goes in as it is: quotes and backslashes the pieces do not escape stay lone.
  std::replace(text.begin(), text.end(), '\n', ' ');
  body.replace(body.find("@@TEXT@@"), 8, text);
  if (chance(0.1)) {  // in the id instead: such an id is not a string any reader takes
    id.reset();
    refused = true;
    return "{\"id\":\"\xFF" + std::to_string(++serial_) + "\"," + body.substr(1);
  }
  refused = false;
  id = id_text();
  return "{\"id\":" + *id + "," + body.substr(1);
}

// Damages only what follows the first keep bytes, where next puts the id, so the reply can still
// be held to it. The early return also keeps pick from being called with an empty range.
std::string Generator::scrambled(const std::string& line, std::size_t keep) {
  std::string s = line;
  if (s.size() <= keep) return s;
  switch (pick(4)) {
    // At least one byte is always cut: with 10 kept of 30, the new length is 10 to 29.
    case 0: s.resize(keep + static_cast<std::size_t>(pick(static_cast<int>(s.size() - keep)))); break;
    case 1:
      for (int i = 1 + pick(4); i > 0; --i) {
        char c = static_cast<char>(pick(256));
        // A line break would split the request into two lines and put replies out of step with
        // requests.
        if (c == '\n') c = '"';
        s[keep + static_cast<std::size_t>(pick(static_cast<int>(s.size() - keep)))] = c;
      }
      break;
    case 2: s.insert(keep + static_cast<std::size_t>(pick(static_cast<int>(s.size() - keep))), chance(0.5) ? "," : "}{"); break;
    default: s += chance(0.5) ? " trailing" : "\r"; break;
  }
  return s;
}

Line Generator::next(const Pool& pool) {
  const Json request = valid(pool);
  // Shares out of 100: 46 valid, 12 type-confused, 8 deeply nested, 12 huge numbers, 10 long text,
  // 8 scrambled and 4 not a request.
  const int roll = pick(100);
  if (roll < 46) return with_id(request, "valid");
  Line line;
  if (roll < 58) {
    line = with_id(Json::parse(type_confused(request)), "type-confused");
    return line;
  }
  if (roll < 66) {
    line.kind = "deep nesting";
    line.text = deeply_nested(request, line.id, line.refused_id);
    return line;
  }
  if (roll < 78) {
    line.kind = "huge numbers";
    line.id = id_text();
    line.text = "{\"id\":" + *line.id + "," + huge_number(request).substr(1);
    return line;
  }
  if (roll < 88) {
    line.kind = "long text";
    line.text = long_text(request, line.id, line.refused_id);
    return line;
  }
  if (roll < 96) {
    line.kind = "scrambled";
    line.id = id_text();
    const std::string head = "{\"id\":" + *line.id + ",";
    // The head's size is passed as the part to keep, so the id and its comma stay whole.
    line.text = scrambled(head + request.dump(-1, ' ', false, Json::error_handler_t::replace).substr(1), head.size());
    return line;
  }
  line.kind = "not a request";
  static const char* const others[] = {"", " ", "null", "[]", "[{\"cmd\":\"step\"}]", "\"step\"", "{}", "{\"cmd\":\"jump\"}",
                                       "{\"cmd\":\"step\"}{\"cmd\":\"step\"}", "\xEF\xBB\xBF{\"cmd\":\"settings\"}", "{\"cmd\":"};
  // None of these carries an id, so line.id stays empty.
  line.text = others[pick(static_cast<int>(std::size(others)))];
  return line;
}

}  // namespace fuzz
