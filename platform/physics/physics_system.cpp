#include "platform/physics/physics_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/body_entry.h"

namespace platform {

namespace {

// Manifold points closer than this count as touching (Bullet keeps points a little apart too).
constexpr btScalar kTouchDistance = 0.001f;

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

BodyEntry* entry_of(const btCollisionObject* o) { return o ? static_cast<BodyEntry*>(o->getUserPointer()) : nullptr; }

float abs_max(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Sizes and places the physics world can work with; anything else (a NaN, a shape as wide as
// the float range) would spread NaN through every body it touches.
constexpr float kMaxExtent = 1e4f, kMaxPlace = 1e6f;
bool sound_size(float v) { return std::isfinite(v) && v <= kMaxExtent; }
bool sound_place(Vec3 p) { return finite_within(p, kMaxPlace); }

// Which pairs the broadphase hands on: the layer matrix, and only pairs where something can
// happen (a dynamic body, or a trigger that a moving body enters).
bool pair_wanted(const std::array<std::uint32_t, 32>& matrix, const BodyEntry* ea, const BodyEntry* eb) {
  if (!ea || !eb || ea == eb) return false;
  if (!((matrix[ea->layer] >> eb->layer) & 1u)) return false;
  const bool dynamic = ea->kind == BodyEntry::Kind::Dynamic || eb->kind == BodyEntry::Kind::Dynamic;
  if (dynamic) return true;
  const bool moving = ea->kind != BodyEntry::Kind::Static || eb->kind != BodyEntry::Kind::Static;
  return moving && (ea->trigger || eb->trigger);
}

struct PairFilter : btOverlapFilterCallback {
  const std::array<std::uint32_t, 32>* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return pair_wanted(*matrix, entry_of(static_cast<btCollisionObject*>(a->m_clientObject)),
                       entry_of(static_cast<btCollisionObject*>(b->m_clientObject)));
  }
};

// The static bodies whose bounds meet a box, from the broadphase (theirs are kept up to date).
struct StaticsInBox : btBroadphaseAabbCallback {
  std::vector<BodyEntry*>* found = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    BodyEntry* e = entry_of(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (e && e->kind == BodyEntry::Kind::Static) found->push_back(e);
    return true;
  }
};

// The first point of a pair that touches, if any.
struct TouchProbe : btCollisionWorld::ContactResultCallback {
  bool touched = false;
  Vec3 point{};
  Vec3 normal{};  // from the second body towards the first
  const btCollisionObject* first = nullptr;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (touched || cp.getDistance() > kTouchDistance) return 0;
    touched = true;
    // Bullet may hand the pair over swapped; the normal is kept pointing at the first body.
    const bool swapped = a->getCollisionObject() != first;
    point = from_bt(swapped ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB());
    normal = from_bt(swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB);
    return 0;
  }
};

// Where along the segment from..to (0 to 1) it first enters the box lo..hi; false if it misses.
bool segment_enters(const btVector3& from, const btVector3& to, const btVector3& lo, const btVector3& hi, btScalar& t_in) {
  btScalar t0 = 0, t1 = 1;
  for (int a = 0; a < 3; ++a) {
    const btScalar d = to[a] - from[a];
    if (std::fabs(d) < btScalar(1e-12)) {
      if (from[a] < lo[a] || from[a] > hi[a]) return false;
      continue;
    }
    btScalar ta = (lo[a] - from[a]) / d, tb = (hi[a] - from[a]) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  t_in = t0;
  return true;
}

// The nearest hit among bodies on the masked layers.
struct MaskedRay : btCollisionWorld::ClosestRayResultCallback {
  LayerMask mask;
  btScalar slack;  // of the bounds test below, as a fraction of the ray
  MaskedRay(const btVector3& from, const btVector3& to, LayerMask m)
      : ClosestRayResultCallback(from, to), mask(m), slack(kBoundsSlack / std::max(btScalar(1e-6), (to - from).length())) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    BodyEntry* e = entry_of(o);
    if (!e || !mask.contains(e->layer)) return false;
    // The broadphase hands over every body whose (widened, perhaps a step old) bounds the ray
    // crosses anywhere along its length. A body whose bounds as it stands now the ray misses, or
    // enters no nearer than the nearest hit so far, cannot give a nearer hit: its shape lies
    // inside them. The test keeps a margin, so that rounding can only let a body through.
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 pad(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    btScalar t_in = 0;
    if (!segment_enters(m_rayFromWorld, m_rayToWorld, lo - pad, hi + pad, t_in)) return false;
    return t_in <= m_closestHitFraction + slack;
  }
  static constexpr btScalar kBoundsSlack = 0.01f;  // world units
};

struct BegunContact {
  ObjectHandle a, b;
  Vec3 point{};
  Vec3 normal{};  // from b towards a
  bool a_trigger = false, b_trigger = false;
};

}  // namespace

struct PhysicsSystem::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld bt{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  std::array<std::uint32_t, 32> matrix;

