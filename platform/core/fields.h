// Fields and methods of components by name, for the automation driver and tools.
//
// A component lists what it exposes once, in its describe():
//
//   void describe(platform::FieldVisitor& v) override {
//     TILEFALL_FIELD(v, HealthCount);
//     TILEFALL_FIELD(v, Targets);
//     v.method("ReturnGame", [this](const platform::MethodCall& c) { ReturnGame(c.boolean(0)); });
//   }
//
// TILEFALL_FIELD writes a member's name once: the field is listed under the member's own
// spelling, so the two cannot drift apart. A field listed under another name than its member's
// (an engine component's "text" for a private member) uses v.field("name", member) directly.
// A private member behind a setter that tells someone of a change (a collider's size tells its
// body) is listed with v.field_then("size", size_, limits, [this] { reshaped(); }): a tool's write
// takes the same limits and refusals, and tells of the change as the setter would.
// The visitor may read or write each field in place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/template.h"

/// Lists `member` with the visitor under the member's own name.
#define TILEFALL_FIELD(visitor, member) (visitor).field(#member, member)
/// The same for a size or position that a tool may set only within [lo, hi] (each coordinate of a
/// vector): a value outside is refused with a message that gives the range.
#define TILEFALL_FIELD_IN(visitor, member, lo, hi) (visitor).field(#member, member, ::platform::Limits{lo, hi})

namespace platform {

/// A reference field seen without its static type: read its target's object, or point it at one.
class ReferenceSlot {
 public:
  virtual ~ReferenceSlot() = default;
  /// "object", "transform", or the referenced component's type name.
  virtual std::string_view kind() const = 0;
  /// The object that the reference points into, or null.
  virtual GameObject* target() const = 0;
  /// Points the reference at `object` (or its component of the right type); false if it has none.
  virtual bool assign(GameObject* object) = 0;
};

/// A list of references seen without its static type.
class ReferenceListSlot {
 public:
  virtual ~ReferenceListSlot() = default;
  virtual std::string_view kind() const = 0;
  virtual std::size_t size() const = 0;
  virtual GameObject* target(std::size_t index) const = 0;
  /// Replaces the whole list; false (and no change) if any object lacks the right component.
  virtual bool assign(const std::vector<GameObject*>& objects) = 0;
};

/// The values a number field (or each coordinate of a vector field) takes from a tool.
struct Limits {
  double lo, hi;
  bool contain(double v) const { return v >= lo && v <= hi; }
};

/// One argument of a method called by a button, an event or the driver.
using MethodArg = std::variant<bool, double, std::string>;

/// The arguments of a method call, with checked access; a wrong or missing argument throws
/// std::invalid_argument with a message that names it.
class MethodCall {
 public:
  explicit MethodCall(std::span<const MethodArg> args) : args_(args) {}
  std::size_t size() const { return args_.size(); }
  bool boolean(std::size_t index) const;
  double number(std::size_t index) const;
  int integer(std::size_t index) const;
  const std::string& text(std::size_t index) const;

 private:
  std::span<const MethodArg> args_;
};

using Method = std::function<void(const MethodCall&)>;

template <class T>
class TypedReferenceSlot;
template <class T>
class TypedReferenceListSlot;

namespace detail {
// Exactly the same value: a vector's == allows a little, which a change check must not.
template <class T>
bool same_value(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, Vec3>) return a.x == b.x && a.y == b.y && a.z == b.z;
  else return a == b;
}
}  // namespace detail

