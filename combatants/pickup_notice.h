// What an overhead display shows as its combatant takes a pickup: the word of what it did, the
// slot's icon popping in and the health bar's pulse on a heal.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

struct PickupKind;
namespace platform::ui {
class FloatAway;
class Pop;
}  // namespace platform::ui

/// On an overhead display, beside its `CameraLookAt`, which tells it of every pickup. It only
/// shows: it changes no health, slot or volley, and draws no random numbers.
class PickupNotice : public platform::Component {
  TILEFALL_COMPONENT(PickupNotice)
 public:
  /// The label that floats the word of a pickup up over the combatant.
  platform::Handle<platform::ui::FloatAway> Word;
  /// One pop per pickup slot, in slot order: the icon swells in as it fills.
  std::vector<platform::Handle<platform::ui::Pop>> SlotPops;
  /// The health bar's pulse.
  platform::Handle<platform::ui::Pop> BarPulse;
  /// Words floated up so far, for tools and tests.
  int WordsShown = 0;

  /// Called once a pickup `row` has taken effect on the owner; `healed` says its heal raised the
  /// owner's health. Floats the row's word in the world's language (a row without one, or a heal at
  /// the cap that did nothing, says nothing) and pulses the bar on a heal.
  void Took(const PickupKind& row, bool healed);
  /// Called when slot `k` starts showing a pickup's icon: the icon pops in.
  void SlotFilled(int k);

  void describe(platform::FieldVisitor& v) override;
};
