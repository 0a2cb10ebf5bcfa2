// How the simulated ads look: a plain strip for a banner and a card over a dimmed screen for a
// full-screen ad, both labelled as test ads, drawn into the interface's list.
#pragma once

#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/painter.h"
#include "platform/ui/rect_transform.h"

namespace platform::ads {

/// Draws a placeholder banner filling `banner` (screen pixels) on a screen of `screen` pixels.
void paint_banner(ui::Painter& painter, const ui::Rect& banner, Vec2 screen);
/// Where the full-screen placeholder draws its close mark on a screen of `screen` pixels (y up).
ui::Rect full_screen_close_mark(Vec2 screen);
/// Draws the full-screen placeholder of an ad of the kind named `kind` ("interstitial", ...).
void paint_full_screen(ui::Painter& painter, Vec2 screen, std::string_view kind);

}  // namespace platform::ads
