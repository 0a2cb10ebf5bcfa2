// The fuzzer's request lines: valid requests built from what the game has answered so far (the
// objects, components, fields and methods that `find` and `get` reported), and the same requests
// with type-confused values, deep nesting, huge and non-finite numbers, long and invalid UTF-8, or
// cut and scrambled bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzz {

using Json = nlohmann::ordered_json;

/// One generated line and what its reply must show.
struct Line {
  std::string text;
  std::string kind;  // which generator made it, for the figures
  /// The id the reply must begin with, exactly as written; nothing when the line has no id that
  /// can be echoed (none, one of a refused kind, or one the scrambling may have cut).
  std::optional<std::string> id;
  /// The line carries an id of a refused kind: the reply must carry none.
  bool refused_id = false;
  /// The request as built, for lines sent as they were built (the pool learns from their replies).
  Json request;
};

/// What the game has told the fuzzer about its objects.
class Pool {
 public:
  /// Learns from a request and its reply (find results, field lists, method names in errors).
  void learn(const Json& request, const Json& reply);

  struct Component {
    std::string path, type;
    Json fields = Json::object();  // name -> last value read
    std::vector<std::string> methods;
  };
  std::vector<std::string> paths;
  std::set<std::string> tags{"Untagged", "Player"}, names{"Canvas", "Player", "MenuCanvas"}, types;
  std::map<std::pair<std::string, std::string>, Component> components;

 private:
  void add_object(const Json& o);
  std::set<std::string> known_paths_;
};

class Generator {
 public:
  Generator(std::uint64_t seed, std::string settings_dir);

  /// The lines that open a session: configure, a scene, a few frames, the first finds.
  std::vector<Line> opening();
  /// The next line, from the pool as it stands.
  Line next(const Pool& pool);

 private:
  Json valid(const Pool& pool);
  Line with_id(const Json& request, const std::string& kind);
  std::string type_confused(Json request);
  std::string deeply_nested(const Json& request, std::optional<std::string>& id, bool& refused);
  std::string huge_number(const Json& request);
  std::string long_text(const Json& request, std::optional<std::string>& id, bool& refused);
  std::string scrambled(const std::string& line, std::size_t keep_prefix);

  std::string id_text();
  std::string any_string(std::size_t max_chars);
  std::string number_token();
  Json small_value(const Json& like);
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  template <class C>
  const auto& one_of(const C& c) {
    auto it = c.begin();
    std::advance(it, pick(static_cast<int>(c.size())));
    return *it;
  }

  std::mt19937_64 rng_;
  std::string settings_dir_;
  int serial_ = 0;
};

}  // namespace fuzz