  World* world = nullptr;
  std::unordered_map<GameObject*, std::unique_ptr<BodyEntry>> by_owner;
  std::vector<BodyEntry*> entries;  // in the order they were made, for a repeatable simulation
  std::vector<BodyEntry*> dirty;
  // Entries told of a change since the last check, and the world's list of moved objects.
  std::vector<BodyEntry*> heard;
  std::vector<GameObject*> moved;
  std::vector<BodyEntry*> checking;
  std::uint64_t checked = 0;  // entries looked at by the change check, for tests and tools
  // The dynamic entries, in the order of `entries`; remade after any build or drop.
  std::vector<BodyEntry*> dynamic;
  bool dynamic_stale = true;
  std::uint64_t next_id = 1;
  std::uint64_t transforms_synced_frame = ~std::uint64_t{0};

  std::vector<PairKey> touching, touching_now;
  std::vector<BegunContact> begun;
  // Kinematic bodies built since the last step: game code may put one inside another body and
  // move it off (or destroy it) before any step sees it there.
  std::vector<BodyEntry*> fresh;
  std::vector<BodyEntry*> candidates, fresh_noted, moving;
  // What fresh bodies touched where they were put, waiting for the next step (which hands out
  // those it no longer finds), or for the end of the next frame if that frame has no step.
  struct FirstTouch {
    PairKey key;
    BegunContact contact;
  };
  std::vector<FirstTouch> first_touches;
  std::uint64_t first_touches_frame = 0;

  // The memory of removed bodies and their parts, kept for the next ones of their kind: a shot's
  // bullet is made in its predecessor's place instead of the heap's. Each part is made afresh in
  // that memory, so a body built from it is the body a new one would be.
  static constexpr std::size_t kMaxSpare = 64;
  std::vector<std::unique_ptr<BodyEntry>> spare_entries;
  std::vector<std::unique_ptr<btRigidBody>> spare_bodies;
  std::vector<std::unique_ptr<btSphereShape>> spare_spheres;
  std::vector<std::unique_ptr<btBoxShape>> spare_boxes;
  std::vector<std::unique_ptr<btCapsuleShape>> spare_capsules;
  std::uint64_t reused = 0;  // bodies and shapes made in kept memory, for tests and tools
  std::size_t max_spare = kMaxSpare;  // 0 when nothing is kept

  // Makes an S from `args` in the memory of a spare one when there is one.
  template <class S, class... Args>
  std::unique_ptr<S> remake(std::vector<std::unique_ptr<S>>& spare, Args&&... args) {
    if (spare.empty()) return std::make_unique<S>(std::forward<Args>(args)...);
    S* at = spare.back().release();
    spare.pop_back();
    at->~S();
    ++reused;
    return std::unique_ptr<S>(new (at) S(std::forward<Args>(args)...));
  }
  template <class S>
  void keep(std::vector<std::unique_ptr<S>>& spare, std::unique_ptr<S> part) {
    if (part && spare.size() < max_spare) spare.push_back(std::move(part));
  }
  // Keeps a plain shape's memory; compounds (which own trees of their own) are freed.
  void keep_shape(std::unique_ptr<btCollisionShape> shape) {
    if (!shape) return;
    switch (shape->getShapeType()) {
      case SPHERE_SHAPE_PROXYTYPE:
        keep(spare_spheres, std::unique_ptr<btSphereShape>(static_cast<btSphereShape*>(shape.release())));
        break;
      case BOX_SHAPE_PROXYTYPE:
        keep(spare_boxes, std::unique_ptr<btBoxShape>(static_cast<btBoxShape*>(shape.release())));
        break;
      case CAPSULE_SHAPE_PROXYTYPE:
        // Only the upright capsule is made here.
        if (static_cast<btCapsuleShape*>(shape.get())->getUpAxis() == 1)
          keep(spare_capsules, std::unique_ptr<btCapsuleShape>(static_cast<btCapsuleShape*>(shape.release())));
        break;
      default:
        break;
    }
  }

