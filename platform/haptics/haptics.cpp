#include "platform/haptics/haptics.h"

#include <string>

#include "platform/core/world.h"

namespace platform::haptics {

std::string_view haptic_name(HapticType type) {
  switch (type) {
    case HapticType::LightImpact: return "LightImpact";
    case HapticType::MediumImpact: return "MediumImpact";
    case HapticType::Failure: return "Failure";
  }
  return "Unknown";
}

// A null backend becomes a recording one, so play and frame can use backend_ unchecked.
Haptics::Haptics(World& world, std::unique_ptr<HapticsBackend> backend)
    : world_(world), backend_(backend ? std::move(backend) : std::make_unique<RecordingHaptics>()) {}

void Haptics::play(HapticType type) {
  if (!enabled_) return;
  world_.events().record("haptic", std::string(haptic_name(type)), "", world_.time().frame());
  backend_->play(type);
}

}  // namespace platform::haptics
