#include "menu/clear_of_banner.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/canvas.h"
#include "services/adaptive_banner.h"

void ClearOfBanner::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Room);
  TILEFALL_FIELD(v, Margin);
  TILEFALL_FIELD(v, Lift);
}

void ClearOfBanner::Follow() {
  auto* rect = object().get<platform::ui::RectTransform>();
  if (!rect) return;
  if (!m_haveBase) {
    m_haveBase = true;
    m_baseY = rect->anchored_position.y;
  }
  float banner = 0;  // pixels
  if (AdaptiveBanner* ad = AdaptiveBanner::instance.in(world()); ad && ad->bannerView)
    banner = ad->bannerView->height_in_pixels();
  float lift = 0;
  if (banner > 0) {
    // Pixels to canvas units, by the scale of the canvas the element is on.
    float per_unit = 1;
    for (platform::GameObject* o = &object(); o; o = o->parent())
      if (auto* canvas = o->get<platform::ui::Canvas>()) {
        const platform::Input& in = world().input();
        per_unit = canvas->scale_factor(in.safe_max() - in.safe_min());
        break;
      }
    lift = std::max(0.0f, banner / std::max(per_unit, 1e-4f) + Margin - Room);
  }
  if (lift == Lift) return;
  Lift = lift;
  rect->anchored_position.y = m_baseY + lift;
}
