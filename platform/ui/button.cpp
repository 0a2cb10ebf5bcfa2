/*
 * Runs the click bindings through one method, press(), whether the call comes from a pointer
 * released over the button, from code, or from the method published as "press".
 */
#include "platform/ui/button.h"

#include "platform/core/object.h"

namespace platform::ui {

Button& Button::bind_click(Component& target, std::string method, std::vector<MethodArg> args) {
  on_click.push_back({Handle<Component>(&target), std::move(method), std::move(args)});
  return *this;
}

bool Button::press() {
  if (!active() || !interactable) return false;
  call_bindings(*this, "on_click", on_click);
  return true;
}

void Button::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, interactable);
  v.method("press", [this](const MethodCall&) { press(); });
}

}  // namespace platform::ui
