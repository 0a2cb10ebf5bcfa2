#include "flow/battle_back.h"

#include "platform/app/app_pause.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

void BattleBack::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, WayOutButtons);
  v.method("Pause", [this](const platform::MethodCall&) { Pause(); });
  v.method("Resume", [this](const platform::MethodCall&) { Resume(); });
  v.method("TakeWayOut", [this](const platform::MethodCall&) { TakeWayOut(); });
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

bool BattleBack::TakeWayOut() {
  // A button that is gone, hidden or not taking taps is passed over.
  for (const auto& way : WayOutButtons)
    if (platform::ui::Button* button = way.get(); button && button->press()) return true;
  return false;
}

void BattleBack::on_frame() {
  // A tap on a paused battle is the pause's own to hear (it ends every pause that waits for one).
  if (!world().input().take_key_press("Escape")) return;
  auto* pause = world().system<platform::AppPause>();
  // Back goes on from every pause whose sign says "Tap to continue", the lost focus's too.
  if (pause && (pause->paused_by_player() || pause->waiting_for_tap())) pause->tap();
  else if (!TakeWayOut()) Pause();
}

void BattleBack::on_destroyed() {
  // The menu must not open frozen.
  Resume();
}
