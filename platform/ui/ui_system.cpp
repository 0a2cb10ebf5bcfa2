#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/binding.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/fade_under_band.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/input_field.h"
#include "platform/ui/keep_apart.h"
#include "platform/ui/painter.h"
#include "platform/ui/pointer_target.h"

namespace platform::ui {

struct UiSystem::Item {
  Handle<Graphic> graphic;
  Placed placed;
  float opacity = 1;  // the share of its colours' alpha that it is drawn with
};

namespace {
// Canvas-local coordinates to the canvas's drawing space: o + x * k, per axis.
struct Affine {
  Vec2 o{0, 0}, k{1, 1};
  Vec2 apply(Vec2 x) const { return {o.x + x.x * k.x, o.y + x.y * k.y}; }
  Rect apply(const Rect& r) const {
    Vec2 a = apply(r.min), b = apply(r.max);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  }
};

bool has_canvas_above(const GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (p->get<Canvas>()) return true;
  return false;
}

Component* handler_for(Graphic* g) {
  if (!g) return nullptr;
  for (GameObject* o = &g->object(); o; o = o->parent()) {
    for (auto& c : o->components())
      if (c->active() && dynamic_cast<PointerTarget*>(c.get())) return c.get();
    if (o->get<Canvas>()) break;
  }
  return nullptr;
}
}  // namespace

UiSystem::UiSystem(World& world, Options options)
    : world_(world),
      text_(std::make_unique<TextEngine>(world.textures(), options.text)),
      sprites_(world.textures()),
      text_input_(std::make_unique<HeadlessTextInput>()) {}

UiSystem::~UiSystem() = default;

void UiSystem::input(World& world) {
  for (const PointerEvent& e : world.input().pointer_events()) deliver(e, nullptr);
}

void UiSystem::deliver(const PointerEvent& e, std::string* taken_by) {
  for (auto& weak : overlays_)
    if (auto overlay = weak.lock(); overlay && overlay->take_pointer(e)) {
      if (taken_by) *taken_by = overlay->name();
      return;
    }
  route(e);
}

TapOutcome UiSystem::tap(Vec2 screen) {
  // A pointer of its own, beyond any finger's, so that a held finger is neither let go nor pressed.
  constexpr int kTapPointer = 1000;
  TapOutcome out;
  lay_out();
  Graphic* hit = hit_test(screen);
  Component* handler = handler_for(hit);
  const bool held = dynamic_cast<Button*>(handler) && buttons_held_for() > 0;
  std::string taken_by;
  deliver(PointerEvent{PointerEvent::Kind::Down, screen, kTapPointer}, &taken_by);
  if (!taken_by.empty()) {
    out.overlay = taken_by;
  } else {
    out.hit = Handle<Component>(hit);
    out.target = Handle<Component>(handler);
    out.held = held;
  }
  deliver(PointerEvent{PointerEvent::Kind::Up, screen, kTapPointer}, nullptr);
  return out;
}

void UiSystem::hold_buttons(float seconds) {
  if (!(seconds > 0)) return;
  buttons_held_until_ = std::max(buttons_held_until_, world_.time().real_now() + static_cast<double>(seconds));
}

float UiSystem::buttons_held_for() const {
  // Frame times summed fall a hair short of whole seconds; without the slack a hold of 0.5 s at
  // 50 frames a second would last one frame longer.
  constexpr double kFrameSlack = 1e-4;
  const double left = buttons_held_until_ - world_.time().real_now();
  return left > kFrameSlack ? static_cast<float>(left) : 0.0f;
}

void UiSystem::frame(World& world, float dt) {
  run_tweens(dt);
  world.for_each_component<KeepApart>([dt](KeepApart& k) {
    if (k.active()) k.ease(dt);
  });
  InputField* f = focused_.get();
  if (f ? !f->active() : text_input_->active()) focus(nullptr);
  // Laid out again when read: a headless run that nobody reads spends nothing on it.
  layout_old_ = true;
  drawing_old_ = true;
}

void UiSystem::object_removed(World&, GameObject& object) { placed_.erase(&object); }

void UiSystem::low_memory(World&) {
  text_->drop_atlas();
  // The draw list points into the pages just freed.
  layout_old_ = true;
  drawing_old_ = true;
}

void UiSystem::objects_added(World&, const std::vector<GameObject*>& objects) {
  for (GameObject* o : objects) resolve_bindings(*o);
}

// --- layout and drawing --------------------------------------------------------------------------

void UiSystem::refresh() {
  lay_out();
  draw();
}

void UiSystem::lay_out_if_old() const {
  if (layout_old_) const_cast<UiSystem*>(this)->lay_out();
}

void UiSystem::draw_if_old() const {
  lay_out_if_old();
  if (drawing_old_) const_cast<UiSystem*>(this)->draw();
}

const UiDrawList& UiSystem::draw_list() const {
  draw_if_old();
  return draw_list_;
}

void UiSystem::draw() {
  drawing_old_ = false;
  draw_list_.clear();
  Painter painter(draw_list_, *text_, sprites_, world_.textures());
  for (auto& item : items_) {
    Graphic* g = item.graphic.get();
    if (!g || item.opacity <= 0) continue;
    painter.set_opacity(item.opacity);
    g->paint(painter, item.placed.screen, item.placed.pixels_per_unit);
  }
  painter.set_opacity(1);
  std::erase_if(overlays_, [](const std::weak_ptr<Overlay>& o) { return o.expired(); });
  for (auto& weak : overlays_)
    if (auto overlay = weak.lock()) overlay->paint(painter, world_.input().screen_size());
}

void UiSystem::lay_out() {
  layout_old_ = false;
  drawing_old_ = true;
  items_.clear();
  placed_.clear();

  {
    // Canvases: world-space panels by sort order and, within one order, far to near; then
    // screen-space ones by sort order.
    struct Root { Canvas* canvas; float key; std::size_t index; float depth; };
    std::vector<Root> roots;
    std::size_t index = 0;
    for (auto& o : world_.objects()) {
      if (o->destroying() || !o->shown_in_hierarchy()) continue;
      Canvas* c = o->get<Canvas>();
      if (!c || !c->active() || has_canvas_above(*o)) continue;
      float key = static_cast<float>(c->sort_order), depth = 0;
      if (c->world_space) {
        if (!world_to_screen_) continue;
        auto s = world_to_screen_(o->transform().position());
        if (!s) continue;
        key = -s->z;
        depth = s->z;
      }
      roots.push_back({c, key, index++, depth});
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
      if (a.canvas->world_space != b.canvas->world_space) return a.canvas->world_space;
      if (a.canvas->world_space && a.canvas->sort_order != b.canvas->sort_order)
        return a.canvas->sort_order < b.canvas->sort_order;
      return a.key < b.key;
    });
    // Panels that keep clear of a band are faded once everything, the band's elements too, is placed.
    std::vector<std::pair<FadeUnderBand*, std::pair<std::size_t, std::size_t>>> fading;
    std::vector<Apart> apart;
    for (auto& r : roots) {
      const std::size_t first = items_.size();
      auto* keep = r.canvas->world_space ? r.canvas->object().get<KeepApart>() : nullptr;
      if (keep && !keep->active()) keep = nullptr;
      std::vector<GameObject*> visited;
      layout_canvas(*r.canvas, r.index, keep ? &visited : nullptr);
      if (auto* fade = r.canvas->object().get<FadeUnderBand>(); fade && fade->active() && r.canvas->world_space)
        fading.push_back({fade, {first, items_.size()}});
      if (keep) apart.push_back({keep, first, items_.size(), std::move(visited), r.depth});
    }
    // Panels make way before the band is read, so a panel raised into the band fades with it.
    keep_apart(apart);
    for (auto& [fade, range] : fading) fade_under_band(*fade, range.first, range.second);
    for (const Apart& a : apart)
      if (a.keep->alpha < 1)
        for (std::size_t i = a.first; i < a.last && i < items_.size(); ++i) items_[i].opacity *= a.keep->alpha;
  }
}

