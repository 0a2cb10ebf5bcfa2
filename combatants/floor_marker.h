// The ring on the floor under the player, by which the player finds itself among the bots.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

/// Keeps its object at the feet of `Target`, lifted by `Lift` and square to the world: the ring
/// neither turns with the combatant's heading nor bobs with its run, and stays on top of any paint
/// (it is not a surface that takes paint). When the target is gone, the marker goes too.
class FloorMarker : public platform::Component {
  TILEFALL_COMPONENT(FloorMarker)
 public:
  platform::Handle<platform::Transform> Target;
  float Lift = 0.03f;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override { Follow(); }
  void on_frame() override { Follow(); }

 private:
  void Follow();
};
