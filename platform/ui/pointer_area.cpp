/*
 * Forwards pointer events to the three binding lists while the component is active. The same
 * handlers are published as methods, so a call by name takes the same path as a real pointer.
 */
#include "platform/ui/pointer_area.h"

#include "platform/core/fields.h"

namespace platform::ui {

namespace {
void fire(PointerArea& area, std::string_view event, std::vector<MethodBinding>& list, Vec2 p) {
  // Passed as the extra arguments: a binding with the argument "left", fired at (120, 300), calls
  // its method with "left", 120, 300.
  const MethodArg xy[] = {static_cast<double>(p.x), static_cast<double>(p.y)};
  call_bindings(area, event, list, xy);
}
}  // namespace

void PointerArea::pointer_down(Vec2 p) { if (active()) fire(*this, "on_down", on_down, p); }
void PointerArea::pointer_drag(Vec2 p) { if (active()) fire(*this, "on_drag", on_drag, p); }
void PointerArea::pointer_up(Vec2 p, bool) { if (active()) fire(*this, "on_up", on_up, p); }

void PointerArea::describe(FieldVisitor& v) {
  auto at = [](const MethodCall& c) { return Vec2{static_cast<float>(c.number(0)), static_cast<float>(c.number(1))}; };
  v.method("pointer_down", [this, at](const MethodCall& c) { pointer_down(at(c)); });
  v.method("pointer_drag", [this, at](const MethodCall& c) { pointer_drag(at(c)); });
  v.method("pointer_up", [this, at](const MethodCall& c) { pointer_up(at(c), true); });
}

}  // namespace platform::ui
