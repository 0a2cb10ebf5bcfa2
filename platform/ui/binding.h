// A scene's wiring from a widget event to a public method of a component, looked up once.
//
// A scene gives each binding a target component and a method name. When the widget's object
// joins the scene (the scene load or spawn that built it, once every object of the build exists,
// hidden ones too) the UiSystem looks each name up through the target's describe() and keeps what
// it found; every event then calls that method directly, never by name. A binding that does not
// resolve is an error there and then, one line naming the object, the widget, the event and the
// method, and is never called. Bindings added to a widget already in the scene are looked up at
// their first event instead. The name is read only by the lookup; a binding given another target
// afterwards is looked up again, so a method is never called on a component it was not found on.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/handle.h"

namespace platform {
class World;
}

namespace platform::ui {

/// What the one lookup of a binding found; filled in by the lookup, read by the calls and the list.
struct BindingLookup {
  enum class State { NotYet, Found, NotFound };
  State state = State::NotYet;
  /// The component that the lookup was made on: the method is called only while this lives and
  /// is still the binding's target (a binding given another target is looked up again).
  Handle<Component> on;
  /// The target's method, capturing the target; never called without `on` live.
  Method method;
};

/// Calls `method` on `target` with `args` (and whatever the event adds after them). Scenes set the
/// first three; `lookup` is filled in once, when the widget joins the scene.
struct MethodBinding {
  MethodBinding() = default;
  /// A binding as scenes write it: `{&joy, "Drag", {}}`.
  MethodBinding(Handle<Component> target, std::string method, std::vector<MethodArg> args = {})
      : target(std::move(target)), method(std::move(method)), args(std::move(args)) {}

  Handle<Component> target;
  std::string method;
  std::vector<MethodArg> args;
  BindingLookup lookup;
};

/// A component that carries bindings (a button, a pointer area, a text field), so that the
/// interface can look them up when it joins the scene and tools can list them.
class BindingCarrier {
 public:
  virtual ~BindingCarrier() = default;
  /// Hands each of its binding lists to `visit` with the event that fires it ("on_click", ...).
  virtual void visit_bindings(const std::function<void(std::string_view event, std::vector<MethodBinding>&)>& visit) = 0;
};

/// Looks up every binding of every carrier on `object` that has not been looked up; each that
/// does not resolve (no target, or no method of that name on it) gives one error line. Called by
/// the UiSystem when the object joins the scene.
void resolve_bindings(GameObject& object);

/// Calls the bindings of one event of `widget` in order, each with its own arguments and then
/// `extra`; stops nothing when one fails. Bindings not looked up yet are looked up first. A binding
/// whose target is gone is taken out of the list with one log line, so a widget that outlives its
/// target stays quiet; one that did not resolve is skipped without a word (its error was given at
/// the lookup); arguments that a method refuses give one log line per call. Nothing is thrown.
void call_bindings(Component& widget, std::string_view event, std::vector<MethodBinding>& bindings,
                   std::span<const MethodArg> extra = {});

/// One binding as list_bindings sees it.
struct BindingReport {
  std::string object;  // the path of the widget's object, such as "Canvas/JoyStickArea"
  std::string widget;  // the carrier's component type, such as "PointerArea"
  std::string event;   // the list it sits in, such as "on_drag"
  std::string target;  // the target's component type; empty when there is none (or it is gone)
  std::string method;
  bool resolved = false;  // found, and its target lives
};

/// Every binding of every carrier in the world, in the objects' creation order; bindings not
/// looked up yet are looked up first (with their error lines). For tests and tools.
std::vector<BindingReport> list_bindings(World& world);

}  // namespace platform::ui
