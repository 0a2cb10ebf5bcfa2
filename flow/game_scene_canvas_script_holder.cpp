#include "flow/game_scene_canvas_script_holder.h"

#include <algorithm>

#include <fmt/format.h>

#include "arena/battle_maps.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "battle/scene_names.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "results/kill_the_enemy.h"
#include "results/ranking_check.h"

namespace {

// An hour: longer than any battle, so a tool's value past it is surely a slip.
constexpr float kLongestShrinkWait = 3600;

}  // namespace

void GameSceneCanvasScriptHolder::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, KillCountText);
  TILEFALL_FIELD(v, GameEnd);
  TILEFALL_FIELD(v, Victory);
  TILEFALL_FIELD(v, Rank);
  TILEFALL_FIELD(v, Map);
  TILEFALL_FIELD(v, Sec);
  TILEFALL_FIELD(v, _Min);
  TILEFALL_FIELD(v, TimerTxT);
  TILEFALL_FIELD(v, OneChance);
  TILEFALL_FIELD_IN(v, FirstShrinkDelay, 0, kLongestShrinkWait);
  TILEFALL_FIELD_IN(v, ShrinkInterval, 0, kLongestShrinkWait);
  v.method("GameVictoryEnd", [this](const platform::MethodCall&) { GameVictoryEnd(); });
  v.method("GameStartDeleteMapCheck", [this](const platform::MethodCall&) { GameStartDeleteMapCheck(); });
  v.method("ReturnGame", [this](const platform::MethodCall& c) { ReturnGame(c.boolean(0)); });
}

std::string GameSceneCanvasScriptHolder::ClockText(int minutes, int seconds) {
  return fmt::format("{:02}:{:02}", minutes, seconds);
}

void GameSceneCanvasScriptHolder::on_created() {
  instance.claim(this);
  // The scene builds the battle state before its interface, so the victory is there to join.
  if (InGameManager* battle = InGameManager::instance.in(world())) {
    VictorySignal& victory = battle->OnVictory();
    victory.connect(VictoryStep::StopSteering, *this, &GameSceneCanvasScriptHolder::StopSteering);
    victory.connect(VictoryStep::PlayerDances, *this, &GameSceneCanvasScriptHolder::PlayerDances);
    victory.connect(VictoryStep::RemoveJoystick, *this, &GameSceneCanvasScriptHolder::RemoveJoystick);
    victory.connect(VictoryStep::RemoveClock, *this, &GameSceneCanvasScriptHolder::RemoveClock);
    victory.connect(VictoryStep::GameVictoryEnd, *this, &GameSceneCanvasScriptHolder::GameVictoryEnd);
    victory.connect(VictoryStep::PlayerVictoryEnd, *this, &GameSceneCanvasScriptHolder::PlayerVictoryEnd);
  }
}

void GameSceneCanvasScriptHolder::StopSteering() {
  if (JoyStick* joy = JoyStick::instance.in(world())) joy->joyVec = platform::Vec3::zero();
}

void GameSceneCanvasScriptHolder::PlayerDances() {
  PlayerMovement* player = PlayerMovement::instance.in(world());
  if (!player) return;
  if (auto* anim = player->animator.get()) anim->set_trigger("_Dance");
  player->transform().set_euler_angles({0, 180, 0});
}

void GameSceneCanvasScriptHolder::RemoveJoystick() {
  // The component only: the interface root that carries it stays.
  if (JoyStick* joy = JoyStick::instance.in(world())) world().destroy(joy);
}

void GameSceneCanvasScriptHolder::RemoveClock() {
  platform::ui::Text* timer = TimerTxT.get();
  if (!timer) return;
  // The clock's whole object, so that what it is drawn on (its pill) leaves with the label; but
  // never this holder's own object or one above it.
  for (const platform::GameObject* o = &object(); o; o = o->parent())
    if (o == &timer->object()) {
      world().destroy(timer);
      return;
    }
  world().destroy(&timer->object());
}

void GameSceneCanvasScriptHolder::PlayerVictoryEnd() {
  if (PlayerMovement* player = PlayerMovement::instance.in(world())) player->GameVictoryEndCheck();
}

void GameSceneCanvasScriptHolder::on_first_frame() {
  // Read once, when the schedule starts; std::max also takes a NaN to zero, which the engine's
  // repeating call keeps as one physics step apart instead of a one-off call.
  invoke_repeating("GameStartDeleteMapCheck", std::max(0.0f, FirstShrinkDelay), std::max(0.0f, ShrinkInterval),
                   [this] { GameStartDeleteMapCheck(); });
}

void GameSceneCanvasScriptHolder::on_frame() {
  if (auto* label = KillCountText.get()) {
    const int kills = KilltheEnemy::instance.in(world()) ? KilltheEnemy::instance.in(world())->KillCount : 0;
    label->text = "x " + std::to_string(kills);
  }
}

void GameSceneCanvasScriptHolder::on_physics_step() {
  Sec += world().time().delta();
  const int whole = static_cast<int>(Sec);
  // Only the label is optional: the time goes on counting after RemoveClock has taken it away.
  if (auto* label = TimerTxT.get()) label->text = ClockText(_Min, whole);
  if (whole >= 60) {
    // Subtracting 60 instead of setting zero keeps the fraction, so 60.01 carries on from 0.01 and
    // the clock does not lose time each minute.
    Sec -= 60;
    _Min += 1;
  }
}

void GameSceneCanvasScriptHolder::GameStartDeleteMapCheck() {
  if (auto* map = Map.get()) map->GetMapSizeDown();
}

void GameSceneCanvasScriptHolder::GameVictoryEnd() {
  if (auto* end = GameEnd.get()) end->set_shown(true);
  platform::GameObject* rank = Rank.get();
  if (rank) {
    if (auto* rect = rank->get<platform::ui::RectTransform>()) rect->anchored_position = {0, -160};
    rank->transform().set_local_scale({0.7f, 0.7f, 0.7f});
  }
  if (auto* win = Victory.get()) win->set_shown(true);
  if (OneChance) {
    OneChance = false;
    if (auto* board = RankingCheck::instance.in(world())) board->UpSort(true);
  }
  if (rank) {
    if (auto* rows = rank->child(1))
      for (std::size_t i = 3; i < rows->child_count(); ++i) rows->child(i)->set_shown(false);
    if (auto* first = rank->child(0)) first->set_shown(false);
    if (auto* third = rank->child(2)) third->set_shown(false);
  }
  stop_all_routines();
}

void GameSceneCanvasScriptHolder::ReturnGame(bool CheckVictory) {
  if (CheckVictory)
    if (auto* profile = GameManager::instance.in(world())) profile->GetExp = true;
  world().load_scene(kMainScene);
}
