// A paint bullet: flies level to the point its muzzle's ray struck and carries a paint decal.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

/// One bullet. The volley names it after its shooter, colours it and sets `target`; it flies at
/// its own height towards the target's x and z, and is destroyed on arrival or 0.1 s after its
/// first contact. Hidden for 1 s, it is renamed "Bullet".
class Bullet : public platform::Component {
  TILEFALL_COMPONENT(Bullet)
 public:
  /// The point the muzzle's ray struck; the flight uses its x and z.
  platform::Vec3 target{};
  /// Flight speed in units per second.
  float speed = 20;
  /// The combatant that fired it, set by its volley; none for a bullet placed by hand, or once the
  /// shooter has gone.
  platform::Handle<platform::GameObject> shooter;
  /// Set by its volley: the player fired it. The hit rules read it instead of the bullet's name,
  /// which the game shows and changes.
  bool byPlayer = false;
  /// A volley fired it, so `shooter` and `byPlayer` say who did.
  bool fired = false;

  /// Colours the bullet and its decal with `c` and gives the decal a random size of 3 to 7 on
  /// each axis.
  void ColorChange(platform::Color c);
  /// Destroys the bullet; run 0.1 s after a contact.
  void GoDestroyObj();
  /// Renames the bullet "Bullet"; run 1 s after it is hidden.
  void DelayNameChanger();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
  void on_contact(const platform::Contact& contact) override;
  void on_hidden() override;
};
