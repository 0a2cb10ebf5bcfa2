// The player's profile: the one piece of game state that outlives a scene.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/instance.h"

/// The persistent profile. The first copy created registers itself and survives scene loads; a
/// later copy destroys its own object. It loads the stored settings when created and draws the
/// bots' nicknames for this run of the app before its first frame.
class GameManager : public platform::Component {
  TILEFALL_COMPONENT(GameManager)
 public:
  /// The single live profile.
  static inline platform::Instance<GameManager> instance;

  /// The longest name a player has, in characters (the menu's name field takes no more, and a
  /// longer stored name is cut to it).
  static constexpr int kMaxNameLength = 12;
  /// The highest level; a stored level outside 0..kMaxLevel reads as 0.
  static constexpr int kMaxLevel = 999999;

  /// The bots' nicknames for this run, by slot; the scene sets the length.
  std::vector<std::string> AINames;
  /// Set when the player wins a battle; nobody reads it.
  bool GameClearCheck = false;
  /// Set at the player's defeat, cleared by the defeat screen's retry button.
  bool DieCheck = false;
  std::string PlayerName;
  /// 0 = sound on, anything else = muted.
  int SoundCheck = 0;
  /// 0 = haptics on, anything else = off.
  int VibeCheck = 0;
  /// Counted from 0; the menu shows Level + 1.
  int Level = 0;
  /// A won battle waits to be credited by the menu.
  bool GetExp = false;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  /// Reads the profile's four stored values into this copy's fields.
  void SaveAndLoad();
};
