// One-shot haptic feedback (light impact, medium impact, failure) behind a global on/off switch.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/system.h"

namespace platform::haptics {

enum class HapticType { LightImpact, MediumImpact, Failure };

/// "LightImpact", "MediumImpact" or "Failure".
std::string_view haptic_name(HapticType type);

/// Where haptics are felt: a game controller's rumble, or a recording for tests.
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void play(HapticType type) = 0;
  /// Called every frame (a double pulse needs its second half).
  virtual void update() {}
};

/// Remembers the haptics, for headless runs and tests: the newest `kKept` (the oldest half goes
/// when the list is full), so a long headless run stays flat.
class RecordingHaptics : public HapticsBackend {
 public:
  static constexpr std::size_t kKept = 4096;
  void play(HapticType type) override {
    if (played.size() >= kKept) played.erase(played.begin(), played.begin() + kKept / 2);
    played.push_back(type);
  }
  std::vector<HapticType> played;
};

/// Rumbles the first connected game controller: a short light pulse, a longer stronger one, or a
/// double pulse for a failure. With no controller it does nothing. In the browser the page
/// vibrates the same lengths instead, where it can.
std::unique_ptr<HapticsBackend> make_rumble_backend();

/// The haptics service, reached as world.system<Haptics>(). Haptics are played and recorded in
/// world.events() (kind "haptic", name from haptic_name) only while the switch is on.
class Haptics : public System {
 public:
  explicit Haptics(World& world, std::unique_ptr<HapticsBackend> backend = nullptr);

  void play(HapticType type);
  /// The global switch; on at start.
  void set_enabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  HapticsBackend& backend() { return *backend_; }

  void frame(World&, float) override { backend_->update(); }

 private:
  World& world_;
  std::unique_ptr<HapticsBackend> backend_;
  bool enabled_ = true;
};

}  // namespace platform::haptics
