#include "results/ranking_check.h"

#include <algorithm>

#include "battle/game_manager.h"
#include "battle/player_flag.h"
#include "battle/names_monobehaviour.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "results/kill_the_enemy.h"

void RankingCheck::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, NameTexts);
  TILEFALL_FIELD(v, killCountTexts);
  TILEFALL_FIELD(v, TitleText);
  TILEFALL_FIELD(v, CountryList);
  v.method("UpSort", [this](const platform::MethodCall& c) { UpSort(c.boolean(0)); });
}

void RankingCheck::on_created() { instance.claim(this); }

std::string RankingCheck::PlacingText(int rank) {
  // Only 1, 2 and 3 take their own ending; 11, 12, 21 and anything at or below 0 take "th".
  const char* suffix = rank == 1 ? "st" : rank == 2 ? "nd" : rank == 3 ? "rd" : "th";
  return std::to_string(rank) + suffix;
}

void RankingCheck::UpSort(bool B) {
  // Noted for tools and tests: how often the board was filled, and for which end.
  world().events().record("board", "UpSort", B ? "victory" : "defeat", world().time().frame());
  const KilltheEnemy* feed = KilltheEnemy::instance.in(world());
  if (!feed) {
    // Without the kill feed there is no placing; a made-up one would put the player on a wrong row.
    platform::log_warning("object \"{}\": RankingCheck.UpSort finds no KilltheEnemy; the board stays as it is",
                          object().path());
    return;
  }
  const int rank = feed->RankCount;
  // A defeated player never takes the top row, even when the last bot fell in the same frame.
  const int p = B ? 0 : std::max(rank - 1, 1);

  const int rows = static_cast<int>(killCountTexts.size());
  for (int d = 0; d < rows; ++d) {
    FillPlayerRow(p);
    if (d < p) ClearRow(d);
    if (d > p) FillRandomRow(d);
  }

  // A second fill of the board would otherwise race the first one's pending rows.
  if (fill_ != 0) stop_routine(fill_);
  fill_ = 0;
  if (p != 0) fill_ = start_routine(RandomDefaultRankCheck(p - 1));

  if (auto* title = TitleText.get()) title->set_literal_text(PlacingText(rank));
}

platform::Routine RankingCheck::RandomDefaultRankCheck(int value) {
  const int rows = static_cast<int>(std::max(NameTexts.size(), CountryList.size()));
  int i = value;
  while (i >= 0) {
    // A row the board does not have gets neither a pause nor a fill.
    if (i < rows) {
      if (i != 0) co_await platform::wait_seconds{world().random().range(kFillPauseMin, kFillPauseMax)};
      FillRandomRow(i);
    }
    i -= 1;
  }
}

void RankingCheck::FillPlayerRow(int row) {
  if (auto* label = NameLabel(row)) {
    const GameManager* profile = GameManager::instance.in(world());
    // The player's name is the player's own text: markup in it shows as typed.
    label->set_literal_text(profile ? profile->PlayerName : std::string());
    if (platform::GameObject* rowObject = label->object().parent())
      if (platform::GameObject* marker = rowObject->child(0)) marker->set_shown(true);
  }
  if (auto* flag = Flag(row)) {
    flag->color = platform::Color::white();
    // Any other language keeps the picture the scene gives the flag.
    if (const auto number = PlayerFlag(world().language())) flag->sprite = platform::ui::flag_resource(*number);
  }
}

void RankingCheck::ClearRow(int row) {
  if (auto* label = NameLabel(row)) label->set_literal_text("");
}

void RankingCheck::FillRandomRow(int row) {
  // The draws come in this order, nickname then flag, so that a seeded battle replays the board.
  platform::Random& random = world().random();
  const int nickname = random.range(0, static_cast<int>(NamesMonobehaviour::names.size()));
  if (auto* label = NameLabel(row))
    label->set_literal_text(NamesMonobehaviour::names[static_cast<std::size_t>(nickname)]);
  const int flagNumber = random.range(0, platform::ui::kFlagCount);
  if (auto* flag = Flag(row)) {
    flag->color = platform::Color::white();
    flag->sprite = platform::ui::flag_resource(flagNumber);
  }
}

platform::ui::TextGraphic* RankingCheck::NameLabel(int row) const {
  if (row < 0 || row >= static_cast<int>(NameTexts.size())) return nullptr;
  return NameTexts[static_cast<std::size_t>(row)].get();
}

platform::ui::ImageWidget* RankingCheck::Flag(int row) const {
  if (row < 0 || row >= static_cast<int>(CountryList.size())) return nullptr;
  return CountryList[static_cast<std::size_t>(row)].get();
}
