#include "results/failed_panel.h"

#include <algorithm>

#include "battle/game_manager.h"
#include "battle/scene_names.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "platform/ui/tween.h"

void FailedPanel::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, rtPanel);
  TILEFALL_FIELD(v, enemyCounting);
  v.method("RetryButton", [this](const platform::MethodCall&) { RetryButton(); });
}

void FailedPanel::on_shown() {
  DropParts();
  ShowPlacing();
}

void FailedPanel::DropParts() {
  const std::size_t parts = std::min<std::size_t>(rtPanel.size(), 3);
  for (std::size_t i = 0; i < parts; ++i)
    if (platform::ui::RectTransform* part = rtPanel[i].get())
      platform::ui::tween_anchored_y(*part, kHeights[i], kTweenSeconds, kDelays[i]);
}

std::string FailedPanel::PlacingText(int placing, const Texts& texts) {
  if (placing <= 0) return std::to_string(placing);
  return texts.Placing(placing);
}

void FailedPanel::ShowPlacing() {
  const EnemyCounting* counting = enemyCounting.get();
  platform::ui::RectTransform* part = rtPanel.size() > 1 ? rtPanel[1].get() : nullptr;
  platform::ui::TextGraphic* label = part ? part->object().get<platform::ui::TextGraphic>() : nullptr;
  if (!counting || !label) return;
  // An entry whose combatant went in an earlier frame waits for the counter's next step to leave
  // the list; counting it would place the player one lower than the board does. Those destroyed
  // in this frame, the defeat's own, still read live and count.
  const auto standing = std::count_if(counting->Enemys.begin(), counting->Enemys.end(),
                                      [](const platform::Handle<platform::GameObject>& h) { return static_cast<bool>(h); });
  label->text = PlacingText(static_cast<int>(standing), Texts::Of(world()));
}

void FailedPanel::RetryButton() {
  if (GameManager* profile = GameManager::instance.in(world())) profile->DieCheck = false;
  world().load_scene(kMainScene);
}
