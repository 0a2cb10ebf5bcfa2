// A button: a tap (down and up over it) calls its bound methods in order.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/widget_api.h"
#include "platform/ui/binding.h"
#include "platform/ui/pointer_target.h"

namespace platform::ui {

class Button : public Component, public Pressable, public PointerTarget, public BindingCarrier {
  TILEFALL_COMPONENT(Button)

 public:
  bool interactable = true;
  std::vector<MethodBinding> on_click;

  /// Adds a binding: a tap calls `method` on `target` with `args`.
  Button& bind_click(Component& target, std::string method, std::vector<MethodArg> args = {});
  /// Calls the bindings as a tap would; false when hidden, disabled or not interactable.
  bool press() override;

  void pointer_down(Vec2) override {}
  void pointer_drag(Vec2) override {}
  void pointer_up(Vec2, bool over) override {
    if (over) press();
  }
  void describe(FieldVisitor& v) override;
  /// Its one list, "on_click".
  void visit_bindings(const std::function<void(std::string_view, std::vector<MethodBinding>&)>& visit) override {
    visit("on_click", on_click);
  }
};

}  // namespace platform::ui
