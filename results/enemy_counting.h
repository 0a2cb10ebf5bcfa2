// The remaining-opponents counter, which raises the victory panel when one combatant is left.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace platform {
class World;
}  // namespace platform

/// Shows how many opponents are still standing. Every frame it counts, lets the destroyed
/// combatants go, and from the frame after the battle state decided the victory shows the victory
/// panel and plays a medium haptic.
class EnemyCounting : public platform::Component {
  TILEFALL_COMPONENT(EnemyCounting)
 public:
  /// Every combatant present before the first frame (tagged "Player"), minus those destroyed since.
  std::vector<platform::Handle<platform::GameObject>> Enemys;
  /// Shows the number of opponents still standing.
  platform::Handle<platform::ui::RichText> thisText;
  /// The victory panel, shown when one combatant is left.
  platform::Handle<platform::GameObject> WinPanel;
  /// The battle interface panel, hidden when one combatant is left.
  platform::Handle<platform::GameObject> GameScenePanel;
  /// The hit overlay, hidden when one combatant is left.
  platform::Handle<platform::GameObject> HitPanel;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;

 private:
  /// Writes the number of opponents, the entries less one.
  void ShowCount();
  /// Drops every entry whose object is gone.
  void RemoveDestroyed();
  /// True from the frame after the battle state decided the player's victory.
  bool VictoryShows() const;
  /// The victory steps: the panels, the haptic and the profile's clear flag.
  void ShowVictory();
};
