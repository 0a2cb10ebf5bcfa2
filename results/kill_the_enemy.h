// The kill feed and the two counters that the result screens read.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/math.h"
#include "platform/render/animator.h"

namespace platform::ui {
class RichText;
}

/// The kill feed: announces every bot death, worded for a kill by the player or by a bot, and
/// keeps the player's kill count and placing.
class KilltheEnemy : public platform::Component {
  TILEFALL_COMPONENT(KilltheEnemy)
 public:
  /// The kill feed of the scene.
  static inline platform::Instance<KilltheEnemy> instance;

  /// The announcement of a kill by the player: child 0 the headline, child 1 the victim's name.
  platform::Handle<platform::Transform> KillPanel;
  /// The announcement of a bot killed by a bot, with the same two children.
  platform::Handle<platform::Transform> DefeatPanel;
  /// Bots the player has killed in this battle.
  int KillCount = 0;
  /// The player's placing at this moment: 8, one less for every bot death.
  int RankCount = 8;
  /// Plays the feed's pop-up ("KillAnim"); the one on this object, taken when created.
  platform::Handle<platform::render::Animator> animator;
  /// The headline of a kill by the player, in rich text; the scene sets it.
  std::string KillHeadline = "<color=#ff0000>You Killed</color>";
  /// The headline of a bot killed by a bot, in rich text; the scene sets it.
  std::string DefeatHeadline = "<color=#ff0000>Defeated !</color>";
  /// The colour of the victim's name, whoever the victim; the scene sets it.
  platform::Color NameColor = platform::Color::white();

  /// Announces the player's kill of the bot named `_ainame` and counts it; called when a bullet
  /// named "PlayerBullet" kills a bot. The colour is not shown: the name takes `NameColor`.
  void KilltheEnemyPanel(const std::string& _ainame, const platform::Color& _aiColor);
  /// Announces a bot killed by another bot's bullet; no counter changes. The colour is not shown.
  void DeathEnemyPanel(const std::string& _ainame, const platform::Color& _aiColor);

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;

 private:
  /// Writes the headline (child 0) and the victim's name (child 1) of one panel; a missing child
  /// or label skips its part.
  void FillPanel(platform::Transform& panel, const std::string& headline, const std::string& name) const;
  /// Fires "KillAnim" on the feed's animator.
  void PlayKillAnim();
};
