#include "combatants/pickup_notice.h"

#include "arena/pickup_table.h"
#include "battle/texts.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/float_away.h"
#include "platform/ui/pop.h"

void PickupNotice::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Word);
  TILEFALL_FIELD(v, SlotPops);
  TILEFALL_FIELD(v, BarPulse);
  TILEFALL_FIELD(v, WordsShown);
  v.method("SlotFilled", [this](const platform::MethodCall& c) { SlotFilled(c.integer(0)); });
}

void PickupNotice::Took(const PickupKind& row, bool healed) {
  // A kind that only heals did nothing at the cap, and a word would say it had.
  const bool did_something = healed || row.multiShot != 0 || row.fireInterval != 0;
  if (healed)
    if (auto* pulse = BarPulse.get()) pulse->play();
  if (!did_something || row.word.empty()) return;
  if (auto* word = Word.get()) {
    word->play(Texts::Of(world()).Say(row.word), row.color);
    ++WordsShown;
  }
}

void PickupNotice::SlotFilled(int k) {
  if (k < 0 || static_cast<std::size_t>(k) >= SlotPops.size()) return;
  if (auto* pop = SlotPops[static_cast<std::size_t>(k)].get()) pop->play();
}
