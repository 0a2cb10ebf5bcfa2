/*
 * Maps a game event to a fixed haptic type and plays it on the world's haptics service, if there
 * is one.
 */
#include "services/haptic_events.h"

#include "platform/core/world.h"
#include "platform/haptics/haptics.h"

namespace {

platform::haptics::HapticType TypeOf(HapticEvent event) {
  using platform::haptics::HapticType;
  switch (event) {
    case HapticEvent::BotHitByPlayer: return HapticType::LightImpact;
    case HapticEvent::PlayerHit: return HapticType::MediumImpact;
    case HapticEvent::PlayerShotDown: return HapticType::Failure;
    case HapticEvent::PlayerFell: return HapticType::Failure;
    case HapticEvent::VictoryShown: return HapticType::MediumImpact;
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new event is not handled.
  return HapticType::LightImpact;
}

}  // namespace

void PlayHaptic(platform::World& world, HapticEvent event) {
  if (auto* haptics = world.system<platform::haptics::Haptics>()) haptics->play(TypeOf(event));
}
