#include "arena/item_box.h"

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

void ItemBox::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, itemState);
  TILEFALL_FIELD(v, ItemPacks);
  TILEFALL_FIELD(v, ItemRotateSpeed);
  TILEFALL_FIELD(v, FallLimit);
}

const PickupTable& ItemBox::Pickups() const { return pickups ? *pickups : *PickupTable::Standard(); }

void ItemBox::on_first_frame() {
  const int kind = world().random().range(0, Pickups().Count());
  itemState = static_cast<ItemState>(kind);
  // A template with fewer models still gives a box of the drawn kind; it just shows nothing.
  if (kind >= static_cast<int>(ItemPacks.size()) || !ItemPacks[kind]) {
    platform::log_warning("ItemBox '{}' has no model for kind {}", object().name(), kind);
    return;
  }
  ItemPacks[kind]->set_shown(true);
}

void ItemBox::on_frame() {
  transform().rotate({0, world().time().delta() * ItemRotateSpeed, 0}, platform::Space::Self);
  // Nobody can reach it any more; it would only keep falling.
  if (transform().position().y < FallLimit) world().destroy(&object());
}
