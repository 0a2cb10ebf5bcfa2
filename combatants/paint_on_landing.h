// Leaves the bullet's paint on the floor where it lands, with a small splash.
#pragma once

#include "platform/core/component.h"
#include "platform/core/template.h"

/// Sits on the bullet template beside `Bullet`. A bullet that reaches its target stamps its
/// decal at the struck point as it goes, so paint builds up on the floor where volleys land, and
/// spawns `LandingParticle` there in the decal's colour (the bullet's own without a decal). A
/// bullet cut short by a contact does neither: its hit has an effect of its own.
class PaintOnLanding : public platform::Component {
  TILEFALL_COMPONENT(PaintOnLanding)
 public:
  /// The splash spawned where the bullet lands, unturned; its particle effect and that of its
  /// child 0 take the paint's colour. None spawns nothing.
  platform::TemplateRef LandingParticle;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_destroyed() override;
};
