#include "arena/pickup_table.h"

#include <utility>

#include "platform/core/log.h"

PickupTable::PickupTable(std::vector<PickupKind> rows) : rows_(std::move(rows)) {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (static_cast<std::size_t>(rows_[i].kind) != i) {
      // A box's kind is its row's index, so a row out of place would apply another kind's effect.
      platform::log_warning("PickupTable: row {} is of kind {}; the table ends before it", i,
                            static_cast<int>(rows_[i].kind));
      rows_.resize(i);
      break;
    }
}

std::shared_ptr<const PickupTable> PickupTable::Standard() {
  // The player's and the bots' heal caps differ, so a row gives only the amount.
  static const std::shared_ptr<const PickupTable> standard = std::make_shared<const PickupTable>(std::vector<PickupKind>{
      // kind, slot name, icon, colour, heal, bullets, seconds off the interval, word
      {ItemState::SpeedUp, "SpeedUp", "", platform::Color::white(), 0, 0, 0.2f, ""},
      {ItemState::MultiShot, "Multishot", "", platform::Color::white(), 0, 2, 0, ""},
      {ItemState::HpUp, "", "", platform::Color::white(), 1, 0, 0, ""},
  });
  return standard;
}

std::shared_ptr<const PickupTable> PickupTable::WithLook(const std::vector<platform::Color>& colors,
                                                         const std::vector<std::string>& icons,
                                                         const std::vector<std::string>& words) {
  std::vector<PickupKind> rows = Standard()->Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i < colors.size()) rows[i].color = colors[i];
    if (i < icons.size()) rows[i].icon = icons[i];
    if (i < words.size()) rows[i].word = words[i];
  }
  return std::make_shared<const PickupTable>(std::move(rows));
}

const PickupKind* PickupTable::Find(int kind) const {
  if (kind < 0 || kind >= Count()) return nullptr;
  return &rows_[static_cast<std::size_t>(kind)];
}

const PickupKind* PickupTable::FindBySlot(std::string_view slot) const {
  if (slot.empty()) return nullptr;
  for (const PickupKind& row : rows_)
    if (row.slotName == slot) return &row;
  return nullptr;
}
