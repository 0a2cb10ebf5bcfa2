#include "battle/in_game_manager.h"

#include "battle/game_scene_canvas_script_holder.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/render/animator.h"
#include "platform/ui/text.h"

void InGameManager::describe(platform::FieldVisitor& v) {
  v.field("Targets", Targets);
  v.field("GameStart", GameStart);
  v.field("VictoryParticleTransform", VictoryParticleTransform);
  v.field("VictoryParticle", VictoryParticle);
  v.field("pointValue", pointValue);
  v.field("OnlyOne", OnlyOne);
  v.field("GoBack", GoBack);
}

void InGameManager::on_created() { instance.claim(this); }

bool InGameManager::PlayerIsAlone() const {
  if (Targets.size() != 1) return false;
  // An entry whose object is gone is not the player.
  const platform::Transform* only = Targets[0].get();
  return only && !only->object().destroying() && only->object().name() == "Player";
}

namespace {

// Whether `object` is the holder's own object or one above it, which must outlive the clock.
bool HoldsTheHolder(const platform::GameObject& object, const GameSceneCanvasScriptHolder& holder) {
  for (const platform::GameObject* o = &holder.object(); o; o = o->parent())
    if (o == &object) return true;
  return false;
}

}  // namespace

void InGameManager::on_frame() {
  if (PlayerIsAlone() && OnlyOne) RunVictory();
}

void InGameManager::RunVictory() {
  OnlyOne = false;

  JoyStick* joy = JoyStick::instance.get();
  if (joy) joy->joyVec = platform::Vec3::zero();

  PlayerMovement* player = PlayerMovement::instance.get();
  if (player) {
    if (auto* anim = player->animator.get()) anim->set_trigger("_Dance");
    player->transform().set_euler_angles({0, 180, 0});
  }

  if (VictoryParticle) {
    const platform::Vec3 at = VictoryParticleTransform ? VictoryParticleTransform->position() : transform().position();
    world().spawn(VictoryParticle, at, platform::Quat::euler(90, 0, 0));
  }

  // The component only: the interface root that carries it stays.
  if (joy) world().destroy(joy);

  if (auto* holder = GameSceneCanvasScriptHolder::instance.get()) {
    if (auto* timer = holder->TimerTxT.get()) {
      // The clock's whole object, so that what it is drawn on (its pill) leaves with the label.
      if (HoldsTheHolder(timer->object(), *holder)) world().destroy(timer);
      else world().destroy(&timer->object());
    }
    holder->GameVictoryEnd();
  }

  if (player) player->GameVictoryEndCheck();
}
