/*
 * Gives checked access to method arguments and looks up a component's method by name. Each
 * accessor tests the index, then the type the variant holds, and throws through bad() if either is
 * wrong; nothing is converted from one type to another. The lookup runs the component's own
 * describe() with a visitor that passes over fields and keeps the matching method.
 */
#include "platform/core/fields.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {
// The index in the message counts from 0. Since this never returns, accessors may end on a call to
// it.
[[noreturn]] void bad(std::size_t index, const char* wanted) {
  throw std::invalid_argument("argument " + std::to_string(index) + " must be " + wanted);
}
}  // namespace

bool MethodCall::boolean(std::size_t i) const {
  if (i >= args_.size()) bad(i, "a boolean (it is missing)");
  if (auto* b = std::get_if<bool>(&args_[i])) return *b;
  bad(i, "a boolean");
}

double MethodCall::number(std::size_t i) const {
  if (i >= args_.size()) bad(i, "a number (it is missing)");
  if (auto* d = std::get_if<double>(&args_[i])) return *d;
  bad(i, "a number");
}

int MethodCall::integer(std::size_t i) const {
  const double d = number(i);
  // The range is tested before the cast, which is undefined for a double that int cannot hold. 3.0
  // passes and 3.5 fails; infinity equals its own floor but fails the range test.
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    bad(i, "a whole number");
  return static_cast<int>(d);
}

// The reference points into the caller's arguments and is good only as long as they are.
const std::string& MethodCall::text(std::size_t i) const {
  if (i >= args_.size()) bad(i, "a string (it is missing)");
  if (auto* s = std::get_if<std::string>(&args_[i])) return *s;
  bad(i, "a string");
}

namespace {
// Visits only methods, looking for one name.
class MethodFinder final : public FieldVisitor {
 public:
  explicit MethodFinder(std::string_view name) : name_(name) {}
  Method found;
  void field(std::string_view, bool&) override {}
  void field(std::string_view, int&) override {}
  void field(std::string_view, float&) override {}
  void field(std::string_view, std::string&) override {}
  void field(std::string_view, Vec2&) override {}
  void field(std::string_view, Vec3&) override {}
  void field(std::string_view, Quat&) override {}
  void field(std::string_view, Color&) override {}
  void field(std::string_view, LayerMask&) override {}
  void field(std::string_view, TemplateRef&) override {}
  void field(std::string_view, std::vector<int>&) override {}
  void field(std::string_view, std::vector<float>&) override {}
  void field(std::string_view, std::vector<std::string>&) override {}
  void field(std::string_view, std::vector<Vec3>&) override {}
  void field(std::string_view, std::vector<Color>&) override {}
  void reference(std::string_view, ReferenceSlot&) override {}
  void reference_list(std::string_view, ReferenceListSlot&) override {}
  void method(std::string_view name, Method m) override {
    // The first method listed under a name wins; later duplicates are ignored.
    if (!found && name == name_) found = std::move(m);
  }

 private:
  std::string_view name_;
};
}  // namespace

// An unknown name gives an empty function, so test the result before calling it. A method may
// capture its component, as AudioSource's does, and must then not be called after the component is
// gone.
Method find_method(Component& component, std::string_view name) {
  MethodFinder finder(name);
  component.describe(finder);
  return finder.found;
}

}  // namespace platform
