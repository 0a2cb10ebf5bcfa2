#include "combatants/off_screen_indicator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "combatants/off_screen_arrow.h"
#include "combatants/screen_projection.h"
#include "battle/in_game_manager.h"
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
                                                        float margin, float top_margin) {
  if (top_margin < 0) top_margin = margin;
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
  const float half_h = std::max(screen.y * 0.5f - (d.y > 0 ? top_margin : margin), 0.0f);
  const float tx = std::abs(d.x) > 1e-6f ? half_w / std::abs(d.x) : 1e30f;
  const float ty = std::abs(d.y) > 1e-6f ? half_h / std::abs(d.y) : 1e30f;
  const float t = std::min(tx, ty);
  out.off_screen = true;
  out.position = centre + d * t;
  out.direction = d * (1.0f / d.length());
  return out;
}

std::optional<OffScreenIndicator::View> OffScreenIndicator::CameraView() const {
  const platform::render::Camera* camera = platform::render::Camera::main(world());
  const platform::Input& input = world().input();
  const platform::Vec2 screen = input.screen_size();
  if (!camera || screen.x <= 0 || screen.y <= 0) return std::nullopt;
  return View{camera->view_projection(screen.x / screen.y), screen, input.safe_min()};
}

std::optional<platform::Vec3> OffScreenIndicator::ProjectPoint(const ScreenProjection* projection,
                                                                const std::optional<View>& view, platform::Vec3 point) {
  if (projection) return projection->Project(point);
  if (!view) return std::nullopt;
  float w = 0;
  const platform::Vec3 ndc = platform::render::project(view->view_projection, point, w);
  // Counted from the safe area's corner, where the arrows' canvas starts.
  return platform::Vec3{(ndc.x + 1) * 0.5f * view->screen.x - view->origin.x,
                        (ndc.y + 1) * 0.5f * view->screen.y - view->origin.y, w};
}

std::optional<OffScreenIndicator::Box> OffScreenIndicator::ScreenBox(const ScreenProjection* projection,
                                                                     const std::optional<View>& view,
                                                                     platform::Vec3 feet) const {
  const auto low = ProjectPoint(projection, view, feet);
  const auto high = ProjectPoint(projection, view, feet + platform::Vec3{0, BoxHeight, 0});
  if (!low || !high || low->z <= 0 || high->z <= 0) return std::nullopt;
  // As wide as a third of its height on screen: the body, its cannon and its overhead display.
  const float half = 0.34f * std::abs(high->y - low->y) + 4;
  return Box{{std::min(low->x, high->x) - half, std::min(low->y, high->y) - 4},
             {std::max(low->x, high->x) + half, std::max(low->y, high->y) + 4}};
}