void UiSystem::fade_under_band(FadeUnderBand& fade, std::size_t first, std::size_t last) {
  fade.alpha = 1;
  auto panel = placed_.find(&fade.object());
  if (panel == placed_.end()) return;
  std::optional<float> band_bottom;
  for (const Handle<GameObject>& element : fade.band) {
    const GameObject* e = element.get();
    if (!e) continue;
    auto at = placed_.find(e);
    // Only what is laid out on the screen makes the band: a hidden row, or another panel, does not.
    if (at == placed_.end() || at->second.world_space) continue;
    band_bottom = std::min(band_bottom.value_or(at->second.screen.min.y), at->second.screen.min.y);
  }
  if (!band_bottom) return;
  const Rect& r = panel->second.screen;
  fade.alpha = fade.opacity(r.max.y, r.size().y, *band_bottom);
  for (std::size_t i = first; i < last && i < items_.size(); ++i) items_[i].opacity = fade.alpha;
}

void UiSystem::keep_apart(std::vector<Apart>& panels) {
  if (panels.empty()) return;
  // What each panel shows on screen, before any rise.
  struct Placing {
    Apart* panel;
    Rect footprint;
    bool shown = false;
  };
  std::vector<Placing> order;
  for (Apart& a : panels) {
    Placing p{&a, {}, false};
    const auto add = [&p](const Rect& r) {
      if (!p.shown) p.footprint = r;
      else p.footprint = {{std::min(p.footprint.min.x, r.min.x), std::min(p.footprint.min.y, r.min.y)},
                          {std::max(p.footprint.max.x, r.max.x), std::max(p.footprint.max.y, r.max.y)}};
      p.shown = true;
    };
    if (a.keep->footprint.empty()) {
      if (auto it = placed_.find(&a.keep->object()); it != placed_.end()) add(it->second.screen);
    } else {
      for (const Handle<GameObject>& part : a.keep->footprint)
        if (const GameObject* o = part.get())
          if (auto it = placed_.find(o); it != placed_.end()) add(it->second.screen);
    }
    a.keep->alpha = 1;
    if (!p.shown) {
      a.keep->place({0, 0});
      continue;
    }
    order.push_back(p);
  }
  std::stable_sort(order.begin(), order.end(), [](const Placing& a, const Placing& b) {
    if (a.panel->keep->rank != b.panel->keep->rank) return a.panel->keep->rank > b.panel->keep->rank;
    return a.panel->depth < b.panel->depth;
  });

  const auto overlaps = [](const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  // Rectangles already claimed: placed panels where they are headed and where they are drawn now
  // (the same once a glide is over), and the areas they keep clear.
  std::vector<Rect> taken;
  std::vector<Rect> drawn;  // where the panels placed so far are drawn now, and those areas
  for (Placing& p : order) {
    KeepApart& keep = *p.panel->keep;
    const Rect r = p.footprint;
    const float w = std::max(1.0f, r.size().x), h = std::max(1.0f, r.size().y);
    const float gap = keep.gap * h;
    // The moves worth trying: none, where it was headed, or just past an edge of something placed.
    const Vec2 was = keep.placed() ? keep.target_shift : Vec2{0, 0};
    std::vector<float> ups{0}, sides{0};
    if (was.y > 0 && was.y <= keep.max_lift * h) ups.push_back(was.y);
    if (was.x != 0 && std::abs(was.x) <= keep.max_side * w) sides.push_back(was.x);
    for (const Rect& t : taken) {
      if (const float up = t.max.y + gap - r.min.y; up > 0 && up <= keep.max_lift * h) ups.push_back(up);
      for (const float side : {t.min.x - gap - r.max.x, t.max.x + gap - r.min.x})
        if (std::abs(side) <= keep.max_side * w) sides.push_back(side);
    }
    std::optional<Vec2> best;
    float best_cost = 0;
    for (float up : ups)
      for (float side : sides) {
        // A step aside counts for more than one up, so a panel stays over its own combatant; and a
        // move away from where it was headed counts too, so that it does not flit between two
        // places as the crowd shifts.
        const float cost = up / h + 1.5f * std::abs(side) / w + 0.5f * (std::abs(up - was.y) / h + std::abs(side - was.x) / w);
        if (best && cost >= best_cost) continue;
        const Rect moved{{r.min.x + side, r.min.y + up}, {r.max.x + side, r.max.y + up}};
        bool clear = true;
        for (const Rect& t : taken)
          if (overlaps(moved, t)) {
            clear = false;
            break;
          }
        if (clear) best = Vec2{side, up}, best_cost = cost;
      }
    if (!best) {
      // No room within reach: it stays and fades, so that what lies over or under it still reads.
      best = Vec2{0, 0};
      keep.alpha = keep.covered_alpha;
    }
    keep.place(*best);
    Vec2 shown = keep.shift;
    {
      // A glide that would pass over what is already drawn, or an area kept clear, is cut short:
      // the panel goes straight to its place, since a name under it would not read meanwhile.
      const Rect on_the_way{{r.min.x + shown.x, r.min.y + shown.y}, {r.max.x + shown.x, r.max.y + shown.y}};
      for (const Rect& d : drawn)
        if (overlaps(on_the_way, d)) {
          keep.shift = shown = *best;
          break;
        }
    }
    const Rect now{{r.min.x + shown.x, r.min.y + shown.y}, {r.max.x + shown.x, r.max.y + shown.y}};
    drawn.push_back(now);
    taken.push_back({{r.min.x + best->x, r.min.y + best->y}, {r.max.x + best->x, r.max.y + best->y}});
    if (!(shown.x == best->x && shown.y == best->y)) taken.push_back(now);
    if (world_to_screen_)
      for (const Handle<Transform>& spot : keep.clear_of)
        if (const Transform* t = spot.get()) {
          // The area round a spot on the ground, as the view sees it: the box round four points of its rim.
          const Vec3 c = t->position();
          const float k = keep.clear_radius;
          std::optional<Rect> area;
          for (const Vec3 e : {Vec3{k, 0, 0}, Vec3{-k, 0, 0}, Vec3{0, 0, k}, Vec3{0, 0, -k}}) {
            const auto s = world_to_screen_(c + e);
            if (!s || s->z <= 0) continue;
            if (!area) area = Rect{{s->x, s->y}, {s->x, s->y}};
            else area = Rect{{std::min(area->min.x, s->x), std::min(area->min.y, s->y)},
                             {std::max(area->max.x, s->x), std::max(area->max.y, s->y)}};
          }
          if (area) {
            taken.push_back(*area);
            drawn.push_back(*area);
          }
        }
    if (shown.x == 0 && shown.y == 0) continue;
    // Everything the panel placed moves with it: what is drawn, and where readers find it.
    const auto move = [shown](Rect& s) {
      s.min = {s.min.x + shown.x, s.min.y + shown.y};
      s.max = {s.max.x + shown.x, s.max.y + shown.y};
    };
    for (std::size_t i = p.panel->first; i < p.panel->last && i < items_.size(); ++i) move(items_[i].placed.screen);
    for (GameObject* o : p.panel->objects)
      if (auto it = placed_.find(o); it != placed_.end()) move(it->second.screen);
  }
}

void UiSystem::layout_canvas(Canvas& canvas, std::size_t, std::vector<GameObject*>* visited) {
  GameObject& root = canvas.object();
  const bool world = canvas.world_space;
  Rect rect;
  Affine a;
  float pixel_scale = 1;
  Mat4 to_world;
  if (world) {
    const RectTransform* rt = root.get<RectTransform>();
    const Vec2 size = rt ? rt->size_delta : Vec2{100, 100};
    const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    rect = {{-size.x * pivot.x, -size.y * pivot.y}, {size.x * (1 - pivot.x), size.y * (1 - pivot.y)}};
    to_world = root.transform().local_to_world();
  } else {
    // A screen-space interface lies in the screen's safe area, clear of a notch and rounded corners.
    const Vec2 lo = world_.input().safe_min(), hi = world_.input().safe_max();
    const Vec2 area{hi.x - lo.x, hi.y - lo.y};
    pixel_scale = canvas.scale_factor(area);
    rect = {{0, 0}, {area.x / pixel_scale, area.y / pixel_scale}};
    a.k = {pixel_scale, pixel_scale};
    a.o = lo;
  }

  // A veil's rectangle with each side that lies on the safe area's edge carried on to the screen's.
  const auto to_screen_edges = [this](Rect r) {
    const Vec2 lo = world_.input().safe_min(), hi = world_.input().safe_max(), screen = world_.input().screen_size();
    const float e = 0.5f;
    if (r.min.x <= lo.x + e) r.min.x = 0;
    if (r.min.y <= lo.y + e) r.min.y = 0;
    if (r.max.x >= hi.x - e) r.max.x = screen.x;
    if (r.max.y >= hi.y - e) r.max.y = screen.y;
    return r;
  };

  // Where a rectangle in canvas space lands on screen; nothing for a panel behind the camera. A
  // panel seen turned on screen (off to the side of a tilted camera) is drawn upright: each
  // element about its projected middle, as wide and as tall as its projected edges, so a long
  // thin bar stays thin instead of growing to the box round its turned corners.
  auto to_screen = [&](const Rect& local) -> std::optional<Placed> {
    const Rect r = a.apply(local);
    if (!world) return Placed{r, std::max(1e-4f, a.k.y), false};
    const Vec2 corners[] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) {
      auto q = world_to_screen_(to_world.transform_point({corners[i].x, corners[i].y, 0}));
      if (!q || q->z <= 0) return std::nullopt;
      p[i] = {q->x, q->y};
    }
    const auto edge = [&p](int from, int to) { return std::hypot(p[to].x - p[from].x, p[to].y - p[from].y); };
    const Vec2 mid{0.25f * (p[0].x + p[1].x + p[2].x + p[3].x), 0.25f * (p[0].y + p[1].y + p[2].y + p[3].y)};
    const float width = 0.5f * (edge(0, 1) + edge(3, 2)), height = 0.5f * (edge(0, 3) + edge(1, 2));
    const Rect s{{mid.x - 0.5f * width, mid.y - 0.5f * height}, {mid.x + 0.5f * width, mid.y + 0.5f * height}};
    const float h = r.size().y;
    return Placed{s, h > 0 ? std::max(1e-4f, height / h) : 1.0f, true};
  };

  std::function<void(GameObject&, const Rect&, const Affine&)> visit = [&](GameObject& o, const Rect& r,
                                                                          const Affine& frame) {
    Affine saved = a;
    a = frame;
    auto placed = to_screen(r);
    a = saved;
    if (!placed) return;
    placed_[&o] = *placed;
    if (visited) visited->push_back(&o);
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->active()) {
        Placed drawn = *placed;
        if (auto* image = dynamic_cast<ImageWidget*>(g); image && image->to_screen_edges && !world)
          drawn.screen = to_screen_edges(drawn.screen);
        items_.push_back({Handle<Graphic>(g), drawn});
      }
    for (GameObject* child : o.children()) {
      if (!child->shown_self() || child->destroying()) continue;
      const RectTransform* rt = child->get<RectTransform>();
      const Rect cr = rt ? rt->local_rect(r) : r;
      const Vec2 pv = rt ? rt->pivot : Vec2{0.5f, 0.5f};
      const Vec2 p{cr.min.x + cr.size().x * pv.x, cr.min.y + cr.size().y * pv.y};
      const Vec3 ls = child->transform().local_scale();
      // Scale the child about its pivot: x -> p + (x - p) * s, then the parent's frame.
      Affine next;
      next.o = frame.apply({p.x - p.x * ls.x, p.y - p.y * ls.y});
      next.k = {frame.k.x * ls.x, frame.k.y * ls.y};
      visit(*child, cr, next);
    }
  };
  visit(root, rect, a);
}

