/*
 * Turns component fields into JSON and back by handing a visitor to the component's describe(),
 * which calls the visitor once per listed member. EachField funnels the typed callbacks into a few
 * templates, and three visitors build on it: one collects values, one sets a single named value,
 * one collects names. Conversion goes through the to_json and from_json overloads, where from_json
 * reports refusal as the tail of a sentence that write_field completes with the field's name.
 * Reading and writing both act on the first field of a given name, so they agree when a name is
 * listed twice.
 */
#include "driver/field_json.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/world.h"

namespace driver {

namespace {

using platform::Color;
using platform::LayerMask;
using platform::Quat;
using platform::TemplateRef;
using platform::Vec2;
using platform::Vec3;

// Calls self().visit(name, value) for every field type, so that each visitor below is one template.
template <class Self>
class EachField : public platform::FieldVisitor {
 public:
  using FieldVisitor::field;
  void field(std::string_view n, bool& v) override { self().visit(n, v); }
  void field(std::string_view n, int& v) override { self().visit(n, v); }
  void field(std::string_view n, float& v) override { self().visit(n, v); }
  void field(std::string_view n, std::string& v) override { self().visit(n, v); }
  void field(std::string_view n, Vec2& v) override { self().visit(n, v); }
  void field(std::string_view n, Vec3& v) override { self().visit(n, v); }
  void field(std::string_view n, Quat& v) override { self().visit(n, v); }
  void field(std::string_view n, Color& v) override { self().visit(n, v); }
  void field(std::string_view n, LayerMask& v) override { self().visit(n, v); }
  void field(std::string_view n, TemplateRef& v) override { self().visit(n, v); }
  void field(std::string_view n, std::vector<int>& v) override { self().visit(n, v); }
  void field(std::string_view n, std::vector<float>& v) override { self().visit(n, v); }
  void field(std::string_view n, std::vector<std::string>& v) override { self().visit(n, v); }
  void field(std::string_view n, std::vector<Vec3>& v) override { self().visit(n, v); }
  void field(std::string_view n, std::vector<Color>& v) override { self().visit(n, v); }
  // The bounded overloads go to visit_in rather than visit, so a visitor that ignores limits has
  // to forward them itself, as Reader and Names do. Writer is the one that checks them.
  void field(std::string_view n, int& v, platform::Limits l) override { self().visit_in(n, v, l); }
  void field(std::string_view n, float& v, platform::Limits l) override { self().visit_in(n, v, l); }
  void field(std::string_view n, Vec3& v, platform::Limits l) override { self().visit_in(n, v, l); }
  void field(std::string_view n, std::string& v, platform::Limits l) override { self().visit_in(n, v, l); }
  void reference(std::string_view n, platform::ReferenceSlot& s) override { self().visit_reference(n, s); }
  void reference_list(std::string_view n, platform::ReferenceListSlot& s) override { self().visit_list(n, s); }
  void method(std::string_view n, platform::Method m) override { self().visit_method(n, std::move(m)); }

 private:
  // The cast holds because each visitor derives from EachField of itself; deriving from EachField
  // of another class would make it undefined.
  Self& self() { return static_cast<Self&>(*this); }
};

// --- values to JSON ----------------------------------------------------------------------------

Json path_or_null(const platform::GameObject* o) { return o ? Json(object_path(*o)) : Json(nullptr); }

// The scalar overloads take a World they don't use so that the list template below can call
// to_json(w, e) for any element type.
Json to_json(platform::World&, bool v) { return v; }
Json to_json(platform::World&, int v) { return v; }
// JSON has no spelling for infinity or NaN, so such a float reads as null. Writing that null back
// is refused, because finite_float takes numbers only.
Json to_json(platform::World&, float v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
Json to_json(platform::World&, const std::string& v) { return v; }
Json to_json(platform::World&, Vec2 v) { return Json{{"x", v.x}, {"y", v.y}}; }
Json to_json(platform::World&, Vec3 v) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
Json to_json(platform::World&, Quat v) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}}; }
Json to_json(platform::World&, Color v) { return Json{{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}}; }
// A set bit whose layer has no name is listed by its index, so no bit is lost. With layer 0 named
// "Ground" and layer 2 unnamed, bits 5 read as ["Ground", 2], a mix that from_json accepts again.
Json to_json(platform::World& w, LayerMask v) {
  Json out = Json::array();
  for (int i = 0; i < 32; ++i)
    if (v.contains(i)) {
      const std::string& name = w.layers().name(i);
      if (name.empty()) out.push_back(i);
      else out.push_back(name);
    }
  return out;
}
Json to_json(platform::World&, const TemplateRef& v) { return v ? Json(v->name) : Json(nullptr); }
template <class T>
Json to_json(platform::World& w, const std::vector<T>& v) {
  Json out = Json::array();
  for (const auto& e : v) out.push_back(to_json(w, e));
  return out;
}

