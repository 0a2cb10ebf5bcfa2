// The pickup box: draws its kind when it starts, shows that kind's model and spins.
#pragma once

#include <memory>
#include <vector>

#include "arena/item_state.h"
#include "arena/pickup_table.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform { class GameObject; }

/// A falling pickup box. Its template sits on the layer "ItemBox"; the hit rules read `itemState`
/// when a combatant touches it.
class ItemBox : public platform::Component {
  TILEFALL_COMPONENT(ItemBox)
 public:
  /// The kind of this box; drawn before its first frame from `pickups`, each kind equally likely.
  ItemState itemState = ItemState::SpeedUp;
  /// The model shown for each kind, indexed by kind; the template keeps all of them hidden.
  std::vector<platform::Handle<platform::GameObject>> ItemPacks;
  /// Degrees per second about the box's own vertical axis.
  float ItemRotateSpeed = 90;
  /// A box that has fallen below this height (its tile went from under it) is removed.
  float FallLimit = -20;
  /// The kinds this box draws from and the rows the taker applies; the game's own when unset.
  std::shared_ptr<const PickupTable> pickups;

  /// The table this box draws from: `pickups`, or the game's own when none was given.
  const PickupTable& Pickups() const;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;
};
