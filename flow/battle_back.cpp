/*
 * Turns Escape and pointer presses into calls on the app's pause system, which holds the paused
 * state itself; without that system Paused() is false and both Pause and Resume do nothing.
 */
#include "flow/battle_back.h"

#include "platform/app/app_pause.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

void BattleBack::describe(platform::FieldVisitor& v) {
  v.method("Pause", [this](const platform::MethodCall&) { Pause(); });
  v.method("Resume", [this](const platform::MethodCall&) { Resume(); });
}

void BattleBack::Pause() {
  if (auto* pause = world().system<platform::AppPause>()) pause->pause_for_player();
}

void BattleBack::Resume() {
  if (auto* pause = world().system<platform::AppPause>()) pause->resume_for_player();
}

bool BattleBack::Paused() const {
  auto* pause = world().system<platform::AppPause>();
  return pause && pause->paused_by_player();
}

void BattleBack::on_frame() {
  platform::Input& input = world().input();
  // Only one branch runs per frame: if Escape and a tap arrive together while paused, Escape
  // resumes and the tap is not looked at.
  if (input.take_key_press("Escape")) {
    if (Paused()) Resume();
    else Pause();
  } else if (Paused() && input.pointer_pressed_this_frame()) {
    Resume();  // a tap anywhere goes on, as the press it is
  }
}

void BattleBack::on_destroyed() {
  // The menu must not open frozen.
  Resume();
}
