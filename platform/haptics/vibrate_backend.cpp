// Haptics in the browser: the page's vibration call, with the rumble's lengths. A browser without
// one (most desktops, some phones) feels nothing and says so once.
#include "platform/core/log.h"
#include "platform/haptics/haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/em_js.h>

// Alternating lengths in milliseconds, on, off, on...; 0 when the browser cannot vibrate.
EM_JS(int, tilefall_vibrate, (int on, int off, int again), {
  if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return 0;
  try {
    return navigator.vibrate(again > 0 ? [on, off, again] : on) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
#else
static int tilefall_vibrate(int, int, int) { return 0; }
#endif

namespace platform::haptics {

namespace {
// The rumble's pulses (rumble_backend.cpp): a short light one, a longer one, and a failure's two
// pulses 150 ms apart from start to start.
struct Vibration {
  int on, off, again;
};
constexpr Vibration kLight{40, 0, 0};
constexpr Vibration kMedium{120, 0, 0};
constexpr Vibration kFailure{90, 60, 90};

class VibrateBackend : public HapticsBackend {
 public:
  void play(HapticType type) override {
    const Vibration v = type == HapticType::LightImpact ? kLight : type == HapticType::MediumImpact ? kMedium : kFailure;
    if (tilefall_vibrate(v.on, v.off, v.again) || told_) return;
    told_ = true;
    log_info("haptics: this browser does not vibrate; haptics do nothing");
  }

 private:
  bool told_ = false;
};
}  // namespace

std::unique_ptr<HapticsBackend> make_rumble_backend() { return std::make_unique<VibrateBackend>(); }

}  // namespace platform::haptics
