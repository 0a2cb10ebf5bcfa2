// Scene objects and their transforms.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class GameObject;

/// Which frame a rotation is applied in.
enum class Space { Self, World };

class Transform;

/// Writes a local pose that was put off until someone reads it. The animation puts the poses of
/// animated objects off this way, so that a pose nobody reads (in a run nobody watches) is never
/// worked out, while every reader still gets exactly the pose it would have had.
class DeferredPose {
 public:
  /// Writes the pose through the transform's setters; called once, on the first read or write.
  virtual void settle(Transform& transform) = 0;

 protected:
  ~DeferredPose() = default;
};

/// The place, rotation and scale of a scene object, relative to its parent.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& object() const { return *owner_; }
  const LifetimeToken& lifetime() const;

  Vec3 local_position() const { settle(); return local_position_; }
  Quat local_rotation() const { settle(); return local_rotation_; }
  Vec3 local_scale() const { settle(); return local_scale_; }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);
  void set_local_scale(Vec3 s);

  /// World position, rotation and scale (the scale ignores any rotation of the parents).
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(Vec3 p);
  void set_rotation(Quat q);

  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 degrees) { set_rotation(Quat::euler(degrees)); }
  Vec3 local_euler_angles() const { return local_rotation().euler_angles(); }
  void set_local_euler_angles(Vec3 degrees) { set_local_rotation(Quat::euler(degrees)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  /// Turns so that forward points at `target`.
  void look_at(Vec3 target, Vec3 world_up = Vec3::up());
  /// Rotates by Euler angles about the object's own axes or the world's.
  void rotate(Vec3 euler_degrees, Space space = Space::Self);

  /// The matrix from this object's space to world space.
  Mat4 local_to_world() const;
  /// Counts every change of this transform or of a parent's; physics uses it to notice teleports.
  std::uint64_t version() const;

  Transform* parent() const;
  std::size_t child_count() const;
  /// The child at `index`, or null when there is none.
  Transform* child(std::size_t index) const;

  /// Puts the local pose off until it is next read or written, when `writer` settles it first;
  /// null takes back a pose put off before, leaving the transform as it is.
  void defer_pose(DeferredPose* writer);
  /// The writer whose pose is waiting, or null.
  DeferredPose* deferred_pose() const { return deferred_; }

 private:
  friend class GameObject;
  void touch() { ++own_version_; }
  void settle() const {
    if (deferred_) settle_now();
  }
  void settle_now() const;
  mutable DeferredPose* deferred_ = nullptr;
  GameObject* owner_;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_ = Vec3::one();
  std::uint64_t own_version_ = 0;
};

/// An object in a scene: a name, a layer, a tag, a shown flag, a transform, children and components.
class GameObject {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  const LifetimeToken& lifetime() const { return life_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void set_layer(int layer);
  /// Sets the layer by its name, creating the name if it is new.
  void set_layer(std::string_view layer_name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }

  /// Its own shown flag.
  bool shown_self() const { return shown_; }
  /// Shown itself and every parent shown; kept up to date by set_shown and set_parent, so it costs no walk.
  bool shown_in_hierarchy() const { return shown_in_tree_; }
  /// Shows or hides the object; hooks of affected components run inside this call.
  void set_shown(bool shown);

  /// Survives scene loads (only meaningful on a root object).
  void keep_across_scenes() { persistent_ = true; }
  bool persistent() const;
  /// Marked for removal at the end of the frame; still readable until then.
  bool destroying() const { return destroying_; }
  /// Its components' hooks have been allowed to run (the spawn or load that built it has finished).
  bool born() const { return born_; }
  /// Its place in the world's creation order: a larger number was created later.
  std::uint64_t serial() const { return serial_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  /// Re-parents; keeps the world pose when `keep_world_pose` is set. Null makes it a root.
  void set_parent(GameObject* parent, bool keep_world_pose = true);
  std::size_t child_count() const { return children_.size(); }
  /// The child at `index`, or null when there is none.
  GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// The first direct child with this name, or null.
  GameObject* find_child(std::string_view name) const;
  /// The path of names from the scene root, joined by "/".
  std::string path() const;

  /// Attaches a new component. On an object already in the scene its hooks run at once.
  template <class T, class... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  /// The first component of type T (or derived), or null.
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = component_as<T>(*c)) return t;
    return nullptr;
  }
  /// `c` as a T (or derived), or null. The answer for each pair of types is worked out once with
  /// a dynamic_cast and then read from a small table, so lookups do not pay for RTTI each time.
  template <class T>
  static T* component_as(Component& c) {
    // One table per T and thread: by the component's own type, -1 unknown, 0 no, 1 yes.
    thread_local std::vector<signed char> known;
    const auto slot = static_cast<std::size_t>(c.type_slot());
    if (slot >= known.size()) known.resize(slot + 1, -1);
    if (known[slot] < 0) known[slot] = dynamic_cast<T*>(&c) ? 1 : 0;
    // A component type that left out TILEFALL_COMPONENT would share its parent's number.
    assert((dynamic_cast<T*>(&c) != nullptr) == (known[slot] == 1) && "every component type declares TILEFALL_COMPONENT");
    if (!known[slot]) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(&c);
    else return dynamic_cast<T*>(&c);
  }
  /// The first T on this object or any descendant, depth first; hidden ones only when asked.
  template <class T>
  T* get_in_children(bool include_hidden = false) const {
    if (!include_hidden && !shown_in_hierarchy()) return nullptr;
    if (auto* t = get<T>()) return t;
    for (auto* c : children_)
      if (auto* t = c->get_in_children<T>(include_hidden)) return t;
    return nullptr;
  }
  /// Every T on this object and its descendants, depth first.
  template <class T>
  void get_all_in_children(std::vector<T*>& out, bool include_hidden = false) const {
    if (!include_hidden && !shown_in_hierarchy()) return;
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = component_as<T>(*c)) out.push_back(t);
    for (auto* c : children_) c->get_all_in_children(out, include_hidden);
  }
  /// Asks the world to list this object (World::take_changed_objects) whenever its pose, a
  /// parent's pose or its layer changes, so that a system following it need not check it each step.
  void watch_changes(bool watch);
  bool watching_changes() const { return watched_; }
  /// Whether this object or one below it watches for changes.
  bool watched_in_tree() const { return watched_below_ != 0; }

  /// The component whose type name is `type_name`, or null.
  Component* get_by_type_name(std::string_view type_name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  void attach(std::unique_ptr<Component> component);
  void bump_versions();
  void note_change();
  void refresh_shown_in_tree();
  void note_moved();

  World* world_;
  LifetimeToken life_ = std::make_shared<Lifetime>();
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool shown_ = true;
  bool shown_in_tree_ = true;  // shown_ and every parent's: checked on every step, so not walked each time
  bool persistent_ = false;
  bool destroying_ = false;
  bool removing_ = false;  // its hooks have run in this end-of-frame round: freed at the round's end
  bool born_ = false;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t serial_ = 0;  // creation order in the world
  bool watched_ = false;
  bool change_listed_ = false;      // in the world's list of changed objects
  std::uint32_t watched_below_ = 0;  // watching objects here and below
};

using ObjectHandle = Handle<GameObject>;
using TransformHandle = Handle<Transform>;

}  // namespace platform