  Impl() {
    matrix.fill(0xffffffffu);
    filter.matrix = &matrix;
    bt.getPairCache()->setOverlapFilterCallback(&filter);
    bt.setGravity({0, -9.81f, 0});
    // Static tiles are many; their bounds are refreshed only when they are moved.
    bt.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    // Bodies leave the Bullet world before it is torn down; objects may already be gone.
    for (BodyEntry* e : entries)
      if (e->rb && e->rb->isInWorld()) bt.removeRigidBody(e->rb.get());
  }

  void mark(BodyEntry& e) {
    if (e.dirty) return;
    e.dirty = true;
    dirty.push_back(&e);
  }

  BodyEntry& entry_for(GameObject& owner) {
    auto& slot = by_owner[&owner];
    if (!slot) {
      if (spare_entries.empty()) {
        slot = std::make_unique<BodyEntry>();
      } else {
        slot = std::move(spare_entries.back());
        spare_entries.pop_back();
      }
      slot->owner = &owner;
      slot->owner_handle = ObjectHandle(&owner);
      slot->id = next_id++;
      slot->inbox = &heard;
      entries.push_back(slot.get());
      // Its moves and layer changes are listed by the world, so only they are looked at.
      owner.watch_changes(true);
    }
    return *slot;
  }

  // The object whose body a collider is part of: the nearest simulated RigidBody, else its own.
  static GameObject& owner_of(Collider& c) {
    for (GameObject* o = &c.object(); o; o = o->parent())
      if (auto* rb = o->get<RigidBody>(); rb && rb->registered_) return *o;
    return c.object();
  }

  void place(Collider& c) {
    BodyEntry& target = entry_for(owner_of(c));
    if (c.entry_ == &target) return;
    detach(c);
    target.colliders.push_back(&c);
    c.entry_ = &target;
    mark(target);
  }

  void detach(Collider& c) {
    if (!c.entry_) return;
    std::erase(c.entry_->colliders, &c);
    mark(*c.entry_);
    c.entry_ = nullptr;
  }

  void take_out(BodyEntry& e) {
    if (!e.rb) return;
    if (e.body && e.kind == BodyEntry::Kind::Dynamic) {
      // Keep the motion across a rebuild (a collider added to a moving body, say).
      e.body->velocity_ = from_bt(e.rb->getLinearVelocity());
      e.body->angular_velocity_ = from_bt(e.rb->getAngularVelocity());
    }
    if (e.rb->isInWorld()) bt.removeRigidBody(e.rb.get());
    keep(spare_bodies, std::move(e.rb));
    e.rb.reset();
    // A compound goes before the parts it points at.
    if (e.shape && e.shape->isCompound()) e.shape.reset();
    keep_shape(std::move(e.shape));
    e.shape.reset();
    for (auto& part : e.parts) keep_shape(std::move(part));
    e.parts.clear();
  }

  void drop(BodyEntry& e) {
    take_out(e);
    for (Collider* c : e.colliders) c->entry_ = nullptr;
    if (e.body) e.body->entry_ = nullptr;
    std::erase(entries, &e);
    std::erase(dirty, &e);
    if (e.fresh) std::erase(fresh, &e);
    if (e.heard) std::erase(heard, &e);
    e.owner->watch_changes(false);
    dynamic_stale = true;
    auto it = by_owner.find(e.owner);
    std::unique_ptr<BodyEntry> gone = std::move(it->second);
    by_owner.erase(it);
    if (spare_entries.size() < max_spare) {
      // Emptied as a new entry is, its lists keeping their room.
      BodyEntry& k = *gone;
      k.colliders.clear();
      k.shapes.clear();
      k.owner = nullptr;
      k.owner_handle = ObjectHandle();
      k.body = nullptr;
      k.id = 0;
      k.kind = BodyEntry::Kind::Static;
      k.trigger = false;
      k.layer = 0;
      k.synced_version = ~std::uint64_t{0};
      k.said_unsound = false;
      k.built_scale = {};
      k.settings = {};
      k.dirty = k.ever_built = k.fresh = k.heard = false;
      k.inbox = nullptr;
      spare_entries.push_back(std::move(gone));
    }
  }

