// The puff of paint a combatant leaves as it drops off the floor's edge.
#pragma once

#include "platform/core/component.h"
#include "platform/core/template.h"

/// On a combatant: the first time its feet go below `Depth`, spawns `Puff` where it is now, in the
/// combatant's colour (its child 0 too), so that going over the edge is seen and not only felt.
class FallPuff : public platform::Component {
  TILEFALL_COMPONENT(FallPuff)
 public:
  platform::TemplateRef Puff;
  float Depth = -1.0f;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;

 private:
  bool puffed_ = false;
};
