// The table of pickups: one row per kind says what taking it does, what undoes it, which slot
// marker and icon show it and the colour it is drawn in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arena/item_state.h"
#include "platform/core/math.h"

/// One kind of pickup. Its effect is the sum of its amounts; an amount of 0 is left alone.
struct PickupKind {
  /// The kind a box holding this row reports in `itemState`.
  ItemState kind = ItemState::SpeedUp;
  /// The name a display slot takes while it shows this kind; empty for a kind that takes no slot
  /// (and so is never taken back).
  std::string slotName;
  /// The icon resource the slot shows; empty leaves it to the display's own sprites.
  std::string icon;
  /// The colour of the kind's model on the box and of its icon.
  platform::Color color = platform::Color::white();
  /// Health given, while the taker is below its own cap.
  int heal = 0;
  /// Bullets added to every volley from the next one on.
  int multiShot = 0;
  /// Seconds taken off the fire interval.
  float fireInterval = 0;
  /// The short word floated over the taker when it takes one ("Faster"); empty says nothing.
  std::string word;
};

/// The pickups a box may hold, a row per kind in `ItemState` order; shared by the boxes that draw
/// from it and the displays that show and take back what was drawn.
class PickupTable {
 public:
  /// A table of these rows; row i must be of kind i, and a row that is not ends the table there
  /// with one log line.
  explicit PickupTable(std::vector<PickupKind> rows);

  /// The game's own three kinds with their amounts and slot names, and no look of their own.
  static std::shared_ptr<const PickupTable> Standard();
  /// The standard rules with the scene's colours, icons and words, by kind; missing entries keep
  /// white, no icon and no word.
  static std::shared_ptr<const PickupTable> WithLook(const std::vector<platform::Color>& colors,
                                                     const std::vector<std::string>& icons,
                                                     const std::vector<std::string>& words = {});

  /// How many kinds a box draws from.
  int Count() const { return static_cast<int>(rows_.size()); }
  /// The row of `kind`, or null for a kind outside the table.
  const PickupKind* Find(int kind) const;
  /// The row whose slot name is `slot`, or null when no row marks a slot so.
  const PickupKind* FindBySlot(std::string_view slot) const;
  /// Every row, in kind order.
  const std::vector<PickupKind>& Rows() const { return rows_; }

 private:
  std::vector<PickupKind> rows_;
};
