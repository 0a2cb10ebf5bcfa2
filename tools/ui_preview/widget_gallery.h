// A small interface scene with one of every widget, for previews and screenshots.
#pragma once

#include "platform/core/world.h"

namespace tools {

/// Builds the gallery into `world` (which needs a UiSystem): a clock, a kill feed line with a
/// player's name that holds markup, a slider pair, a flag, a name field with Hangul, buttons, a
/// joystick area, a shine over a button and a world-space panel.
void build_widget_gallery(platform::World& world);

}  // namespace tools
