#include <gtest/gtest.h>

#include <vector>

#include "arena/pickup_table.h"
#include "platform/core/log.h"
#include "scenes/sample_scene_pickups.h"

TEST(PickupTable, TheGamesKindsGiveTheirAmountsAndSlotNamesByKindAndBySlot) {
  const PickupTable& t = *PickupTable::Standard();
  ASSERT_EQ(t.Count(), kItemStateCount);
  const PickupKind* speed = t.Find(static_cast<int>(ItemState::SpeedUp));
  const PickupKind* multi = t.Find(static_cast<int>(ItemState::MultiShot));
  const PickupKind* heal = t.Find(static_cast<int>(ItemState::HpUp));
  ASSERT_TRUE(speed && multi && heal);
  EXPECT_FLOAT_EQ(speed->fireInterval, 0.2f);
  EXPECT_EQ(multi->multiShot, 2);
  EXPECT_EQ(heal->heal, 1);
  EXPECT_EQ(t.FindBySlot("SpeedUp"), speed);
  EXPECT_EQ(t.FindBySlot("Multishot"), multi) << "the slot's name has a lower-case s";
  EXPECT_EQ(t.FindBySlot(""), nullptr) << "a health pickup takes no slot";
  EXPECT_EQ(t.FindBySlot("MultiShot"), nullptr);
  for (int outside : {-1, 3, 7}) EXPECT_EQ(t.Find(outside), nullptr) << outside;
}

TEST(PickupTable, ARowOutOfPlaceEndsTheTableSoThatNoKindAppliesAnothersEffect) {
  platform::set_log_quiet(true);
  std::vector<PickupKind> rows = PickupTable::Standard()->Rows();
  std::swap(rows[1], rows[2]);
  const PickupTable t(std::move(rows));
  platform::set_log_quiet(false);
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Find(1), nullptr);
}

TEST(PickupTable, TheScenesRowsAreTheGamesRulesInTheScenesColoursAndIcons) {
  const scenes::SampleSceneValues v;
  const auto scene = scenes::SamplePickups(v);
  ASSERT_EQ(scene->Count(), kItemStateCount);
  const std::vector<platform::Color> colours{v.pickupLook.speedUpColor, v.pickupLook.multiShotColor, v.pickupLook.hpUpColor};
  for (int k = 0; k < kItemStateCount; ++k) {
    const PickupKind& row = *scene->Find(k);
    const PickupKind& rule = *PickupTable::Standard()->Find(k);
    EXPECT_EQ(row.color, colours[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(row.slotName, rule.slotName) << k;
    EXPECT_EQ(row.heal, rule.heal) << k;
    EXPECT_EQ(row.multiShot, rule.multiShot) << k;
    EXPECT_EQ(row.fireInterval, rule.fireInterval) << k;
  }
  EXPECT_EQ(scene->Find(0)->icon, v.overhead.itemSprite[0]);
  EXPECT_EQ(scene->Find(1)->icon, v.overhead.itemSprite[1]);
  EXPECT_EQ(scene->Find(2)->icon, "") << "health shows in no slot";
}
