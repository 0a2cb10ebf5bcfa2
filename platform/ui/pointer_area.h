// An area whose pointer down, drag and up call bound methods with the pointer's position.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/binding.h"
#include "platform/ui/pointer_target.h"

namespace platform::ui {

/// Each event calls its bindings with the binding's own arguments followed by the pointer's x and
/// y in screen pixels (y up). Drags and the up go to the area that got the down, wherever the
/// pointer has moved.
class PointerArea : public Component, public PointerTarget, public BindingCarrier {
  TILEFALL_COMPONENT(PointerArea)

 public:
  std::vector<MethodBinding> on_down, on_drag, on_up;

  void pointer_down(Vec2 p) override;
  void pointer_drag(Vec2 p) override;
  void pointer_up(Vec2 p, bool over) override;
  /// The three events as tools can send them: down, drag and up with x, y in screen pixels.
  void describe(FieldVisitor& v) override;
  /// Its lists "on_down", "on_drag" and "on_up".
  void visit_bindings(const std::function<void(std::string_view, std::vector<MethodBinding>&)>& visit) override {
    visit("on_down", on_down);
    visit("on_drag", on_drag);
    visit("on_up", on_up);
  }
};

}  // namespace platform::ui
