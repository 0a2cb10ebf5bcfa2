// A glow that comes and goes: renderers whose colour swings towards a bright one and back.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform::render {

class MeshRenderer;

/// Makes the MeshRenderers at and under its object glow in and out: from its first frame on, each
/// one's "_Color" swings from the colour it had then towards `color` and back, `rate` times a
/// second, `amount` of the way there at the peak. Game time drives it, so it draws nothing at
/// random and a paused game holds it still.
class Pulse : public Component {
  TILEFALL_COMPONENT(Pulse)
 public:
  /// The colour the renderers glow towards.
  Color color = Color::white();
  /// Swings a second.
  float rate = 1.0f;
  /// How far towards `color` the renderers get at the peak, from 0 to 1.
  float amount = 0.5f;

  /// How far towards `color` the renderers are now, from 0 up to `amount`.
  float strength() const;

  void describe(FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;

 private:
  std::vector<std::pair<Handle<MeshRenderer>, Color>> renderers_;  // with the colour each started in
  float age_ = 0;
};

}  // namespace platform::render