std::optional<Placed> UiSystem::placement(const GameObject& object) const {
  lay_out_if_old();
  auto it = placed_.find(&object);
  if (it == placed_.end()) return std::nullopt;
  return it->second;
}

Graphic* UiSystem::hit_test(Vec2 p) const {
  lay_out_if_old();
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    Graphic* g = it->graphic.get();
    if (g && g->raycast_target && g->active() && it->placed.screen.contains(p)) return g;
  }
  return nullptr;
}

// --- pointer routing -----------------------------------------------------------------------------

void UiSystem::route(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::Down: {
      // A pointer that goes down again without having come up (its release was lost outside the
      // window) first lets go of what it held, so that nothing stays pressed for good.
      if (auto held = captured_.find(e.pointer); held != captured_.end()) {
        Handle<Component> old = held->second;
        captured_.erase(held);
        if (auto* t = dynamic_cast<PointerTarget*>(old.get())) t->pointer_up(e.position, false);
      }
      // The last layout is from before the frame's routines and delayed calls, and from before the
      // handlers of earlier events; test against what is shown now, or a panel that a routine has
      // just shown misses its first press.
      lay_out();
      Component* h = handler_for(hit_test(e.position));
      auto* field = dynamic_cast<InputField*>(h);
      focus(field && field->interactable ? field : nullptr);
      if (!h) return;
      // A button held from taps does not take this finger at all, so letting go later, once the
      // hold is over, presses nothing either.
      if (dynamic_cast<Button*>(h) && buttons_held_for() > 0) return;
      // An element is held by one finger at a time: a second finger on it neither takes it over
      // nor lets it go (the joystick follows the finger that pressed it).
      for (const auto& [pointer, holder] : captured_)
        if (holder.get() == h) return;
      captured_[e.pointer] = Handle<Component>(h);
      dynamic_cast<PointerTarget*>(h)->pointer_down(e.position);
      break;
    }
    case PointerEvent::Kind::Drag: {
      auto it = captured_.find(e.pointer);
      if (it == captured_.end()) return;
      if (auto* t = dynamic_cast<PointerTarget*>(it->second.get())) t->pointer_drag(e.position);
      break;
    }
    case PointerEvent::Kind::Up: {
      auto it = captured_.find(e.pointer);
      if (it == captured_.end()) return;
      Handle<Component> h = it->second;
      captured_.erase(it);
      if (Component* c = h.get()) {
        lay_out();
        const bool over = handler_for(hit_test(e.position)) == c;
        dynamic_cast<PointerTarget*>(c)->pointer_up(e.position, over);
      }
      break;
    }
  }
}