// --- JSON to values: each returns "" or what the value should have been -----------------------

bool finite_float(const Json& j, float& out) {
  // The number is checked as a double before it is narrowed, since converting a double beyond
  // float's range is undefined. 1e39 is finite as a double but above float's maximum of about
  // 3.4e38, so it is refused and out stays untouched.
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Numbers from an object's named keys, or from an array of that many (the optional last one
// keeps its current value when left out).
template <std::size_t N>
bool numbers(const Json& j, const char* const (&keys)[N], float* out[N], bool last_optional) {
  // Values are gathered in a local array and copied out at the end, so a refusal halfway through
  // changes none of the targets. Starting from the current values is what lets the optional last
  // number be left out.
  float read[N];
  for (std::size_t i = 0; i < N; ++i) read[i] = *out[i];
  if (j.is_object()) {
    // An unknown key refuses the whole object, so a misspelt key is reported instead of being
    // dropped: {"x":1,"y":2,"q":3} is no Vec2.
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (std::size_t i = 0; i < N; ++i) known = known || key == keys[i];
      if (!known) return false;
      (void)value;
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!j.contains(keys[i])) {
        if (last_optional && i == N - 1) continue;
        return false;
      }
      if (!finite_float(j[keys[i]], read[i])) return false;
    }
  } else if (j.is_array()) {
    // For a colour N is 4 and the last number is optional, so arrays of 3 or 4 pass; for the other
    // types the size must be exactly N.
    if (j.size() != N && !(last_optional && j.size() == N - 1)) return false;
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!finite_float(j[i], read[i])) return false;
  } else {
    return false;
  }
  for (std::size_t i = 0; i < N; ++i) *out[i] = read[i];
  return true;
}