  std::unique_ptr<btCollisionShape> make_shape(Collider& c, Vec3 s) {
    // A shape of no sound size is left out of its body, said once.
    auto refuse = [&c](float a, float b = 0, float d = 0) {
      if (sound_size(a) && sound_size(b) && sound_size(d)) return false;
      if (!c.said_unsound_)
        log_warning("physics: the {} on \"{}\" has a size of ({}, {}, {}) and is left out", c.type_name(),
                    c.object().name(), a, b, d);
      c.said_unsound_ = true;
      return true;
    };
    if (!sound_place(c.center_)) {
      refuse(INFINITY);
      return nullptr;
    }
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
      const Vec3 half = scale(box->size(), s) * 0.5f;
      if (refuse(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z))) return nullptr;
      return remake(spare_boxes, btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
      const float r = std::fabs(sphere->radius()) * abs_max(abs_max(s.x, s.y), s.z);
      if (refuse(r)) return nullptr;
      return remake(spare_spheres, r);
    }
    if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
      const float r = std::fabs(capsule->radius()) * abs_max(s.x, s.z);
      const float h = std::max(0.0f, std::fabs(capsule->height() * s.y) - 2 * r);
      if (refuse(r, h)) return nullptr;
      return remake(spare_capsules, r, h);
    }
    return nullptr;
  }

