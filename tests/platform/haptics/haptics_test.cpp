#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;
using namespace platform::haptics;

namespace {

TEST(Haptics, PlaysAndRecordsEachTypeOnlyWhileTheSwitchIsOn) {
  World w;
  auto backend = std::make_unique<RecordingHaptics>();
  auto* rec = backend.get();
  auto& h = w.add_system<Haptics>(w, std::move(backend));
  EXPECT_EQ(w.system<Haptics>(), &h);
  h.play(HapticType::LightImpact);
  h.set_enabled(false);
  h.play(HapticType::MediumImpact);
  h.set_enabled(true);
  h.play(HapticType::MediumImpact);
  h.play(HapticType::Failure);
  EXPECT_EQ(rec->played, (std::vector<HapticType>{HapticType::LightImpact, HapticType::MediumImpact, HapticType::Failure}));
  EXPECT_EQ(recorded::Names(w, "haptic"), (std::vector<std::string>{"LightImpact", "MediumImpact", "Failure"}));
  EXPECT_EQ(recorded::All(w).size(), 3u) << "nothing but the haptics is recorded";
}

TEST(Haptics, TheRumbleBackendDoesNothingWithoutAController) {
  World w;
  auto& h = w.add_system<Haptics>(w, make_rumble_backend());
  for (auto t : {HapticType::LightImpact, HapticType::MediumImpact, HapticType::Failure}) h.play(t);
  for (int i = 0; i < 3; ++i) w.frame(0.1f);  // the failure's second pulse finds nothing either
  // Events are recorded without a controller too, and the second pulse adds none of its own.
  EXPECT_EQ(w.events().events().size(), 3u);
}

}  // namespace

TEST(Haptics, TheRecordingBackendKeepsOnlyTheNewestOfAnEndlessRun) {
  RecordingHaptics rec;
  for (std::size_t i = 0; i < RecordingHaptics::kKept * 5; ++i) {
    rec.play(i % 2 ? HapticType::LightImpact : HapticType::Failure);
    ASSERT_LE(rec.played.size(), RecordingHaptics::kKept);
  }
  // The last index is kKept * 5 - 1, which is odd for an even kKept, so the newest entry is
  // LightImpact.
  EXPECT_EQ(rec.played.back(), HapticType::LightImpact);
}
