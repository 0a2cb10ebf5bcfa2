// The display that floats above every combatant: health bar, flag, pickup slots and nickname.
#pragma once

#include "battle/names_monobehaviour.h"
#include "platform/core/fields.h"

/// The overhead display of a combatant. The hit and pickup rules notify it; until its own
/// behaviour lands it is only the place those rules point at.
class CameraLookAt : public NamesMonobehaviour {
  TILEFALL_COMPONENT(CameraLookAt)
 public:
  void describe(platform::FieldVisitor&) override {}
};