  void build(BodyEntry& e) {
    take_out(e);
    Transform& t = e.owner->transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    e.built_scale = t.lossy_scale();
    e.layer = std::clamp(e.owner->layer(), 0, 31);
    e.shapes.clear();

    // Shapes: one shape straight on the body when it can be, otherwise a compound of parts.
    bool all_triggers = !e.colliders.empty();
    btCollisionShape* single = nullptr;
    // Made only when some part needs it: a shot's single sphere has no use for one (nor for the
    // tree a compound builds as it is made).
    std::unique_ptr<btCompoundShape> compound;
    for (Collider* c : e.colliders) {
      e.shapes.push_back({c->extent(), c->center_, c->is_trigger_});
      all_triggers = all_triggers && c->is_trigger_;
      Transform& ct = c->object().transform();
      const Vec3 cs = ct.lossy_scale();
      auto part = make_shape(*c, cs);
      if (!part) continue;
      const Vec3 world_center = ct.position() + ct.rotation() * scale(c->center_, cs);
      btTransform local;
      local.setOrigin(to_bt(rot.inverse() * (world_center - pos)));
      local.setRotation(to_bt(rot.inverse() * ct.rotation()));
      const bool plain = &c->object() == e.owner && c->center_ == Vec3::zero();
      if (e.colliders.size() == 1 && plain) {
        single = part.get();
      } else {
        if (!compound) compound = std::make_unique<btCompoundShape>(true, int(e.colliders.size()));
        compound->addChildShape(local, part.get());
      }
      e.parts.push_back(std::move(part));
    }
    if (single) {
      e.shape = std::move(e.parts.back());
      e.parts.clear();
    } else {
      if (!compound) compound = std::make_unique<btCompoundShape>(true, int(e.colliders.size()));
      e.shape = std::move(compound);
    }
    e.trigger = all_triggers;

    RigidBody* body = e.body;
    e.kind = !body ? BodyEntry::Kind::Static : body->is_kinematic_ ? BodyEntry::Kind::Kinematic : BodyEntry::Kind::Dynamic;
    const bool dynamic = e.kind == BodyEntry::Kind::Dynamic;
    if (body) e.settings = settings_of(*body);

    const btScalar mass = dynamic ? std::max(body->mass_, 1e-4f) : 0;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
      if (e.colliders.empty()) inertia = btVector3(1, 1, 1) * mass;
      else e.shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
    info.m_startWorldTransform = btTransform(to_bt(rot), to_bt(pos));
    e.rb = remake(spare_bodies, info);
    btRigidBody& rb = *e.rb;
    rb.setUserPointer(&e);
    int flags = rb.getCollisionFlags();
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (e.kind == BodyEntry::Kind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (e.kind == BodyEntry::Kind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    rb.setCollisionFlags(flags);
    // Kinematic bodies must stay awake to be seen, and dynamic ones must notice a floor
    // taken from under them (a removed tile does not wake what rests on it).
    if (e.kind != BodyEntry::Kind::Static) rb.setActivationState(DISABLE_DEACTIVATION);
    if (dynamic) {
      const auto& locks = body->freeze_rotation_;
      rb.setAngularFactor(btVector3(locks.x ? 0 : 1, locks.y ? 0 : 1, locks.z ? 0 : 1));
      rb.setDamping(body->linear_damping_, body->angular_damping_);
      if (!body->use_gravity_) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setLinearVelocity(to_bt(body->velocity_));
      btVector3 spin = to_bt(body->angular_velocity_);
      spin *= rb.getAngularFactor();
      rb.setAngularVelocity(spin);
      if (body->pending_impulse_.length_squared() > 0) rb.applyCentralImpulse(to_bt(body->pending_impulse_));
      body->pending_impulse_ = {};
    }
    bt.addRigidBody(&rb, int(1u << e.layer), -1);
    if (dynamic && !body->use_gravity_) rb.setGravity({0, 0, 0});
    e.synced_version = t.version();
    if (body) body->entry_ = &e;
    dynamic_stale = true;
    // A dynamic body stays where the next step finds it; a kinematic one may be moved off first.
    if (!e.ever_built && e.kind == BodyEntry::Kind::Kinematic && !e.fresh) {
      e.fresh = true;
      fresh.push_back(&e);
    }
    e.ever_built = true;
  }

  // Applies added, removed and reshaped parts to the Bullet world.
  void flush() {
    // Building may not add entries, but dropping removes from `dirty`: take the list first.
    std::vector<BodyEntry*> work;
    work.swap(dirty);
    for (BodyEntry* e : work) e->dirty = false;
    for (BodyEntry* e : work) {
      if (e->colliders.empty() && !e->body) drop(*e);
      else build(*e);
    }
  }

  static BodySettings settings_of(const RigidBody& b) {
    return {b.mass_, b.use_gravity_, b.is_kinematic_, b.freeze_rotation_, b.linear_damping_, b.angular_damping_};
  }

  // Hears of the entries of a moved object and of every watched object below it (a parent's move
  // moves them too).
  void hear_moved(GameObject& o) {
    if (o.watching_changes())
      if (auto it = by_owner.find(&o); it != by_owner.end()) announce(*it->second);
    for (GameObject* child : o.children())
      if (child->watched_in_tree()) hear_moved(*child);
  }

  // Notices what game code changed since the last build: poses, scales, layers, fields. Only the
  // entries told of a change are looked at (their settings and shapes announce themselves, the
  // world lists their objects' moves and layer changes), in the order the entries were made, so
  // that the bodies rebuilt and moved, and the order they are, are those of a check of every entry.
  void push_changes() {
    if (world) {
      world->take_changed_objects(moved);
      for (GameObject* o : moved) hear_moved(*o);
      moved.clear();
    }
    checking.clear();
    checking.swap(heard);
    for (BodyEntry* e : checking) e->heard = false;
    std::sort(checking.begin(), checking.end(), [](const BodyEntry* a, const BodyEntry* b) { return a->id < b->id; });
    for (BodyEntry* e : checking) {
      // Reading a pose below may settle one put off, which lists the object again: it is heard
      // at the next check, where it has nothing new. Nothing here drops an entry.
      if (!e->rb || e->dirty) continue;
      ++checked;
      btRigidBody& rb = *e->rb;
      if (e->body && !(settings_of(*e->body) == e->settings)) { mark(*e); continue; }
      bool reshaped = false;
      for (std::size_t i = 0; i < e->colliders.size() && !reshaped; ++i) {
        // The colliders stay as built until a change marks the entry (and it is skipped above).
        const Collider& c = *e->colliders[i];
        reshaped = !(e->shapes[i] == ShapeSnapshot{c.extent(), c.center_, c.is_trigger_});
      }
      if (reshaped) { mark(*e); continue; }
      if (int layer = std::clamp(e->owner->layer(), 0, 31); layer != e->layer) {
        e->layer = layer;
        btBroadphaseProxy* proxy = rb.getBroadphaseHandle();
        proxy->m_collisionFilterGroup = int(1u << layer);
        // Pairs made under the old layer go; the broadphase finds the allowed ones again.
        bt.getPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
      }
      Transform& t = e->owner->transform();
      const std::uint64_t version = t.version();
      if (version == e->synced_version) continue;
      e->synced_version = version;
      if (t.lossy_scale() != e->built_scale) { mark(*e); continue; }
      rb.setWorldTransform(btTransform(to_bt(t.rotation()), to_bt(t.position())));
      // Moving bodies get their bounds in the step; static ones only when they are moved.
      if (e->kind == BodyEntry::Kind::Dynamic) rb.activate();
      else if (e->kind == BodyEntry::Kind::Static) bt.updateSingleAabb(&rb);
    }
    checking.clear();
  }

  void write_back() {
    // Only dynamic bodies move themselves; the static tiles are many and are not walked here.
    if (dynamic_stale) {
      dynamic.clear();
      for (BodyEntry* e : entries)
        if (e->kind == BodyEntry::Kind::Dynamic) dynamic.push_back(e);
      dynamic_stale = false;
    }
    for (BodyEntry* e : dynamic) {
      if (e->kind != BodyEntry::Kind::Dynamic || !e->rb || !e->rb->isActive()) continue;
      const btTransform& w = e->rb->getWorldTransform();
      Transform& t = e->owner->transform();
      if (!sound_place(from_bt(w.getOrigin()))) {
        // Flung to nowhere (a NaN, a speed past all sense): the body stops where it last was.
        if (!e->said_unsound)
          log_warning("physics: \"{}\" was flung out of the world and is stopped where it was", e->owner->name());
        e->said_unsound = true;
        e->rb->setWorldTransform(btTransform(to_bt(t.rotation()), to_bt(t.position())));
        e->rb->setLinearVelocity(btVector3(0, 0, 0));
        e->rb->setAngularVelocity(btVector3(0, 0, 0));
        continue;
      }
      t.set_position(from_bt(w.getOrigin()));
      t.set_rotation(from_bt(w.getRotation()));
      e->synced_version = t.version();
    }
  }

  void find_begun_contacts() {
    begun.clear();
    touching_now.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btManifoldPoint* hit = nullptr;
      for (int p = 0; p < m->getNumContacts() && !hit; ++p)
        if (m->getContactPoint(p).getDistance() <= kTouchDistance) hit = &m->getContactPoint(p);
      if (!hit) continue;
      BodyEntry* a = entry_of(m->getBody0());
      BodyEntry* b = entry_of(m->getBody1());
      if (!a || !b || a == b) continue;
      const PairKey key = a->id < b->id ? PairKey{a->id, b->id} : PairKey{b->id, a->id};
      touching_now.push_back(key);
      if (std::binary_search(touching.begin(), touching.end(), key)) continue;
      begun.push_back({a->owner_handle, b->owner_handle, from_bt(hit->getPositionWorldOnB()),
                       from_bt(hit->m_normalWorldOnB), a->trigger, b->trigger});
    }
    std::sort(touching_now.begin(), touching_now.end());
    touching_now.erase(std::unique(touching_now.begin(), touching_now.end()), touching_now.end());
    touching.swap(touching_now);
  }

  // Notes what the kinematic bodies built since the last step touch where they stand now: game
  // code may move one off, or destroy it, before any step sees it there.
  void note_first_touches(std::uint64_t frame) {
    if (fresh.empty()) return;
    // The lists are kept between calls: this runs in every frame that fires a bullet.
    std::vector<BodyEntry*>& list = fresh_noted;
    list.clear();
    list.swap(fresh);
    std::sort(list.begin(), list.end(), [](const BodyEntry* a, const BodyEntry* b) { return a->id < b->id; });
    moving.clear();
    for (BodyEntry* e : entries)
      if (e->rb && e->kind != BodyEntry::Kind::Static) moving.push_back(e);
    for (BodyEntry* e : list) {
      e->fresh = false;
      if (!e->rb || !e->rb->isInWorld()) continue;
      btVector3 lo, hi;
      e->rb->getCollisionShape()->getAabb(e->rb->getWorldTransform(), lo, hi);
      candidates.clear();
      StaticsInBox statics;
      statics.found = &candidates;
      broadphase.aabbTest(lo, hi, statics);
      // Moving bodies' broadphase bounds may be a step old; theirs are worked out here.
      for (BodyEntry* m : moving) {
        btVector3 mlo, mhi;
        m->rb->getCollisionShape()->getAabb(m->rb->getWorldTransform(), mlo, mhi);
        if (TestAabbAgainstAabb2(lo, hi, mlo, mhi)) candidates.push_back(m);
      }
      std::sort(candidates.begin(), candidates.end(), [](const BodyEntry* a, const BodyEntry* b) { return a->id < b->id; });
      candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
      for (BodyEntry* other : candidates) {
        if (!other->rb || !other->rb->isInWorld() || !pair_wanted(matrix, e, other)) continue;
        const PairKey key = e->id < other->id ? PairKey{e->id, other->id} : PairKey{other->id, e->id};
        if (std::binary_search(touching.begin(), touching.end(), key) ||
            std::any_of(first_touches.begin(), first_touches.end(), [&](const FirstTouch& t) { return t.key == key; }))
          continue;
        TouchProbe probe;
        probe.first = e->rb.get();
        bt.contactPairTest(e->rb.get(), other->rb.get(), probe);
        if (!probe.touched) continue;
        first_touches.push_back({key, {e->owner_handle, other->owner_handle, probe.point, probe.normal, e->trigger, other->trigger}});
      }
    }
    first_touches_frame = frame;
  }

  // At a step: the noted touches that the step did not find begin now, after the step's own.
  void add_first_touches_not_found() {
    for (const FirstTouch& t : first_touches)
      if (!std::binary_search(touching.begin(), touching.end(), t.key)) begun.push_back(t.contact);
    first_touches.clear();
  }

  // At the end of a frame that had no step: the touches noted in an earlier frame begin now, and
  // count as touching so that the next step does not begin them again.
  void take_first_touches_due(std::uint64_t frame) {
    if (first_touches.empty() || first_touches_frame >= frame) return;
    for (const FirstTouch& t : first_touches) {
      begun.push_back(t.contact);
      touching.push_back(t.key);
    }
    first_touches.clear();
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
  }

  void deliver(World& w) {
    // Handlers may spawn, hide or destroy: they get a copy and only handles are kept here.
    std::vector<BegunContact> list;
    list.swap(begun);
    for (const BegunContact& c : list) {
      // Removal waits for the end of the frame, so both sides are still readable here.
      if (GameObject* a = c.a.get(); a && c.b.get()) {
        w.send_contact(*a, Contact{c.b.get(), c.b, c.point, c.normal, c.b_trigger});
      }
      if (GameObject* b = c.b.get(); b && c.a.get()) {
        w.send_contact(*b, Contact{c.a.get(), c.a, c.point, -c.normal, c.a_trigger});
      }
    }
  }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::physics_step(World& world, float dt) {
  Impl& s = *impl_;
  s.world = &world;
  if (!(dt > 0)) return;
  s.push_changes();
  s.flush();
  s.bt.stepSimulation(dt, 0, dt);
  s.write_back();
  s.transforms_synced_frame = world.time().frame();
  s.find_begun_contacts();
  s.add_first_touches_not_found();
  // Every body built so far has been through this step, which found its touches.
  for (BodyEntry* e : s.fresh) e->fresh = false;
  s.fresh.clear();
  s.deliver(world);
}

void PhysicsSystem::frame(World& world, float) {
  Impl& s = *impl_;
  s.world = &world;
  const std::uint64_t frame = world.time().frame();
  s.begun.clear();
  s.take_first_touches_due(frame);
  s.deliver(world);
  // Bodies spawned during the frame are built now, where they were put, before anything moves them.
  if (!s.dirty.empty()) s.flush();
  s.note_first_touches(frame);
}

void PhysicsSystem::object_removed(World&, GameObject& object) {
  auto it = impl_->by_owner.find(&object);
  if (it == impl_->by_owner.end()) return;
  // Its colliders have already gone through on_hidden; whatever remains points into `object`.
  BodyEntry& e = *it->second;
  for (Collider* c : e.colliders) c->registered_ = false;
  if (e.body) e.body->registered_ = false;
  e.colliders.clear();
  e.body = nullptr;
  impl_->drop(e);
}

std::optional<RayHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask) {
  Impl& s = *impl_;
  const Vec3 dir = direction.normalized();
  if (dir == Vec3::zero() || !(max_distance > 0) || mask.bits == 0) return std::nullopt;
  // New and changed bodies count at once; moved ones are caught up once per frame.
  if (s.world && s.transforms_synced_frame != s.world->time().frame()) {
    s.push_changes();
    s.transforms_synced_frame = s.world->time().frame();
  }
  if (!s.dirty.empty()) s.flush();
  const btVector3 from = to_bt(origin);
  const btVector3 to = to_bt(origin + dir * max_distance);
  MaskedRay ray(from, to, mask);
  s.bt.rayTest(from, to, ray);
  if (!ray.hasHit()) return std::nullopt;
  BodyEntry* e = entry_of(ray.m_collisionObject);
  if (!e) return std::nullopt;
  RayHit hit;
  hit.point = from_bt(ray.m_hitPointWorld);
  hit.normal = from_bt(ray.m_hitNormalWorld).normalized();
  hit.distance = float(ray.m_closestHitFraction) * max_distance;
  hit.object = e->owner;
  return hit;
}

bool PhysicsSystem::layers_collide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->matrix[a] >> b) & 1u;
}

