#include "results/win_panel_animation.h"

#include <string>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "results/kill_the_enemy.h"

void WinPanelAnimation::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, images);
  TILEFALL_FIELD(v, skullText);
  TILEFALL_FIELD(v, GetMoneyCounting);
  TILEFALL_FIELD(v, GetMoneyText);
  v.method("GetMoney", [this](const platform::MethodCall&) { GetMoney(); });
}

void WinPanelAnimation::on_shown() { start_routine(PanelMovementCoroutine()); }

int WinPanelAnimation::Kills() const {
  const KilltheEnemy* feed = KilltheEnemy::instance.in(world());
  return feed ? feed->KillCount : 0;
}

void WinPanelAnimation::GetMoney() {
  // One draw counts for all the kills: a draw of 7 with 3 kills gives 21, and no kills give 0.
  GetMoneyCounting = world().random().range(kRewardMin, kRewardEnd) * Kills();
  if (auto* label = GetMoneyText.get()) label->text = std::to_string(GetMoneyCounting);
}

platform::Routine WinPanelAnimation::PanelMovementCoroutine() {
  GetMoney();
  if (auto* label = skullText.get()) label->text = "x " + std::to_string(Kills());
  for (std::size_t i = 0; i < images.size(); ++i) {
    float t = 0;
    float fraction = 0;
    // The test comes last, so even one long frame scales each image once.
    do {
      t += world().time().delta();
      fraction = t / kPopSeconds;
      const float s = platform::lerp(0.0f, 1.0f, fraction);
      // An image gone since the scene set it up keeps its turn, so the ones after it wait as long.
      if (platform::Transform* image = i < images.size() ? images[i].get() : nullptr) image->set_local_scale({s, s, s});
      co_await platform::next_frame{};
    } while (fraction < 1);
  }
}