/// Visits a component's fields and methods by name.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void field(std::string_view name, bool& value) = 0;
  virtual void field(std::string_view name, int& value) = 0;
  virtual void field(std::string_view name, float& value) = 0;
  virtual void field(std::string_view name, std::string& value) = 0;
  virtual void field(std::string_view name, Vec2& value) = 0;
  virtual void field(std::string_view name, Vec3& value) = 0;
  virtual void field(std::string_view name, Quat& value) = 0;
  virtual void field(std::string_view name, Color& value) = 0;
  virtual void field(std::string_view name, LayerMask& value) = 0;
  virtual void field(std::string_view name, TemplateRef& value) = 0;
  virtual void field(std::string_view name, std::vector<int>& value) = 0;
  virtual void field(std::string_view name, std::vector<float>& value) = 0;
  virtual void field(std::string_view name, std::vector<std::string>& value) = 0;
  virtual void field(std::string_view name, std::vector<Vec3>& value) = 0;
  virtual void field(std::string_view name, std::vector<Color>& value) = 0;
  virtual void reference(std::string_view name, ReferenceSlot& slot) = 0;
  virtual void reference_list(std::string_view name, ReferenceListSlot& slot) = 0;
  /// Fields with limits: a visitor that writes them keeps to the limits; the others see a plain field.
  virtual void field(std::string_view name, int& value, Limits) { field(name, value); }
  virtual void field(std::string_view name, float& value, Limits) { field(name, value); }
  virtual void field(std::string_view name, Vec3& value, Limits) { field(name, value); }
  /// For a string, the limits are on its length in characters.
  virtual void field(std::string_view name, std::string& value, Limits) { field(name, value); }
  /// A private member listed under its public name, whose owner must hear of a change (as its
  /// setter would tell it): `changed` runs when the visitor wrote a different value. Limits and
  /// refusals are the plain field's.
  template <class T, class F>
  void field_then(std::string_view name, T& member, F&& changed) {
    const T before = member;
    field(name, member);
    if (!detail::same_value(member, before)) changed();
  }
  template <class T, class F>
  void field_then(std::string_view name, T& member, Limits limits, F&& changed) {
    const T before = member;
    field(name, member, limits);
    if (!detail::same_value(member, before)) changed();
  }
  /// A public method that buttons, events and the driver may call.
  virtual void method(std::string_view name, Method method) = 0;

  /// Any handle: to an object, a transform or a component.
  template <class T>
  void field(std::string_view name, Handle<T>& handle);
  template <class T>
  void field(std::string_view name, std::vector<Handle<T>>& handles);
  /// Enumerations travel as their integer value.
  template <class E>
    requires std::is_enum_v<E>
  void field(std::string_view name, E& value) {
    int i = static_cast<int>(value);
    field(name, i);
    value = static_cast<E>(i);
  }
};

namespace detail {
template <class T>
GameObject* object_of(T* target) {
  if (!target) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) return target;
  else return &target->object();
}
template <class T>
T* pick_from(GameObject* object) {
  if (!object) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) return object;
  else if constexpr (std::is_same_v<T, Transform>) return &object->transform();
  else return object->get<T>();
}
template <class T>
std::string_view kind_of() {
  if constexpr (std::is_same_v<T, GameObject>) return "object";
  else if constexpr (std::is_same_v<T, Transform>) return "transform";
  else if constexpr (requires { T::kTypeName; }) return T::kTypeName;
  else return "component";
}
}  // namespace detail

template <class T>
class TypedReferenceSlot final : public ReferenceSlot {
 public:
  explicit TypedReferenceSlot(Handle<T>& h) : h_(h) {}
  std::string_view kind() const override { return detail::kind_of<T>(); }
  GameObject* target() const override { return detail::object_of(h_.get()); }
  bool assign(GameObject* object) override {
    if (!object) { h_.reset(); return true; }
    T* t = detail::pick_from<T>(object);
    if (!t) return false;
    h_ = Handle<T>(t);
    return true;
  }

 private:
  Handle<T>& h_;
};

template <class T>
class TypedReferenceListSlot final : public ReferenceListSlot {
 public:
  explicit TypedReferenceListSlot(std::vector<Handle<T>>& v) : v_(v) {}
  std::string_view kind() const override { return detail::kind_of<T>(); }
  std::size_t size() const override { return v_.size(); }
  GameObject* target(std::size_t i) const override { return i < v_.size() ? detail::object_of(v_[i].get()) : nullptr; }
  bool assign(const std::vector<GameObject*>& objects) override {
    std::vector<Handle<T>> next;
    for (GameObject* o : objects) {
      T* t = detail::pick_from<T>(o);
      if (o && !t) return false;
      next.emplace_back(t);
    }
    v_ = std::move(next);
    return true;
  }

 private:
  std::vector<Handle<T>>& v_;
};

template <class T>
void FieldVisitor::field(std::string_view name, Handle<T>& handle) {
  TypedReferenceSlot<T> slot(handle);
  reference(name, slot);
}

template <class T>
void FieldVisitor::field(std::string_view name, std::vector<Handle<T>>& handles) {
  TypedReferenceListSlot<T> slot(handles);
  reference_list(name, slot);
}

/// Finds a method by name on a component; null when it has none of that name.
Method find_method(Component& component, std::string_view name);

}  // namespace platform