void PhysicsSystem::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log_error("physics: no layer pair {} and {}", a, b);
    return;
  }
  auto& m = impl_->matrix;
  if (collide) { m[a] |= 1u << b; m[b] |= 1u << a; }
  else { m[a] &= ~(1u << b); m[b] &= ~(1u << a); }
  // Pairs that are no longer allowed go now; allowed ones are found again by the broadphase.
  for (BodyEntry* e : impl_->entries)
    if (e->rb && e->rb->getBroadphaseHandle())
      impl_->bt.getPairCache()->cleanProxyFromPairs(e->rb->getBroadphaseHandle(), &impl_->dispatcher);
}

Vec3 PhysicsSystem::gravity() const { return from_bt(impl_->bt.getGravity()); }

void PhysicsSystem::set_gravity(Vec3 g) {
  impl_->bt.setGravity(to_bt(g));
  for (BodyEntry* e : impl_->entries)
    if (e->rb && e->kind == BodyEntry::Kind::Dynamic && e->body && !e->body->use_gravity_) e->rb->setGravity({0, 0, 0});
}

std::uint64_t PhysicsSystem::bodies_checked() const { return impl_->checked; }

std::uint64_t PhysicsSystem::parts_reused() const { return impl_->reused; }

void PhysicsSystem::set_keeps_removed_parts(bool keep) {
  Impl& s = *impl_;
  s.max_spare = keep ? Impl::kMaxSpare : 0;
  if (keep) return;
  s.spare_entries.clear();
  s.spare_bodies.clear();
  s.spare_spheres.clear();
  s.spare_boxes.clear();
  s.spare_capsules.clear();
}

