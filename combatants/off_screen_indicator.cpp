#include "combatants/off_screen_indicator.h"

#include <algorithm>
#include <cmath>

#include "combatants/off_screen_arrow.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/painter.h"
#include "platform/ui/rect_transform.h"

namespace {
constexpr const char* kCanvasName = "IndicatorCanvas";
}

OffScreenIndicator::Placement OffScreenIndicator::Place(platform::Vec3 projected, platform::Vec2 screen,
                                                        float margin) {
  Placement out;
  const platform::Vec2 centre{screen.x * 0.5f, screen.y * 0.5f};
  platform::Vec2 p{projected.x, projected.y};
  const bool in_front = projected.z > 0;
  if (in_front && p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y) return out;
  // Behind the camera the projection comes out mirrored through the centre.
  if (!in_front) p = centre - (p - centre);
  platform::Vec2 d = p - centre;
  if (d.length() < 1e-4f) d = {0, -1};  // straight behind: point down
  const float half_w = std::max(screen.x * 0.5f - margin, 0.0f);
  const float half_h = std::max(screen.y * 0.5f - margin, 0.0f);
  const float tx = std::abs(d.x) > 1e-6f ? half_w / std::abs(d.x) : 1e30f;
  const float ty = std::abs(d.y) > 1e-6f ? half_h / std::abs(d.y) : 1e30f;
  const float t = std::min(tx, ty);
  out.off_screen = true;
  out.position = centre + d * t;
  out.direction = d * (1.0f / d.length());
  return out;
}

std::optional<platform::Vec3> OffScreenIndicator::ProjectThroughCamera(platform::Vec2 screen) const {
  const platform::render::Camera* camera = platform::render::Camera::main(world());
  if (!camera || screen.x <= 0 || screen.y <= 0) return std::nullopt;
  float w = 0;
  const platform::Vec3 ndc = platform::render::project(camera->view_projection(screen.x / screen.y),
                                                       transform().position(), w);
  // Behind the camera the division by a negative w mirrors the point; Place undoes that.
  return platform::Vec3{(ndc.x + 1) * 0.5f * screen.x, (ndc.y + 1) * 0.5f * screen.y, w};
}

void OffScreenIndicator::on_frame() {
  platform::Vec2 screen = ScreenSize;
  std::optional<platform::Vec3> projected;
  if (Project) {
    projected = Project(transform().position());
  } else {
    screen = world().input().screen_size();
    projected = ProjectThroughCamera(screen);
  }
  if (!projected) {
    // No camera to see the bot through: no arrow either.
    placement_ = {};
    if (auto* a = arrow_.get()) a->set_shown(false);
    return;
  }
  placement_ = Place(*projected, screen, EdgeMargin);
  platform::GameObject& arrow = EnsureArrow();
  arrow.set_shown(placement_.off_screen);
  if (!placement_.off_screen) return;
  auto* canvas = arrow.parent() ? arrow.parent()->get<platform::ui::Canvas>() : nullptr;
  const float scale = canvas ? canvas->scale_factor(screen) : 1.0f;
  if (auto* rect = arrow.get<platform::ui::RectTransform>()) {
    rect->anchored_position = placement_.position * (1.0f / (scale > 0 ? scale : 1.0f));
    rect->size_delta = {ArrowSize, ArrowSize};
  }
  if (auto* graphic = arrow.get<OffScreenArrow>()) {
    graphic->direction = placement_.direction;
    graphic->color = OffScreenSpriteColor;
  }
}

platform::GameObject& OffScreenIndicator::EnsureArrow() {
  if (auto* a = arrow_.get()) return *a;
  // One screen canvas for every indicator of the scene.
  platform::GameObject* canvas = world().find(kCanvasName, true);
  if (!canvas) {
    canvas = &world().create_object(kCanvasName);
    canvas->add<platform::ui::RectTransform>().stretch();
    canvas->add<platform::ui::Canvas>();
  }
  auto& arrow = world().create_object(object().name() + " Arrow", canvas);
  auto& rect = arrow.add<platform::ui::RectTransform>();
  rect.set_anchor({0, 0});
  auto& graphic = arrow.add<OffScreenArrow>();
  graphic.raycast_target = false;  // never in the way of the joystick
  arrow_ = platform::Handle<platform::GameObject>(&arrow);
  return arrow;
}

void OffScreenIndicator::on_hidden() {
  if (auto* a = arrow_.get()) a->set_shown(false);
}

void OffScreenIndicator::on_destroyed() {
  if (auto* a = arrow_.get()) world().destroy(a);
}

void OffScreenIndicator::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, OffScreenSpriteColor);
  TILEFALL_FIELD(v, EdgeMargin);
  TILEFALL_FIELD(v, ArrowSize);
}

void OffScreenArrow::paint(platform::ui::Painter& painter, const platform::ui::Rect& screen, float) {
  const platform::Vec2 size = screen.size();
  const float s = std::min(size.x, size.y);
  platform::Vec2 d = direction;
  const float len = d.length();
  d = len > 1e-6f ? d * (1.0f / len) : platform::Vec2{0, 1};
  const platform::Vec2 c = screen.center();
  // Five squares from a wide tail to a narrow tip, over a dark rim so that light colours show on
  // the white floor.
  const platform::Color rim{0.1f, 0.1f, 0.15f, 0.55f * color.a};
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < 5; ++k) {
      const platform::Vec2 at = c + d * (s * 0.18f * (k - 2));
      const float half = s * (0.30f - 0.05f * k) + (pass == 0 ? s * 0.06f : 0.0f);
      painter.quad({{at.x - half, at.y - half}, {at.x + half, at.y + half}}, pass == 0 ? rim : color);
    }
}

void OffScreenArrow::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, color);
  TILEFALL_FIELD(v, direction);
}
