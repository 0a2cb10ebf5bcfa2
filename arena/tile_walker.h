// What the arena needs of a combatant that wanders between its tiles.
#pragma once

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"

/// A combatant with its own list of floor tiles to walk to. The arena hands every one its own copy
/// of the standing tiles when it is created, and takes each shrink stage's tiles out of it.
class TileWalker {
 public:
  virtual ~TileWalker() = default;
  /// The tiles this combatant may still walk to; the arena writes it, the combatant reads it.
  virtual std::vector<platform::Handle<platform::Transform>>& TileList() = 0;
};