std::size_t PhysicsSystem::body_count() const {
  std::size_t n = 0;
  for (BodyEntry* e : impl_->entries) n += e->rb && e->rb->isInWorld();
  return n;
}

void PhysicsSystem::add_collider(Collider& c) {
  impl_->world = &c.world();
  c.registered_ = true;
  impl_->place(c);
}

void PhysicsSystem::remove_collider(Collider& c) {
  impl_->detach(c);
  c.registered_ = false;
}

void PhysicsSystem::add_body(RigidBody& body) {
  Impl& s = *impl_;
  s.world = &body.world();
  body.registered_ = true;
  BodyEntry& e = s.entry_for(body.object());
  e.body = &body;
  body.entry_ = &e;
  s.mark(e);
  // Colliders below it now belong to this body.
  std::vector<Collider*> below;
  body.object().get_all_in_children(below);
  for (Collider* c : below)
    if (c->registered_) s.place(*c);
}

void PhysicsSystem::remove_body(RigidBody& body) {
  Impl& s = *impl_;
  body.registered_ = false;
  BodyEntry* e = body.entry_;
  if (!e) {
    auto it = s.by_owner.find(&body.object());
    if (it == s.by_owner.end()) return;
    e = it->second.get();
  }
  if (e->rb && e->kind == BodyEntry::Kind::Dynamic) {
    body.velocity_ = from_bt(e->rb->getLinearVelocity());
    body.angular_velocity_ = from_bt(e->rb->getAngularVelocity());
  }
  e->body = nullptr;
  body.entry_ = nullptr;
  s.mark(*e);
  // Its colliders fall back to a body further up, or stay where they are as static shapes.
  std::vector<Collider*> parts = e->colliders;
  for (Collider* c : parts) s.place(*c);
}

}  // namespace platform