std::string from_json(platform::World&, const Json& j, bool& v) {
  if (!j.is_boolean()) return "takes true or false";
  v = j.get<bool>();
  return "";
}
std::string from_json(platform::World&, const Json& j, int& v) {
  if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    // is_number_integer() is true for unsigned numbers too, and one above the int64 range wraps
    // when read as signed. 18446744073709551615 would become -1 and pass the range test below, so
    // unsigned values are compared in their own type first.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      return "takes a whole number that fits in 32 bits";
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
      return "takes a whole number that fits in 32 bits";
    v = static_cast<int>(i);
    return "";
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // A float spelling is taken when it holds a whole number: 3.0 gives 3, while 3.5 and
    // 2147483648.0 are refused. The range test must precede the cast, which is undefined for a
    // value that int cannot hold.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      return "takes a whole number that fits in 32 bits";
    v = static_cast<int>(d);
    return "";
  }
  return "takes a whole number";
}
std::string from_json(platform::World&, const Json& j, float& v) {
  if (!finite_float(j, v)) return "takes a number";
  return "";
}
std::string from_json(platform::World&, const Json& j, std::string& v) {
  if (!j.is_string()) return "takes a string";
  v = j.get<std::string>();
  return "";
}
std::string from_json(platform::World&, const Json& j, Vec2& v) {
  static const char* const keys[] = {"x", "y"};
  float* out[] = {&v.x, &v.y};
  return numbers(j, keys, out, false) ? "" : "takes {\"x\",\"y\"} or [x, y]";
}
std::string from_json(platform::World&, const Json& j, Vec3& v) {
  static const char* const keys[] = {"x", "y", "z"};
  float* out[] = {&v.x, &v.y, &v.z};
  return numbers(j, keys, out, false) ? "" : "takes {\"x\",\"y\",\"z\"} or [x, y, z]";
}
std::string from_json(platform::World&, const Json& j, Quat& v) {
  static const char* const keys[] = {"x", "y", "z", "w"};
  // Works on a copy because the length test comes after numbers() has already stored its results;
  // v must not receive a rotation that is then refused.
  Quat q = v;
  float* out[] = {&q.x, &q.y, &q.z, &q.w};
  if (!numbers(j, keys, out, false)) return "takes a rotation {\"x\",\"y\",\"z\",\"w\"} or [x, y, z, w]";
  const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // The limit applies to the squared length, so rotations shorter than about 1e-6 are refused.
  // Components near 1e20 are refused as well, since their squares overflow a float to infinity.
  // The negated comparison also catches NaN.
  if (!(len2 > 1e-12f) || !std::isfinite(len2)) return "takes a rotation of non-zero length";
  // What is stored is the normalized rotation, so reading the field back can give other numbers
  // than were sent.
  v = q.normalized();
  return "";
}
std::string from_json(platform::World&, const Json& j, Color& v) {
  static const char* const keys[] = {"r", "g", "b", "a"};
  Color c = v;
  c.a = 1;  // a colour given without alpha is opaque
  float* out[] = {&c.r, &c.g, &c.b, &c.a};
  if (!numbers(j, keys, out, true)) return "takes a colour {\"r\",\"g\",\"b\",\"a\"} or [r, g, b, a]";
  v = c;
  return "";
}
std::string from_json(platform::World& w, const Json& j, LayerMask& v) {
  // A bare integer means bits, while an integer inside a list means a layer index: 5 selects
  // layers 0 and 2, but [5] selects layer 5 alone, which is bits 32.
  if (j.is_number_integer()) {
    // Numbers are held as signed or unsigned, and each kind is compared in its own type so that
    // neither a negative value nor a huge one wraps into the accepted range.
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() > 0xffffffffull
                               : (j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > 0xffffffffll))
      return "takes layer bits from 0 to 4294967295";
    v.bits = static_cast<std::uint32_t>(j.get<std::uint64_t>());
    return "";
  }
  if (!j.is_array()) return "takes a list of layer names (or an integer of layer bits)";
  LayerMask m;
  for (const auto& e : j) {
    int layer = -1;
    if (e.is_string()) {
      layer = w.layers().find(e.get<std::string>());
      if (layer < 0) return "has no layer named \"" + e.get<std::string>() + "\"";
    } else if (e.is_number_integer() && e.get<std::int64_t>() >= 0 && e.get<std::int64_t>() < 32) {
      layer = static_cast<int>(e.get<std::int64_t>());
    } else {
      return "takes layer names or layer indexes from 0 to 31";
    }
    // The index is known to be 0 to 31 for integers, which keeps the shift defined. Naming a layer
    // twice, or by both name and index, sets the same bit again and does no harm.
    m.bits |= 1u << layer;
  }
  v = m;
  return "";
}
std::string from_json(platform::World& w, const Json& j, TemplateRef& v) {
  if (j.is_null()) {
    v = nullptr;
    return "";
  }
  if (!j.is_string()) return "takes a template name or null";
  // An unknown name is an error and not a null template; clearing the field takes an explicit
  // null.
  TemplateRef t = w.templates().find(j.get<std::string>());
  if (!t) return "has no template named \"" + j.get<std::string>() + "\" to take";
  v = t;
  return "";
}
template <class T>
std::string from_json(platform::World& w, const Json& j, std::vector<T>& v) {
  if (!j.is_array()) return "takes a list";
  // The list is built aside and replaces v only when every entry converts, so a list write is all
  // or nothing. Entries start from default values, not from the old list's. [1, 2, "x"] for floats
  // stops with "entry 2 takes a number".
  std::vector<T> out(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string e = from_json(w, j[i], out[i]);
    if (!e.empty()) return "entry " + std::to_string(i) + " " + e;
  }
  v = std::move(out);
  return "";
}

// Limits of sizes and positions, for each number of a value.
bool within(int v, platform::Limits l) { return l.contain(v); }
bool within(float v, platform::Limits l) { return l.contain(v); }
bool within(Vec3 v, platform::Limits l) { return l.contain(v.x) && l.contain(v.y) && l.contain(v.z); }

