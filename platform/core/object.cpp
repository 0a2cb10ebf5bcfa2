#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/world.h"

namespace platform {

// --- Transform ------------------------------------------------------------------------------

const LifetimeToken& Transform::lifetime() const { return owner_->lifetime(); }

// Const because plain reads trigger it; the writer still gets a mutable transform to fill in.
void Transform::settle_now() const {
  DeferredPose* writer = deferred_;
  deferred_ = nullptr;  // first, so that the writer's own reads and writes go straight through
  writer->settle(const_cast<Transform&>(*this));
}

// Writes settle a pose put off before, so the writer sees what it wrote last and not this write.
void Transform::set_local_position(Vec3 p) { settle(); local_position_ = p; owner_->bump_versions(); }
// Kept at unit length because Quat::inverse only negates x, y and z, which is no true inverse for
// other lengths.
void Transform::set_local_rotation(Quat q) { settle(); local_rotation_ = q.normalized(); owner_->bump_versions(); }
void Transform::set_local_scale(Vec3 s) { settle(); local_scale_ = s; owner_->bump_versions(); }

Vec3 Transform::position() const {
  settle();
  const Transform* p = parent();
  return p ? p->local_to_world().transform_point(local_position_) : local_position_;
}

Quat Transform::rotation() const {
  settle();
  const Transform* p = parent();
  return p ? p->rotation() * local_rotation_ : local_rotation_;
}

// Multiplies scales axis by axis and ignores rotations between levels, so it cannot express the
// skew of a turned child under an unevenly scaled parent.
Vec3 Transform::lossy_scale() const {
  settle();
  const Transform* p = parent();
  return p ? scale(p->lossy_scale(), local_scale_) : local_scale_;
}

void Transform::set_position(Vec3 world_position) {
  const Transform* p = parent();
  if (!p) return set_local_position(world_position);
  // Undo the parent's rotation and scale.
  const Vec3 rel = p->rotation().inverse() * (world_position - p->position());
  const Vec3 s = p->lossy_scale();
  set_local_position({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void Transform::set_rotation(Quat world_rotation) {
  const Transform* p = parent();
  set_local_rotation(p ? p->rotation().inverse() * world_rotation : world_rotation);
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
  const Vec3 dir = target - position();
  // A target within about a millionth of a unit gives no usable direction, so the rotation stays
  // as it was.
  if (dir.length_squared() < 1e-12f) return;
  set_rotation(Quat::look_rotation(dir, world_up));
}

void Transform::rotate(Vec3 euler_degrees, Space space) {
  const Quat r = Quat::euler(euler_degrees);
  // On the right, r turns about the object's own axes; on the left, about the world's.
  if (space == Space::Self) set_local_rotation(local_rotation() * r);
  else set_rotation(r * rotation());
}

Mat4 Transform::local_to_world() const {
  settle();
  const Mat4 local = Mat4::trs(local_position_, local_rotation_, local_scale_);
  const Transform* p = parent();
  return p ? p->local_to_world() * local : local;
}

void Transform::defer_pose(DeferredPose* writer) {
  deferred_ = writer;
  owner_->note_moved();
  // A pose put off is a move still to come: a watcher reads it when it catches up.
  if (writer && owner_->watched_below_) owner_->note_change();
}

std::uint64_t Transform::version() const {
  settle();
  const Transform* p = parent();
  // Summing up the chain makes a move of an ancestor show in its descendants: own 3 under a parent
  // at 5 reads 8, and 9 once the parent's count goes up by one.
  return own_version_ + (p ? p->version() : 0);
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }
std::size_t Transform::child_count() const { return owner_->children_.size(); }
Transform* Transform::child(std::size_t index) const {
  GameObject* c = owner_->child(index);
  return c ? &c->transform_ : nullptr;
}

// --- GameObject -----------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
  // Tests watched_ and not watched_below_, since a layer does not pass down to children.
  if (layer != layer_ && watched_) note_change();
  layer_ = layer;
}

void GameObject::set_layer(std::string_view layer_name) {
  const int id = world_->layers().id(layer_name);
  if (id >= 0) set_layer(id);
}

// watched_below_ counts the watched objects in a subtree, its root included, so a moving ancestor
// learns from one number whether anyone cares. Ignoring a repeated call keeps the counts balanced.
void GameObject::watch_changes(bool watch) {
  if (watch == watched_) return;
  watched_ = watch;
  for (GameObject* o = this; o; o = o->parent_) o->watched_below_ += watch ? 1 : -1;
}

void GameObject::note_change() {
  // The flag keeps an object from being listed twice while it is set, however often it changes.
  if (change_listed_) return;
  change_listed_ = true;
  world_->changed_objects_.push_back(this);
}

// A child whose answer did not change leaves its own subtree as it was, so the walk stops there.
void GameObject::refresh_shown_in_tree() {
  const bool now = shown_ && (!parent_ || parent_->shown_in_tree_);
  if (now == shown_in_tree_) return;
  shown_in_tree_ = now;
  for (GameObject* c : children_) c->refresh_shown_in_tree();
}

// Only the root's flag counts; one set on a child has no effect while it has a parent.
bool GameObject::persistent() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->persistent_;
}

void GameObject::set_shown(bool shown) {
  if (shown_ == shown) return;
  const bool was = shown_in_hierarchy();
  shown_ = shown;
  refresh_shown_in_tree();
  if (!born_ || destroying_) return;
  const bool now = shown_in_hierarchy();
  if (!was && now) world_->activate_tree(*this, false);
  else if (was && !now) world_->deactivate_tree(*this);
}

void GameObject::set_parent(GameObject* parent, bool keep_world_pose) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  const bool was_shown = shown_in_hierarchy();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (GameObject* p = parent_; p; p = p->parent_) p->watched_below_ -= watched_below_;
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  for (GameObject* p = parent_; p; p = p->parent_) p->watched_below_ += watched_below_;
  refresh_shown_in_tree();
  if (keep_world_pose) {
    transform_.set_position(pos);
    transform_.set_rotation(rot);
  }
  bump_versions();
  // One that joins an object on its way out goes with it, as the children it had then do: left
  // behind, it would keep a parent that is freed at the end of the frame.
  if (parent_ && parent_->destroying_ && !destroying_) world_->destroy(this);
  if (born_ && !destroying_) {
    const bool now = shown_in_hierarchy();
    if (!was_shown && now) world_->activate_tree(*this, false);
    else if (was_shown && !now) world_->deactivate_tree(*this);
  }
}

GameObject* GameObject::find_child(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// Skips components being destroyed, so a live one of the same type further on can still be found.
Component* GameObject::get_by_type_name(std::string_view type_name) const {
  for (auto& c : components_)
    if (!c->destroying_ && c->type_name() == type_name) return c.get();
  return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  ++world_->moves_;  // a new component (a renderer) can change what an object's bounds are
  world_->attach_component(*this, c);
}

void GameObject::note_moved() { ++world_->moves_; }

void GameObject::bump_versions() {
  transform_.touch();
  ++world_->moves_;
  if (watched_below_) note_change();
}

}  // namespace platform
