// What a display shows as its combatant takes a pickup, told by the pickup rules: the word of its
// table row, the slot's pop and the bar's pulse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arena/pickup_table.h"
#include "combatants/camera_look_at.h"
#include "combatants/hit_effects.h"
#include "combatants/pickup_notice.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/float_away.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/pop.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

// A bot's display with three slots, a bar and a word, and a table of the game's three kinds with
// words and a fourth kind of its own that brings its own word.
struct Display {
  World world;
  CameraLookAt* look = nullptr;
  PickupNotice* notice = nullptr;
  ui::Text* word = nullptr;
  std::shared_ptr<const PickupTable> table;

  Display() {
    set_log_quiet(true);
    auto& root = world.create_object("HpCanvas");
    look = &root.add<CameraLookAt>();
    notice = &root.add<PickupNotice>();
    auto& bars = world.create_object("Bars", &root);
    notice->BarPulse = &bars.add<ui::Pop>();
    for (int i = 0; i < 3; ++i) {
      auto& slot = world.create_object("Slot" + std::to_string(i), &root);
      look->itemImage.emplace_back(&slot.add<ui::ImageWidget>());
      notice->SlotPops.emplace_back(&slot.add<ui::Pop>());
    }
    auto& label = world.create_object("PickupWord", &root);
    label.add<ui::RectTransform>();
    word = &label.add<ui::Text>();
    notice->Word = &label.add<ui::FloatAway>();
    std::vector<PickupKind> rows =
        PickupTable::WithLook({Color{1, 1, 0, 1}, Color{1, 0.5f, 0, 1}, Color{0, 1, 0, 1}}, {}, {"Faster", "Multishot", "+1"})
            ->Rows();
    rows.push_back({static_cast<ItemState>(3), "DoubleTap", "icons/double_tap", Color{0.6f, 0.2f, 0.9f, 1}, 0, 1, 0.05f,
                    "Double"});
    table = std::make_shared<const PickupTable>(std::move(rows));
    look->pickups = table;
    world.frame(0.02f);
  }
  ~Display() { set_log_quiet(false); }
  std::vector<int> Pops() const {
    std::vector<int> out;
    for (const auto& p : notice->SlotPops) out.push_back(p->plays);
    return out;
  }
};

}  // namespace

TEST(PickupNotice, EveryKindSaysItsRowsWordInItsColourAndTheFourthKindBringsItsOwn) {
  struct Case {
    int kind;
    int health;  // before, against a cap of 5
    std::string word;
    bool pulse;
    std::vector<int> pops;  // each slot's plays after
  };
  const Case cases[] = {
      {0, 5, "Faster", false, {1, 0, 0}},
      {1, 5, "Multishot", false, {1, 0, 0}},
      {2, 3, "+1", true, {0, 0, 0}},
      {2, 5, "", false, {0, 0, 0}},  // at the cap: it did nothing and says nothing
      {3, 5, "Double", false, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", health " + std::to_string(c.health));
    Display d;
    int health = c.health, multi = 1;
    const PickupKind* row = d.table->Find(c.kind);
    ASSERT_NE(row, nullptr);
    ApplyPickup(row, 5, health, multi, nullptr, d.look);
    EXPECT_EQ(d.notice->Word->playing(), !c.word.empty());
    EXPECT_EQ(d.notice->WordsShown, c.word.empty() ? 0 : 1);
    if (!c.word.empty()) {
      EXPECT_EQ(d.word->text, c.word);
      EXPECT_FLOAT_EQ(d.word->color.r, row->color.r) << "in its kind's colour";
      EXPECT_FLOAT_EQ(d.word->color.b, row->color.b);
    }
    EXPECT_EQ(d.notice->BarPulse->plays, c.pulse ? 1 : 0);
    EXPECT_EQ(d.Pops(), c.pops);
  }
}

TEST(PickupNotice, EachFilledSlotPopsInOrderAndAnOverwrittenSlotPopsAgain) {
  Display d;
  int health = 5, multi = 1;
  for (int kind : {0, 1, 0, 1}) ApplyPickup(d.table->Find(kind), 5, health, multi, nullptr, d.look);
  EXPECT_EQ(d.Pops(), (std::vector<int>{2, 1, 1})) << "slots 0, 1, 2, then slot 0 again";
  EXPECT_EQ(d.notice->WordsShown, 4);
  // A slot index that is not there, and a notice with its parts gone, are left alone.
  d.notice->SlotFilled(7);
  d.notice->SlotFilled(-1);
  d.world.destroy(d.notice->Word.get() ? &d.notice->Word->object() : nullptr);
  d.world.frame(0.02f);
  ApplyPickup(d.table->Find(1), 5, health, multi, nullptr, d.look);
  EXPECT_EQ(d.Pops(), (std::vector<int>{2, 2, 1}));
}
