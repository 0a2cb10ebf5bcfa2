#include "combatants/joy_stick_view.h"

#include <cmath>

#include "combatants/joy_stick.h"
#include "platform/core/fields.h"
#include "platform/core/image.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/painter.h"

namespace {

// A soft disc or ring, made once into the texture bank.
int RoundTexture(platform::TextureBank& bank, const char* name, bool ring) {
  const int existing = bank.find(name);
  // A name whose image has no width yet counts as not made, and is filled below.
  if (existing >= 0 && bank.image(existing).width > 0) return existing;
  const int id = bank.id(name);
  constexpr int kSize = 128;
  platform::Image img(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = platform::clamp01((1 - r) * kSize * 0.5f);  // anti-aliased edge
      // Beyond radius 0.84 the band reaches 1 + 0.25, clamped to 1 below; the inside keeps a faint
      // 0.25.
      if (ring) a = std::min(a, platform::clamp01((r - 0.84f) * kSize * 0.5f)) + 0.25f * a;
      img.set_pixel(x, y, platform::Color{1, 1, 1, platform::clamp01(a)});
    }
  img.version = 1;
  bank.image(id) = std::move(img);
  return id;
}

platform::ui::Rect Around(platform::Vec2 c, float r) { return {{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }

}  // namespace

void JoyStickView::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, RingRadius);
  TILEFALL_FIELD(v, KnobRadius);
  TILEFALL_FIELD(v, RingColor);
  TILEFALL_FIELD(v, KnobColor);
}

platform::Vec2 JoyStickView::KnobCentre(platform::Vec2 press, platform::Vec2 finger, float reach) {
  const platform::Vec2 d = finger - press;
  const float len = d.length();
  // The second test prevents a division by zero when `reach` is negative.
  if (len <= reach || len <= 0) return finger;
  // Press (0, 0), finger (300, 400), reach 250: the length is 500, so the centre lands at (150,
  // 200).
  return press + d * (reach / len);
}

void JoyStickView::paint(platform::ui::Painter& painter, const platform::ui::Rect&, float pixels_per_unit) {
  const JoyStick* joy = JoyStick::instance.in(world());
  // Keys and the stick steer without a finger on the screen, so there is nothing to draw under it.
  if (!joy || !joy->isPlayerMoving || joy->FollowsSteering()) return;
  const platform::Vec2 press{joy->stickFirstPosition.x, joy->stickFirstPosition.y};
  const platform::Vec2 finger = object().world().input().pointer_position();
  const float ring = RingRadius * pixels_per_unit;
  const float knob = KnobRadius * pixels_per_unit;
  painter.quad(Around(press, ring), RingColor, RoundTexture(painter.bank(), "joystick_ring", true));
  painter.quad(Around(KnobCentre(press, finger, ring - knob * 0.5f), knob), KnobColor,
               RoundTexture(painter.bank(), "joystick_knob", false));
}
