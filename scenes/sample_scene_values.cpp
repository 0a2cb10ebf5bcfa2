#include "scenes/sample_scene_values.h"

namespace scenes {

// GCC 12 warns, falsely, that the struct's "You" tag may be destroyed uninitialised on the path
// where a later member's construction throws; it does so wherever it inlines the whole struct, so
// the values are made here once, with the warning quieted for this file alone, rather than as a
// temporary wherever a value is borrowed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
const SampleSceneValues& SampleSceneDefaults() {
  static const SampleSceneValues values{};
  return values;
}
#pragma GCC diagnostic pop

}  // namespace scenes
