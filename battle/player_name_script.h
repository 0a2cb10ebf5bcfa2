// A label that shows the player's display name.
#pragma once

#include "platform/core/component.h"

/// Before its first frame, sets the text label on its own object to the profile's name, once.
class PlayerNameScript : public platform::Component {
  TILEFALL_COMPONENT(PlayerNameScript)
 public:
  void describe(platform::FieldVisitor&) override {}

 protected:
  void on_first_frame() override;
};
