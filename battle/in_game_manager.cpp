#include "battle/in_game_manager.h"

#include "battle/victory_steps.h"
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

void InGameManager::on_created() { instance.claim(this); }

bool InGameManager::PlayerIsAlone() const {
  if (Targets.size() != 1) return false;
  // An entry whose object is gone is not the player.
  const platform::Transform* only = Targets[0].get();
  return only && !only->object().destroying() && only->object().name() == "Player";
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
  VictorySteps* steps = VictorySteps::instance.in(world());
  if (steps) steps->StopSteering();
  if (steps) steps->PlayerDances();

  if (VictoryParticle) {
    const platform::Vec3 at = VictoryParticleTransform ? VictoryParticleTransform->position() : transform().position();
    world().spawn(VictoryParticle, at, platform::Quat::euler(90, 0, 0));
  }

  if (steps) {
    steps->RemoveJoystick();
    steps->RemoveClock();
    steps->GameVictoryEnd();
    steps->PlayerVictoryEnd();
  }
}
