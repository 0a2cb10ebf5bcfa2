#include "combatants/health_count_bar.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

void HealthCountBar::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, healthCount);
  v.method("HealthCountMinus", [this](const platform::MethodCall&) { HealthCountMinus(); });
}

void HealthCountBar::HealthCountMinus() {
  if (healthCount.empty()) return;
  platform::GameObject* last = healthCount.back().get();
  if (!last) {
    // A pip that is already gone has nothing to destroy; its entry simply leaves the list.
    healthCount.pop_back();
    return;
  }
  world().destroy(last);
  // The first entry of that pip leaves, should the designers have listed it twice.
  auto first = std::find_if(healthCount.begin(), healthCount.end(),
                            [last](const platform::ObjectHandle& pip) { return pip.get() == last; });
  healthCount.erase(first);
}
