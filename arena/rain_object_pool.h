// The pool of paint rain drops, created hidden up front and handed out one by one.
#pragma once

#include <deque>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/math.h"
#include "platform/core/template.h"

class RainScript;

/// Creates `RainCount` hidden drops under itself when created, each in a colour drawn from
/// `colors`. The most recently created pool is the one that GetObject draws from.
class RainObjectPool : public platform::Component {
  TILEFALL_COMPONENT(RainObjectPool)
 public:
  /// The pool that GetObject draws from: the most recently created one.
  static inline platform::Instance<RainObjectPool> Instance;

  /// The drop template; it carries a RainScript.
  platform::TemplateRef poolingObjectPrefab;
  /// Drops ready to be handed out, first in first out.
  std::deque<platform::Handle<RainScript>> poolingObjectQueue;
  /// Drops created when the pool is created.
  int RainCount = 0;
  /// The colours pooled drops are given at random.
  std::vector<platform::Color> colors;

  /// Hands out one drop, detached from the pool and shown; a fresh one when the queue is empty.
  /// None when `world` has no pool or the drop template has no RainScript.
  static RainScript* GetObject(platform::World& world);
  /// Creates `initCount` drops into the queue (none for a count below 1).
  void Initalize(int initCount);
  /// Creates one hidden drop under the pool in a random colour of `colors`; null (with a log
  /// line) when the template is empty or carries no RainScript.
  RainScript* CreateNewObject();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
};
