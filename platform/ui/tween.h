// Tweens of interface rectangles, run by the UiSystem in game time.
#pragma once

#include <cstdint>

#include "platform/ui/rect_transform.h"

namespace platform::ui {

using TweenId = std::uint64_t;

/// The elastic ease-out of a fraction t (0..1) from `from` to `to`: it overshoots and settles.
float elastic_out(float t, float from, float to);

/// Moves `rect`'s anchored y to `to` over `duration` seconds, starting after `delay` seconds, with
/// elastic ease-out. The start value is read when the delay is over. The tween keeps running while
/// the element is hidden and ends quietly if the element is destroyed. Without a UiSystem the
/// value is set at once (with a log line). Returns an id for kill_tween.
TweenId tween_anchored_y(RectTransform& rect, float to, float duration, float delay = 0);

/// Stops a tween where it is; unknown ids are ignored.
void kill_tween(RectTransform& rect, TweenId id);

}  // namespace platform::ui