// The length of valid UTF-8 in characters.
bool within(const std::string& v, platform::Limits l) {
  std::size_t chars = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), one per character.
  // "é" is the two bytes C3 A9 and counts as 1.
  for (unsigned char c : v) chars += (c & 0xC0) != 0x80;
  return l.contain(static_cast<double>(chars));
}

std::string number_text(double d) {
  std::string s = Json(d).dump();
  // A whole double is dumped with a trailing ".0", which would read oddly in a range: 10 becomes
  // "10.0" and is cut to "10", while 0.5 stays. The size test keeps the start position passed to
  // compare() from going below zero.
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}
// The unnamed first argument of these overloads serves only to pick the wording by type.
std::string range_text(int, platform::Limits l) {
  return "a whole number from " + number_text(l.lo) + " to " + number_text(l.hi);
}
std::string range_text(float, platform::Limits l) { return "a number from " + number_text(l.lo) + " to " + number_text(l.hi); }
std::string range_text(const std::string&, platform::Limits l) {
  return "a string of " + number_text(l.lo) + " to " + number_text(l.hi) + " characters";
}
std::string range_text(Vec3, platform::Limits l) {
  return "x, y and z each from " + number_text(l.lo) + " to " + number_text(l.hi);
}

// A reference given as a path (or null): the object, or an error message.
std::string object_at(platform::World& w, const Json& j, platform::GameObject*& out) {
  // Null comes out both for a JSON null and for a failure, so callers must look at the returned
  // message to tell them apart.
  out = nullptr;
  if (j.is_null()) return "";
  if (!j.is_string()) return "takes an object path or null";
  out = w.find_path(j.get<std::string>());
  if (!out) return "cannot point at \"" + j.get<std::string>() + "\": there is no object at that path";
  return "";
}

// --- the visitors ------------------------------------------------------------------------------

class Reader final : public EachField<Reader> {
 public:
  // With a name in only, the visitor reads that one field; without one it reads them all. The name
  // is a view, so its text must outlive the visitor.
  Reader(platform::World& w, std::optional<std::string_view> only) : world_(w), only_(only) {}
  Json out = Json::object();
  bool found = false;

  template <class T>
  void visit_in(std::string_view name, T& v, platform::Limits) { visit(name, v); }

  template <class T>
  void visit(std::string_view name, T& v) {
    if (wants(name)) put(name, to_json(world_, v));
  }
  void visit_reference(std::string_view name, platform::ReferenceSlot& s) {
    if (wants(name)) put(name, path_or_null(s.target()));
  }
  void visit_list(std::string_view name, platform::ReferenceListSlot& s) {
    if (!wants(name)) return;
    Json list = Json::array();
    // Each slot keeps its position: an entry that points at nothing is listed as null rather than
    // skipped.
    for (std::size_t i = 0; i < s.size(); ++i) list.push_back(path_or_null(s.target(i)));
    put(name, std::move(list));
  }
  void visit_method(std::string_view, platform::Method) {}

 private:
  bool wants(std::string_view name) const {
    // Once the named field is found, later ones of that name are passed over, so out ends up with
    // at most one entry.
    if (only_) return !found && name == *only_;
    return !out.contains(name);  // a name listed twice reads as its first
  }
  void put(std::string_view name, Json value) {
    found = true;
    out[std::string(name)] = std::move(value);
  }
  platform::World& world_;
  std::optional<std::string_view> only_;
};

// Carries one write through describe(). It holds the name as a view and the value by reference, so
// it must not outlive the call that made it.
class Writer final : public EachField<Writer> {
 public:
  Writer(platform::World& w, std::string_view name, const Json& value) : world_(w), name_(name), value_(value) {}
  bool found = false;
  std::string error;

