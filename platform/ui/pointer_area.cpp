#include "platform/ui/pointer_area.h"

namespace platform::ui {

namespace {
void fire(const std::vector<MethodBinding>& list, Vec2 p) {
  const MethodArg xy[] = {static_cast<double>(p.x), static_cast<double>(p.y)};
  call_bindings(list, xy);
}
}  // namespace

void PointerArea::pointer_down(Vec2 p) { if (active()) fire(on_down, p); }
void PointerArea::pointer_drag(Vec2 p) { if (active()) fire(on_drag, p); }
void PointerArea::pointer_up(Vec2 p, bool) { if (active()) fire(on_up, p); }

}  // namespace platform::ui
