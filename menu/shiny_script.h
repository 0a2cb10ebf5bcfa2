// A shine that sweeps over an interface element again and again while it is shown.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
struct Routine;
}
namespace platform::ui {
class ShineEffect;
}

/// Each time its object is shown, takes the object's shine effect and sweeps its factor from 1
/// down to 0 in `SweepSeconds`, starting over at once, until the object is hidden.
class ShinyScript : public platform::Component {
  TILEFALL_COMPONENT(ShinyScript)
 public:
  /// The shine effect on this object, taken each time it is shown.
  platform::Handle<platform::ui::ShineEffect> shiny;

  /// How long one sweep takes, in seconds; the scene sets it.
  float SweepSeconds = 0.9f;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_shown() override;
  void on_hidden() override;

 private:
  /// One sweep; the next one starts in the frame this one ends.
  platform::Routine ShinyImpact();
};
