/*
 * Forwards tween requests to the world's UiSystem, which holds the running tweens, and supplies
 * the easing curve that its per-frame step evaluates.
 */
#include "platform/ui/tween.h"

#include <tweeny/easing.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

float elastic_out(float t, float from, float to) {
  return tweeny::easing::elasticOut.run(clamp01(t), from, to);
}

TweenId tween_anchored_y(RectTransform& rect, float to, float duration, float delay) {
  if (UiSystem* ui = rect.world().system<UiSystem>()) return ui->add_tween(rect, to, duration, delay);
  log_warning("ui: no interface system; the tween of \"{}\" jumps to its end", rect.object().name());
  rect.anchored_position.y = to;
  // The UiSystem numbers tweens from 1, so 0 matches none and kill_tween ignores it.
  return 0;
}

void kill_tween(RectTransform& rect, TweenId id) {
  if (UiSystem* ui = rect.world().system<UiSystem>()) ui->kill_tween(id);
}

}  // namespace platform::ui
