#include "platform/render/render_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/particle_effect.h"
#include "platform/render/ragdoll.h"
#include "platform/render/trail.h"

namespace platform::render {

namespace {

bool is(const Component& c, std::string_view type) { return c.type_name() == type; }

bool same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// The half-size along each world axis of a unit mesh placed by `m`.
Vec3 half_extent(const Mat4& m, Vec3 lo, Vec3 hi) {
  const Vec3 h = (hi - lo) * 0.5f;
  return {std::abs(m.m[0]) * h.x + std::abs(m.m[4]) * h.y + std::abs(m.m[8]) * h.z,
          std::abs(m.m[1]) * h.x + std::abs(m.m[5]) * h.y + std::abs(m.m[9]) * h.z,
          std::abs(m.m[2]) * h.x + std::abs(m.m[6]) * h.y + std::abs(m.m[10]) * h.z};
}

}  // namespace

RenderSystem::~RenderSystem() {
  // Nobody may ask a system that is gone for a pose: what was put off stays as last written.
  for (auto& [key, p] : posed_)
    if (GameObject* o = p.object.get(); o && o->transform().deferred_pose() == this) o->transform().defer_pose(nullptr);
}

void RenderSystem::frame(World& world, float dt) {
  animate(world, dt);
  for (Falling& piece : falling_) piece.age += std::max(0.0f, dt);
  std::erase_if(falling_, [&](const Falling& piece) {
    return piece.age >= piece.seconds || piece.scene != world.scene_load_serial();
  });
}

void RenderSystem::object_removed(World&, GameObject& object) {
  auto it = posed_.find(&object);
  if (it == posed_.end()) return;
  // The other systems' removal hooks may still read it: settle what was put off first.
  if (object.transform().deferred_pose() == this) (void)object.transform().local_position();
  posed_.erase(it);
}

PoseOffset RenderSystem::Offset::resolve() const {
  if (!animated) return fixed;
  PoseOffset o = Animator::child_offset(pose, child);
  o.pivot_turn = fixed.pivot_turn;
  return o;
}

RenderSystem::Posed& RenderSystem::posed(GameObject& object) {
  auto [it, fresh] = posed_.try_emplace(&object);
  Posed& p = it->second;
  if (fresh || !p.object) {
    const Transform& t = object.transform();
    p = Posed{Handle<GameObject>(&object), t.local_position(), t.local_scale(), t.local_rotation(),
              t.local_position(), t.local_scale(), t.local_rotation(), Offset{}, Offset{}};
  }
  return p;
}

void RenderSystem::animate(World& world, float dt) {
  // This frame's offsets are gathered apart from the ones waiting to be written, which a read
  // during the gathering (a trail on an animated child) still settles as the last frame left them.
  // write_poses left every `next` empty and untouched for this gathering.
  // The world's per-type lists: only the animators, reactions and trails, not every object.
  // Everything animated or sampled here must be active, and nothing on a hidden object is.
  world.for_each_component<Animator>([&](Animator& a) {
    if (!a.active()) return;
    a.animate(dt);
    const Animator::Pose pose = a.pose();
    GameObject& o = a.object();
    for (std::size_t i = 0; i < o.child_count(); ++i) {
      GameObject* child = o.child(i);
      auto it = posed_.find(child);
      if (it != posed_.end()) {
        // Posed already: the offset itself is worked out only when the child's pose is read.
        Offset& next = it->second.next;
        next.animated = true;
        next.pose = pose;
        next.child = i;
        it->second.touched = true;
        continue;
      }
      // A child at rest is left alone until its offset is not the identity.
      assert(!pose.at_rest() || Animator::child_offset(pose, i).is_rest());
      if (pose.at_rest()) continue;
      const PoseOffset off = Animator::child_offset(pose, i);
      if (off.is_rest()) continue;
      Posed& p = posed(*child);
      p.next.fixed.shift = off.shift;
      p.next.fixed.turn = off.turn;
      p.next.fixed.scale = off.scale;
      p.touched = true;
    }
  });
  world.for_each_component<RagdollReaction>([&](RagdollReaction& r) {
    if (!r.active()) return;
    r.step(dt);
    // At rest every tilt is the identity: only parts posed before would need touching.
    if (r.resting() && !reactions_posed_) return;
    for (RagdollPart* part : r.parts()) {
      const Quat tilt = r.part_tilt(part->index);
      if (tilt == Quat::identity() && !posed_.count(&part->object())) continue;
      Posed& p = posed(part->object());
      reactions_posed_ = true;
      p.next.fixed.pivot_turn = tilt * p.next.fixed.pivot_turn;
      p.touched = true;
    }
  });
  const double now = world.time().now();
  world.for_each_component<Trail>([&](Trail& trail) {
    if (trail.active()) trail.sample(now);
  });
  write_poses();
}

void RenderSystem::write_poses() {
  for (auto it = posed_.begin(); it != posed_.end();) {
    Posed& p = it->second;
    GameObject* o = p.object.get();
    if (!o) {
      it = posed_.erase(it);
      continue;
    }
    Transform& t = o->transform();
    p.offset = p.next;
    const bool touched = p.touched;
    // Emptied now rather than at the next gathering's start: nothing reads or fills it in between.
    p.next = Offset{};
    p.touched = false;
    if (p.offset.animated) {
      // Worked out and written when someone reads or moves it (settle). Only the last frame's
      // offset counts, as every frame's is laid over the same rest.
      t.defer_pose(this);
      ++it;
      continue;
    }
    // A pose put off in an earlier frame and never read need not be written now: the transform
    // still holds what we wrote last, so the rest is the same either way.
    if (t.deferred_pose() == this) t.defer_pose(nullptr);
    write_pose(p, t, p.offset.fixed);
    // Back at rest and no longer animated: let go of it.
    if (!touched && p.offset.fixed.is_rest()) it = posed_.erase(it);
    else ++it;
  }
}

void RenderSystem::settle(Transform& t) {
  auto it = posed_.find(&t.object());
  if (it == posed_.end() || it->second.object.get() != &t.object()) return;
  write_pose(it->second, t, it->second.offset.resolve());
}

void RenderSystem::write_pose(Posed& p, Transform& t, const PoseOffset& off) {
  // Someone else moved the object since our last write: what they set is its new rest.
  if (!same(t.local_position(), p.written_position)) p.rest_position = t.local_position();
  if (!same(t.local_rotation(), p.written_rotation)) p.rest_rotation = t.local_rotation();
  if (!same(t.local_scale(), p.written_scale)) p.rest_scale = t.local_scale();
  p.written_position = off.shift + off.turn * scale(off.scale, p.rest_position);
  p.written_rotation = (off.turn * off.pivot_turn * p.rest_rotation).normalized();
  p.written_scale = scale(off.scale, p.rest_scale);
  if (!same(t.local_position(), p.written_position)) t.set_local_position(p.written_position);
  if (!same(t.local_rotation(), p.written_rotation)) t.set_local_rotation(p.written_rotation);
  if (!same(t.local_scale(), p.written_scale)) t.set_local_scale(p.written_scale);
  // Keep what the transform holds, not what we asked for: it normalises rotations again, and a
  // last-bit difference must not read as someone else's move (the offset would pile up).
  p.written_position = t.local_position();
  p.written_rotation = t.local_rotation();
  p.written_scale = t.local_scale();
}

void RenderSystem::add_surface(PaintSurface& surface) {
  for (auto& h : surfaces_)
    if (h.get() == &surface) {
      paint_index_.touch();  // shown again: it may have moved while hidden
      return;
    }
  surfaces_.emplace_back(&surface);
  paint_index_.add(surface);
}

std::vector<PaintSurface*> RenderSystem::surfaces() {
  std::erase_if(surfaces_, [](const Handle<PaintSurface>& h) { return !h; });
  std::vector<PaintSurface*> out;
  out.reserve(surfaces_.size());
  for (auto& h : surfaces_)
    if (h->active()) out.push_back(h.get());
  return out;
}

bool RenderSystem::surface_active(const PaintSurface& surface) { return surface.active(); }

const RenderFrame& RenderSystem::build_frame(World& world, float aspect) {
  RenderFrame& f = frame_;
  f.items.clear();
  f.shadows.clear();
  {  // the camera and the light
    Camera* cam = Camera::main(world);
    f.has_camera = cam != nullptr;
    if (cam) {
      f.view_projection = cam->view_projection(aspect);
      f.camera_position = cam->eye();
      f.background = cam->background;
    } else {
      const Vec3 eye{0, 14, -12};
      const Quat look = Quat::look_rotation(Vec3{0, 0, 0} - eye);
      f.view_projection = perspective(60, aspect, 0.1f, 300) * view_matrix(eye, look);
      f.camera_position = eye;
    }
    if (auto* light = world.find_component<DirectionalLight>(); light && light->active()) {
      f.light_direction = light->transform().forward();
      const float i = light->intensity, a = light->ambient_intensity;
      f.light_color = {light->color.r * i, light->color.g * i, light->color.b * i};
      f.ambient = {light->ambient.r * a, light->ambient.g * a, light->ambient.b * a};
    }
  }
  std::vector<std::pair<Vec3, float>>& casters = casters_;
  casters.clear();
  for (auto& o : world.objects()) {
    if (!o->shown_in_hierarchy()) continue;
    MeshRenderer* renderer = nullptr;
    PaintSurface* surface = nullptr;
    Trail* trail = nullptr;
    for (auto& c : o->components()) {
      if (is(*c, MeshRenderer::kTypeName)) renderer = static_cast<MeshRenderer*>(c.get());
      else if (is(*c, PaintSurface::kTypeName)) surface = static_cast<PaintSurface*>(c.get());
      else if (is(*c, Trail::kTypeName)) trail = static_cast<Trail*>(c.get());
      else if (is(*c, ParticleEffect::kTypeName)) {
        auto& effect = static_cast<ParticleEffect&>(*c);
        if (!effect.active()) continue;
        for (const auto& p : effect.particles())
          f.items.push_back({Mat4::trs(p.position, Quat::euler(p.spin, p.spin * 0.7f, 0), Vec3::one() * p.size),
                             effect.particle_color(p), MeshKind::Box, -1, true});
      }
    }
    if (!renderer || !renderer->active()) continue;
    DrawItem item{o->transform().local_to_world(), renderer->material().color("_Color"), renderer->mesh, -1,
                  renderer->unlit};
    item.outlined = renderer->outlined;
    if (surface && surface->active()) {
      if (auto base = surface->base_color()) item.color = {base->r, base->g, base->b, item.color.a};
      item.paint_texture = surface->texture();
      const PaintRows rows = surface->take_changed_rows();
      item.paint_from_version = rows.from_version;
      item.paint_to_version = rows.to_version;
      item.paint_first_row = rows.first;
      item.paint_last_row = rows.last;
    }
    if (renderer->casts_shadow) {
      const Vec3 s = o->transform().lossy_scale();
      casters.emplace_back(o->transform().position(), std::max(std::abs(s.x), std::abs(s.z)) * 0.75f);
    }
    f.items.push_back(item);
    if (trail && trail->active()) trail->add_copies(item, f.items);
  }
  for (const Falling& piece : falling_) {
    if (piece.scene != world.scene_load_serial()) continue;
    const float t = piece.age, k = clamp01(t / piece.seconds);
    const Vec3 at = piece.position - Vec3{0, 0.5f * piece.gravity * t * t, 0};
    const Quat turn = Quat::angle_axis(piece.spin * t, piece.axis) * piece.rotation;
    // Whole for the first half, then fading out and shrinking a little.
    const float fade = 1 - clamp01((k - 0.5f) * 2);
    const float eased = fade * fade * (3 - 2 * fade);
    Color c = piece.color;
    // Boxes are drawn see-through; other meshes, drawn solid, shrink away instead.
    const bool box = piece.mesh == MeshKind::Box;
    if (box) c.a *= eased;
    const float size = box ? 1 - 0.2f * k : (1 - 0.2f * k) * eased;
    f.items.push_back({Mat4::trs(at, turn, piece.scale * size), c, piece.mesh, -1, piece.unlit});
  }
  add_shadows(casters);
  return f;
}

void RenderSystem::add_shadows(const std::vector<std::pair<Vec3, float>>& casters) {
  if (casters.empty()) return;
  ground_.clear();
  for (const DrawItem& item : frame_.items)
    if (!item.unlit && (item.mesh == MeshKind::Box || item.mesh == MeshKind::Plane)) ground_.push_back(&item);
  for (const auto& [pos, radius] : casters) {
    // The shadow lies on the highest box or plane top under the caster's centre.
    float best = -1e30f;
    for (const DrawItem* g : ground_) {
      Vec3 lo, hi;
      mesh_bounds(g->mesh, lo, hi);
      const Vec3 e = half_extent(g->model, lo, hi);
      const Vec3 c{g->model.m[12], g->model.m[13], g->model.m[14]};
      const float top = c.y + (g->mesh == MeshKind::Plane ? 0.0f : e.y);
      if (std::abs(pos.x - c.x) > e.x || std::abs(pos.z - c.z) > e.z) continue;
      if (top > pos.y + 0.05f || top <= best) continue;
      best = top;
    }
    if (best < -1e29f) continue;
    const float height = pos.y - best;
    const float strength = 0.5f * clamp01(1 - height / 6);
    if (strength <= 0) continue;
    frame_.shadows.push_back({{pos.x, best + 0.02f, pos.z}, radius * (1 + 0.1f * height), strength});
  }
}

}  // namespace platform::render