  template <class T>
  void visit(std::string_view name, T& v) {
    if (!take(name)) return;
    // Conversion runs on a copy, and the field is assigned only when there is no error. This is
    // what keeps a refused value from touching the component.
    T next = v;
    error = from_json(world_, value_, next);
    if (error.empty()) v = std::move(next);
  }
  template <class T>
  void visit_in(std::string_view name, T& v, platform::Limits limits) {
    if (!take(name)) return;
    T next = v;
    error = from_json(world_, value_, next);
    // Limits are tested only after a successful conversion, since otherwise next still holds the
    // old value. Writing 150 to an int limited to 0 to 100 gives "takes a whole number from 0 to
    // 100".
    if (error.empty() && !within(next, limits)) error = "takes " + range_text(next, limits);
    if (error.empty()) v = std::move(next);
  }
  void visit_reference(std::string_view name, platform::ReferenceSlot& s) {
    if (!take(name)) return;
    platform::GameObject* o = nullptr;
    error = object_at(world_, value_, o);
    if (error.empty() && !s.assign(o)) error = "cannot point at \"" + object_path(*o) + "\": it has no " + std::string(s.kind());
  }
  void visit_list(std::string_view name, platform::ReferenceListSlot& s) {
    if (!take(name)) return;
    if (!value_.is_array()) {
      error = "takes a list of object paths";
      return;
    }
    // All paths are resolved before the slot is assigned, so one bad entry returns early with the
    // old list in place. A null entry is passed on as a null pointer.
    std::vector<platform::GameObject*> objects;
    for (std::size_t i = 0; i < value_.size(); ++i) {
      platform::GameObject* o = nullptr;
      std::string e = object_at(world_, value_[i], o);
      if (!e.empty()) {
        error = "entry " + std::to_string(i) + " " + e;
        return;
      }
      objects.push_back(o);
    }
    if (!s.assign(objects)) error = "takes only objects that have a " + std::string(s.kind());
  }
  void visit_method(std::string_view, platform::Method) {}

 private:
  bool take(std::string_view name) {
    if (found || name != name_) return false;
    // Set before the value is examined, so found means that the field exists, not that the write
    // succeeded.
    found = true;
    return true;
  }
  platform::World& world_;
  std::string_view name_;
  const Json& value_;
};

// Gathers names without converting values. Unlike Reader it does not filter repeats, so a name
// listed twice appears twice.
class Names final : public EachField<Names> {
 public:
  std::vector<std::string> fields, methods;
  template <class T>
  void visit_in(std::string_view name, T& v, platform::Limits) { visit(name, v); }
  template <class T>
  void visit(std::string_view name, T&) { fields.emplace_back(name); }
  void visit_reference(std::string_view name, platform::ReferenceSlot&) { fields.emplace_back(name); }
  void visit_list(std::string_view name, platform::ReferenceListSlot&) { fields.emplace_back(name); }
  void visit_method(std::string_view name, platform::Method) { methods.emplace_back(name); }
};

}  // namespace

Json read_fields(platform::Component& component) {
  Reader r(component.world(), std::nullopt);
  component.describe(r);
  // The explicit move avoids a copy, as a member of a local object is not moved implicitly on
  // return.
  return std::move(r.out);
}

std::optional<Json> read_field(platform::Component& component, std::string_view name) {
  Reader r(component.world(), name);
  component.describe(r);
  if (!r.found) return std::nullopt;
  // Safe to take the first entry, because a Reader given a name stores a single one.
  return r.out.begin().value();
}

WriteResult write_field(platform::Component& component, std::string_view name, const Json& value) {
  Writer w(component.world(), name, value);
  component.describe(w);
  // An unknown name gives found false with an empty error, so callers must check found before
  // reading an empty error as success. Otherwise the name is put in front to finish the sentence,
  // as in "speed" takes a number.
  return {w.found, w.found && !w.error.empty() ? "\"" + std::string(name) + "\" " + w.error : ""};
}

std::vector<std::string> field_names(platform::Component& component) {
  Names n;
  component.describe(n);
  return n.fields;
}

std::vector<std::string> method_names(platform::Component& component) {
  Names n;
  component.describe(n);
  return n.methods;
}

// Every number is passed as a double, so whole numbers beyond 2^53 can lose digits:
// 9007199254740993 arrives as 9007199254740992. Null, lists and objects give nothing.
std::optional<platform::MethodArg> method_arg(const Json& value) {
  if (value.is_boolean()) return platform::MethodArg(value.get<bool>());
  if (value.is_number()) return platform::MethodArg(value.get<double>());
  if (value.is_string()) return platform::MethodArg(value.get<std::string>());
  return std::nullopt;
}

}  // namespace driver
