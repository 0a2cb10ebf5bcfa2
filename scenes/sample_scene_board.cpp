#include "scenes/sample_scene_board.h"

#include <string>
#include <utility>
#include <vector>

#include "battle/scene_names.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "results/ranking_check.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scene_parts.h"
#include "scenes/widget_parts.h"

namespace scenes {

namespace {

using platform::Vec2;

// The order of a row's children; the highlight bar must come first.
constexpr std::size_t kMarkerChild = 0;
constexpr std::size_t kFlagChild = 2;
constexpr std::size_t kNameChild = 3;
constexpr std::size_t kKillsChild = 4;

// A label placed from its row's left edge, `left` being the label's own left edge.
platform::ui::Text& RowLabel(platform::World& world, platform::GameObject& row, const std::string& name,
                             const std::string& text, float left, Vec2 size, float font_size,
                             platform::ui::HAlign align, const RankingBoardValues& v) {
  auto& label = Label(world, row, name, text, {0, 0.5f}, size, font_size, {left + size.x * 0.5f, 0});
  label.color = v.ink;
  label.wrap = false;
  label.h_align = align;
  return label;
}

// One row: the highlight bar, the placing, the flag, the name and the kill-count label.
void BuildRow(platform::World& world, platform::GameObject& rows, int index, const RankingBoardValues& v) {
  auto& row = world.create_object("Row" + std::to_string(index), &rows);
  Element(row, {0.5f, 1}, v.rowSize, {0, -(v.firstRowTop + v.rowStep * static_cast<float>(index))});
  Backing(row, v.rowColor);

  auto& marker = world.create_object("Highlight", &row);
  marker.add<platform::ui::RectTransform>().stretch();
  Backing(marker, v.highlightColor);
  marker.set_shown(false);

  RowLabel(world, row, "Place", std::to_string(index + 1), v.placeLeft, v.placeSize, v.placeFontSize,
           platform::ui::HAlign::Center, v);

  auto& flag = world.create_object("Flag", &row);
  Element(flag, {0, 0.5f}, v.flagSize, {v.flagLeft + v.flagSize.x * 0.5f, 0});
  Backing(flag, v.flagColorBeforeFill).sprite = platform::ui::flag_resource(v.placedFlag);

  // A plain label: a name with markup in it shows as typed, and a long one stays in its row.
  auto& name = RowLabel(world, row, "Name", "", v.nameLeft, v.nameSize, v.nameFontSize, platform::ui::HAlign::Left, v);
  name.shrink_to_fit = true;
  name.min_font_size = v.nameMinFontSize;
  // No tally of each combatant's kills exists, so this label keeps the empty text it is given.
  RowLabel(world, row, "Kills", "", v.rowSize.x - v.killsRight - v.killsSize.x, v.killsSize, v.nameFontSize,
           platform::ui::HAlign::Right, v);
}

}  // namespace

platform::GameObject& BuildRankingBoard(platform::World& world, platform::GameObject& parent,
                                        const RankingBoardValues& v) {
  auto& rank = world.create_object("Rank", &parent);
  Element(rank, {0.5f, 0.5f}, v.size, v.offset);

  // The card is drawn by the title, child 0, which the victory view hides: its top three rows then
  // stand on their own without an empty card below them.
  auto& title = world.create_object("Title", &rank);
  title.add<platform::ui::RectTransform>().stretch();
  Backing(title, v.cardColor);
  auto& headline = Label(world, title, "Headline", "", {0.5f, 1}, v.titleSize, v.titleFontSize, {0, -v.titleTop});
  headline.color = v.ink;
  headline.wrap = false;

  auto& rows = world.create_object("Rows", &rank);
  rows.add<platform::ui::RectTransform>().stretch();
  for (int i = 0; i < v.rows; ++i) BuildRow(world, rows, i, v);

  auto& footer = Label(world, rank, "Footer", "", {0.5f, 0}, v.footerSize, v.footerFontSize, {0, v.footerBottom});
  footer.color = v.ink;
  return rank;
}

void WireRankingBoard(platform::GameObject& rank, RankingCheck& board) {
  platform::GameObject* title = rank.child(0);
  platform::GameObject* rows = rank.child(1);
  platform::GameObject* headlineObject = title ? title->child(0) : nullptr;
  auto* headline = headlineObject ? headlineObject->get<platform::ui::TextGraphic>() : nullptr;
  if (!rows || !headline) {
    platform::log_error("{}: \"{}\" is not a board laid out by BuildRankingBoard; the board is left unwired",
                        kSampleScene, rank.path());
    return;
  }
  // Resolved once here, so that a board of another shape fails at the load and not at the end.
  std::vector<platform::Handle<platform::ui::TextGraphic>> names, kills;
  std::vector<platform::Handle<platform::ui::ImageWidget>> flags;
  for (platform::GameObject* row : rows->children()) {
    platform::GameObject* flag = row->child(kFlagChild);
    platform::GameObject* name = row->child(kNameChild);
    platform::GameObject* count = row->child(kKillsChild);
    auto* nameLabel = name ? name->get<platform::ui::TextGraphic>() : nullptr;
    auto* flagImage = flag ? flag->get<platform::ui::ImageWidget>() : nullptr;
    auto* killsLabel = count ? count->get<platform::ui::TextGraphic>() : nullptr;
    if (!row->child(kMarkerChild) || !nameLabel || !flagImage || !killsLabel) {
      platform::log_error("{}: the board row \"{}\" lacks its highlight, flag, name or kill label", kSampleScene,
                          row->path());
      return;
    }
    names.emplace_back(nameLabel);
    flags.emplace_back(flagImage);
    kills.emplace_back(killsLabel);
  }
  board.NameTexts = std::move(names);
  board.CountryList = std::move(flags);
  board.killCountTexts = std::move(kills);
  board.TitleText = headline;
}

}  // namespace scenes
