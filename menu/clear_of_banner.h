// Keeps a part of the menu that sits near the bottom of the screen clear of the ad banner there,
// whatever height the banner has on this screen (a tablet's is taller than the layout's room).
#pragma once

#include "platform/core/component.h"

/// On an element anchored to the bottom. `Room` is how much space, in canvas units, the layout
/// already leaves under the element's lowest button; when the banner on screen is taller than
/// that less `Margin`, the element rises by the difference, and it goes back down when the banner
/// goes. With no banner it stays where the layout put it.
class ClearOfBanner : public platform::Component {
  TILEFALL_COMPONENT(ClearOfBanner)
 public:
  float Room = 0;
  float Margin = 12;
  /// How far it is raised now, in canvas units.
  float Lift = 0;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_shown() override { Follow(); }
  void on_frame() override { Follow(); }

 private:
  void Follow();
  bool m_haveBase = false;
  float m_baseY = 0;  // where the layout put it
};
