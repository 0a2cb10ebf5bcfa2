#include "battle/in_game_manager.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

void InGameManager::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Targets);
  TILEFALL_FIELD(v, GameStart);
  TILEFALL_FIELD(v, VictoryParticleTransform);
  TILEFALL_FIELD(v, VictoryParticle);
  TILEFALL_FIELD(v, pointValue);
  TILEFALL_FIELD(v, OnlyOne);
  TILEFALL_FIELD(v, GoBack);
}

void InGameManager::on_created() {
  instance.claim(this);
  victory_.connect(VictoryStep::VictoryEffect, *this, &InGameManager::SpawnVictoryEffect);
}

void InGameManager::RegisterPlayer(platform::Transform& player) {
  player_ = &player;
  const auto it = std::find_if(Targets.begin(), Targets.end(), [&](const auto& t) { return t.get() == &player; });
  if (it == Targets.end()) Targets.insert(Targets.begin(), platform::Handle<platform::Transform>(&player));
}

bool InGameManager::PlayerIsAlone() const {
  if (Targets.size() != 1) return false;
  // An entry whose object is gone is not the player.
  const platform::Transform* only = Targets[0].get();
  return only && only == player_.get() && !only->object().destroying();
}

void InGameManager::PlayerDefeated(BattleEndCause cause) {
  if (cause == BattleEndCause::Victory || ending_) return;
  ending_ = BattleEnding{cause, world().time().frame()};
}

bool InGameManager::IsDecided() const {
  if (!OnlyOne) return true;
  // Both defeats destroy every registered object, the player's first.
  if (Targets.empty()) return false;
  const platform::Transform* player = Targets[0].get();
  return !player || player->object().destroying();
}

void InGameManager::on_frame() {
  if (PlayerIsAlone() && OnlyOne) RunVictory();
}

void InGameManager::RunVictory() {
  OnlyOne = false;
  if (!ending_) ending_ = BattleEnding{BattleEndCause::Victory, world().time().frame()};
  victory_.publish();
}

void InGameManager::SpawnVictoryEffect() {
  if (!VictoryParticle) return;
  const platform::Vec3 at = VictoryParticleTransform ? VictoryParticleTransform->position() : transform().position();
  world().spawn(VictoryParticle, at, platform::Quat::euler(90, 0, 0));
}
