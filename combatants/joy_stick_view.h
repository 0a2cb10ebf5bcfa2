// Draws the joystick under the finger: a ring where the press went down and a knob towards the
// finger.
#pragma once

#include "platform/ui/graphic.h"

/// Shown on the joystick area. While the joystick is held it draws a ring centred on the press
/// point and a knob that follows the finger, kept inside the ring; while keys or a stick steer it
/// draws nothing. It reads the joystick and never changes it.
class JoyStickView : public platform::ui::Graphic {
  TILEFALL_COMPONENT(JoyStickView)
 public:
  JoyStickView() { raycast_target = false; }
  /// The ring's radius and the knob's radius, in canvas units.
  float RingRadius = 150;
  float KnobRadius = 65;
  platform::Color RingColor{1, 1, 1, 0.45f};
  platform::Color KnobColor{1, 1, 1, 0.85f};

  void paint(platform::ui::Painter& painter, const platform::ui::Rect& screen, float pixels_per_unit) override;
  void describe(platform::FieldVisitor& v) override;

  /// Where the knob's centre goes for a press at `press` and the finger at `finger` (screen
  /// pixels), at most `reach` pixels from the press.
  static platform::Vec2 KnobCentre(platform::Vec2 press, platform::Vec2 finger, float reach);
};