namespace {
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(platform::Vec2 a, platform::Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
bool SameBits(platform::Vec3 a, platform::Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
}  // namespace

const std::optional<OffScreenIndicator::Box>& OffScreenIndicator::OwnBox(const OffScreenIndicator& asker,
                                                                         const ScreenProjection* projection,
                                                                         const std::optional<View>& view) {
  const std::uint64_t now = world().time().frame();
  const platform::Vec3 feet = transform().position();
  const bool same_view =
      seen_.view.has_value() == view.has_value() &&
      (!view || (std::memcmp(seen_.view->view_projection.m, view->view_projection.m, sizeof view->view_projection.m) == 0 &&
                 SameBits(seen_.view->screen, view->screen) && SameBits(seen_.view->origin, view->origin)));
  // The camera may move between two arrows' steps, and a bot between two asks: only the very same
  // question gets the kept answer, which is then the one a fresh projection would give.
  if (seen_.frame != now || seen_.projection != projection || !same_view || !SameBits(seen_.height, asker.BoxHeight) ||
      !SameBits(seen_.feet, feet)) {
    seen_.frame = now;
    seen_.projection = projection;
    seen_.view = view;
    seen_.height = asker.BoxHeight;
    seen_.feet = feet;
    seen_.box = asker.ScreenBox(projection, view, feet);
  }
  return seen_.box;
}

void OffScreenIndicator::on_frame() {
  // An arrow is for a player's eyes: in a run nobody watches none is placed, or made.
  if (!world().watched()) {
    placement_ = {};
    if (auto* a = arrow_.get()) a->set_shown(false);
    return;
  }
  // The arrows stand inside the screen's safe area, as the rest of the interface does, so that
  // none sits under a notch or a rounded corner: `screen` is that area, its corner the origin.
  const platform::Input& input = world().input();
  const ScreenProjection* given = world().system<ScreenProjection>();
  const ScreenProjection* projection = given && given->Project ? given : nullptr;
  const platform::Vec2 screen = projection ? projection->ScreenSize : input.safe_max() - input.safe_min();
  // The camera is looked up and its matrix worked out once for every point of this frame.
  const std::optional<View> view = projection ? std::nullopt : CameraView();
  const std::optional<platform::Vec3> projected = ProjectPoint(projection, view, transform().position());
  if (!projected) {
    // No camera to see the bot through: no arrow either.
    placement_ = {};
    if (auto* a = arrow_.get()) a->set_shown(false);
    return;
  }
  platform::GameObject& arrow = EnsureArrow();
  auto* canvas = arrow.parent() ? arrow.parent()->get<platform::ui::Canvas>() : nullptr;
  const float scale = canvas ? canvas->scale_factor(screen) : 1.0f;
  const float half = 0.5f * ArrowSize * scale;
  const float top = EdgeMargin + half + TopInset * scale;
  placement_ = Place(*projected, screen, EdgeMargin + half, top);
  // A bot whose feet are off screen but whose body still shows needs no arrow.
  if (placement_.off_screen)
    if (const auto& own = OwnBox(*this, projection, view))
      if (own->max.x > 0 && own->min.x < screen.x && own->max.y > 0 && own->min.y < screen.y) placement_ = {};
  if (placement_.off_screen) AvoidCombatants(projection, view, screen, half, top);
  arrow.set_shown(placement_.off_screen);
  if (!placement_.off_screen) return;
  placed_frame_ = world().time().frame();
  if (auto* rect = arrow.get<platform::ui::RectTransform>()) {
    rect->anchored_position = placement_.position * (1.0f / (scale > 0 ? scale : 1.0f));
    rect->size_delta = {ArrowSize, ArrowSize};
  }
  if (auto* graphic = arrow.get<OffScreenArrow>()) {
    graphic->direction = placement_.direction;
    graphic->color = OffScreenSpriteColor;
  }
}

void OffScreenIndicator::AvoidCombatants(const ScreenProjection* projection, const std::optional<View>& view,
                                         platform::Vec2 screen, float half, float top) {
  const InGameManager* battle = InGameManager::instance.in(world());
  if (!battle) return;
  const std::uint64_t now = world().time().frame();
  std::vector<Box>& bodies = bodies_;
  std::vector<Box>& arrows = arrows_;
  bodies.clear();
  arrows.clear();
  for (const auto& entry : battle->Targets) {
    const platform::Transform* t = entry.get();
    if (!t || &t->object() == &object() || t->object().destroying()) continue;
    auto* other = t->object().get<OffScreenIndicator>();
    if (const auto& box = other ? other->OwnBox(*this, projection, view) : ScreenBox(projection, view, t->position()))
      bodies.push_back(*box);
    // The arrows other bots have already placed this frame.
    if (other && other->placed_frame_ == now && other->placement_.off_screen) {
      const platform::Vec2 p = other->placement_.position;
      arrows.push_back({{p.x - half, p.y - half}, {p.x + half, p.y + half}});
    }
  }
  const auto clear_of = [&](const std::vector<Box>& boxes, platform::Vec2 at) {
    for (const Box& b : boxes)
      if (at.x + half > b.min.x && at.x - half < b.max.x && at.y + half > b.min.y && at.y - half < b.max.y)
        return false;
    return true;
  };
  // Slide along the edge it stands on, nearest places first: clear of bodies and of the other
  // arrows if it can be, else clear of bodies alone (arrows may touch); with neither, no arrow.
  const platform::Vec2 at = placement_.position;
  const bool side = at.x <= half + EdgeMargin + 0.5f || at.x >= screen.x - half - EdgeMargin - 0.5f;
  const platform::Vec2 along = side ? platform::Vec2{0, 1} : platform::Vec2{1, 0};
  const float lo = half + EdgeMargin, hi_x = screen.x - half - EdgeMargin, hi_y = screen.y - top;
  for (const bool with_arrows : {true, false}) {
    const auto clear = [&](platform::Vec2 p) { return clear_of(bodies, p) && (!with_arrows || clear_of(arrows, p)); };
    for (int k = 0; k <= 12; ++k)
      for (float sign : {1.0f, -1.0f}) {
        if (k == 0 && sign < 0) continue;
        const platform::Vec2 p = at + along * (sign * static_cast<float>(k) * half);
        if (k > 0 && (p.x < lo || p.x > hi_x || p.y < lo || p.y > hi_y)) continue;
        if (!clear(p)) continue;
        placement_.position = p;
        return;
      }
  }
  placement_ = {};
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
  TILEFALL_FIELD(v, BoxHeight);
  TILEFALL_FIELD(v, TopInset);
}

float OffScreenArrow::Shape(platform::Vec2 p) {
  // A convex polygon's distance from its edges' lines: exact inside, close enough just outside.
  const auto convex = [p](std::initializer_list<platform::Vec2> corners) {
    const platform::Vec2* c = corners.begin();
    const std::size_t n = corners.size();
    float d = -1e9f;
    for (std::size_t i = 0; i < n; ++i) {
      const platform::Vec2 a = c[i], b = c[(i + 1) % n];
      const platform::Vec2 e = b - a;
      const float len = e.length();
      // Corners run clockwise (y up), so the outward normal is the edge turned to its left.
      const platform::Vec2 out{-e.y / len, e.x / len};
      d = std::max(d, (p.x - a.x) * out.x + (p.y - a.y) * out.y);
    }
    return d;
  };
  const float head = convex({{0, 0.46f}, {0.4f, 0.02f}, {-0.4f, 0.02f}});
  const float shaft = convex({{-0.15f, 0.06f}, {0.15f, 0.06f}, {0.15f, -0.44f}, {-0.15f, -0.44f}});
  return std::min(head, shaft);
}

void OffScreenArrow::paint(platform::ui::Painter& painter, const platform::ui::Rect& screen, float) {
  const platform::Vec2 size = screen.size();
  const float s = std::min(size.x, size.y);
  if (s < 1) return;
  platform::Vec2 d = direction;
  const float len = d.length();
  d = len > 1e-6f ? d * (1.0f / len) : platform::Vec2{0, 1};
  const float angle = std::atan2(d.x, d.y);  // clockwise from up
  const int px = std::clamp(static_cast<int>(std::ceil(s)), 8, 256);
  platform::TextureBank& bank = painter.bank();
  if (texture_ < 0 || texture_ >= static_cast<int>(bank.size())) texture_ = bank.add_unique("arrow/");
  platform::Image& img = bank.image(texture_);
  if (px != drawn_size_ || std::abs(angle - drawn_angle_) > 0.01f || !(color == drawn_color_) ||
      img.width != px) {
    const std::uint64_t version = img.version + 1;
    img = platform::Image(px, px);
    img.version = version;
    const platform::Color rim{0.1f, 0.11f, 0.18f, 1};
    const float rim_width = 0.09f, pixel = 1.0f / static_cast<float>(px);
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int y = 0; y < px; ++y)
      for (int x = 0; x < px; ++x) {
        // The pixel's middle in the square, y up, turned back so that the arrow points up.
        const float u = (static_cast<float>(x) + 0.5f) * pixel - 0.5f;
        const float v = 0.5f - (static_cast<float>(y) + 0.5f) * pixel;
        const float dist = Shape({u * ca - v * sa, u * sa + v * ca});
        const float cover = platform::clamp01(0.5f - dist / pixel);
        if (cover <= 0) continue;
        const float inner = platform::clamp01(0.5f - (dist + rim_width) / pixel);
        const platform::Color c{rim.r + (color.r - rim.r) * inner, rim.g + (color.g - rim.g) * inner,
                                rim.b + (color.b - rim.b) * inner, cover};
        img.set_pixel(x, y, c);
      }
    drawn_size_ = px;
    drawn_angle_ = angle;
    drawn_color_ = color;
  }
  const platform::Vec2 c = screen.center();
  const float half = 0.5f * s;
  painter.quad({{c.x - half, c.y - half}, {c.x + half, c.y + half}}, platform::Color{1, 1, 1, color.a}, texture_);
}

void OffScreenArrow::on_destroyed() {
  platform::TextureBank& bank = world().textures();
  if (texture_ < 0 || texture_ >= static_cast<int>(bank.size())) return;
  platform::Image& img = bank.image(texture_);
  const std::uint64_t version = img.version + 1;
  img = platform::Image();
  img.version = version;
}

void OffScreenArrow::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, color);
  TILEFALL_FIELD(v, direction);
}
