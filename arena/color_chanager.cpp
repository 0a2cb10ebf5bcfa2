/*
 * Looks up the bot's palette number once, at creation, and copies the colour found to the body
 * material and the paintable surface. Changing the number or the palette afterwards does not
 * recolour either through this code.
 */
#include "arena/color_chanager.h"

#include "arena/colors_parent.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"

void ColorChanager::on_created() {
  paintTexture = platform::Handle<platform::render::PaintSurface>(object().get<platform::render::PaintSurface>());
  const ColorsParent* palette = colorparent.get();
  // A missing palette and a number outside it both end as an empty optional, so one check covers
  // both.
  const auto c = palette ? palette->ColorOf(value) : std::nullopt;
  if (!c) {
    // A number with no palette entry leaves the body as the designers drew it.
    platform::log_warning("ColorChanager on '{}': palette number {} has no colour ({} in the palette)",
                          object().name(), value, palette ? palette->colors.size() : 0);
    return;
  }
  if (auto* body = object().get<platform::render::MeshRenderer>()) body->material().set_color("_Color", *c);
  if (auto* surface = paintTexture.get()) surface->set_base_color(*c);
}

void ColorChanager::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, colorparent);
  TILEFALL_FIELD(v, paintTexture);
  TILEFALL_FIELD(v, value);
}
