/*
 * Plays haptics as rumble on the first game controller that SDL can open. A pulse starts at once
 * in play; a failure also stores a due time in second_pulse_at_, and update, which has to be
 * called every frame, fires the second pulse once that time has come. Both ask controller() for
 * the device each time, so it may be unplugged or replaced between calls.
 */
#include <SDL.h>

#include "platform/core/log.h"
#include "platform/haptics/haptics.h"

namespace platform::haptics {

namespace {
struct Pulse {
  Uint16 low, high;
  Uint32 ms;
};

// Rumble strengths (0..65535) and lengths of each kind.
constexpr Pulse kLight{0x3000, 0x5000, 40};
constexpr Pulse kMedium{0x8000, 0xA000, 120};
constexpr Pulse kFailurePulse{0xC000, 0xC000, 90};
// Counted from the start of the first pulse: 90 ms of rumble, then at least 60 ms of rest before
// the second.
constexpr Uint32 kFailureGapMs = 150;

class RumbleBackend : public HapticsBackend {
 public:
  RumbleBackend() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      log_warning("haptics: no game controller support ({}); haptics do nothing", SDL_GetError());
      return;
    }
    // Set only after a successful start, so the destructor quits the subsystem only if this object
    // started it.
    ready_ = true;
  }
  ~RumbleBackend() override {
    if (controller_) SDL_GameControllerClose(controller_);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  void play(HapticType type) override {
    SDL_GameController* c = controller();
    if (!c) return;
    switch (type) {
      case HapticType::LightImpact: rumble(c, kLight); break;
      case HapticType::MediumImpact: rumble(c, kMedium); break;
      case HapticType::Failure:
        rumble(c, kFailurePulse);
        second_pulse_at_ = SDL_GetTicks() + kFailureGapMs;
        break;
    }
  }

  void update() override {
    // Zero means no second pulse is waiting. SDL_TICKS_PASSED compares by signed difference, so
    // the test holds when the millisecond counter wraps.
    if (!second_pulse_at_ || SDL_TICKS_PASSED(SDL_GetTicks(), second_pulse_at_) == SDL_FALSE) return;
    second_pulse_at_ = 0;
    if (SDL_GameController* c = controller()) rumble(c, kFailurePulse);
  }

 private:
  static void rumble(SDL_GameController* c, Pulse p) { SDL_GameControllerRumble(c, p.low, p.high, p.ms); }

  // The open controller, reopened after it was unplugged; null when none is connected.
  SDL_GameController* controller() {
    if (!ready_) return nullptr;
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    if (controller_) {
      SDL_GameControllerClose(controller_);
      controller_ = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i) && (controller_ = SDL_GameControllerOpen(i))) break;
    return controller_;
  }

  bool ready_ = false;
  SDL_GameController* controller_ = nullptr;
  Uint32 second_pulse_at_ = 0;
};
}  // namespace

std::unique_ptr<HapticsBackend> make_rumble_backend() { return std::make_unique<RumbleBackend>(); }

}  // namespace platform::haptics