// --- text input ----------------------------------------------------------------------------------

void UiSystem::set_text_input(std::unique_ptr<TextInputControl> control) {
  if (!control) return;
  if (text_input_->active()) text_input_->stop();
  text_input_ = std::move(control);
  if (focused_) {
    auto p = placement(focused_->object());
    text_input_->start(p ? p->screen : Rect{});
  }
}

InputField* UiSystem::focused_field() const { return focused_.get(); }

void UiSystem::focus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) {
    if (!field && text_input_->active()) text_input_->stop();
    return;
  }
  focused_ = Handle<InputField>(field);
  if (old) old->end_edit();
  if (field) {
    field->begin_edit();
    auto p = placement(field->object());
    text_input_->start(p ? p->screen : Rect{});
  } else {
    text_input_->stop();
  }
}

bool UiSystem::text_typed(std::string_view t) {
  InputField* f = focused_.get();
  if (!f) return false;
  f->type_text(t);
  return true;
}

bool UiSystem::text_composing(std::string_view t) {
  InputField* f = focused_.get();
  if (!f) return false;
  f->set_composition(t);
  return true;
}

bool UiSystem::key_backspace() {
  InputField* f = focused_.get();
  if (!f) return false;
  f->backspace();
  return true;
}

bool UiSystem::key_submit() {
  if (!focused_) return false;
  focus(nullptr);
  return true;
}

// --- tweens --------------------------------------------------------------------------------------

TweenId UiSystem::add_tween(RectTransform& rect, float to, float duration, float delay) {
  const TweenId id = next_tween_++;
  tweens_.push_back({id, Handle<RectTransform>(&rect), 0, to, std::max(0.0f, duration), std::max(0.0f, delay)});
  return id;
}

void UiSystem::kill_tween(TweenId id) {
  std::erase_if(tweens_, [id](const Tween& t) { return t.id == id; });
}

void UiSystem::run_tweens(float dt) {
  for (auto& t : tweens_) {
    RectTransform* r = t.rect.get();
    if (!r) continue;
    t.elapsed += dt;
    if (t.elapsed < t.delay) continue;
    if (!t.started) {
      t.started = true;
      t.from = r->anchored_position.y;
    }
    const float f = t.duration > 0 ? (t.elapsed - t.delay) / t.duration : 1.0f;
    r->anchored_position.y = f >= 1 ? t.to : elastic_out(f, t.from, t.to);
  }
  std::erase_if(tweens_, [](const Tween& t) {
    return !t.rect || (t.started && (t.duration <= 0 || t.elapsed - t.delay >= t.duration));
  });
}

}  // namespace platform::ui
