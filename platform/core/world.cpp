#include "platform/core/world.h"

#include <algorithm>
#include <charconv>

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace platform {

namespace {
// Per thread: worlds stepped side by side on threads each set it just before they resume one of
// their routines.
thread_local double g_routine_clock = 0;
// Frame times arrive as floats; a wait of 1 s after 50 frames of 0.02 s is over even though the
// float sum falls a few nanoseconds short.
constexpr double kTimeTolerance = 1e-6;

// Where a component sits among its object's components.
std::size_t index_on_object(const Component& c) {
  const auto& list = c.object().components();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &c) return i;
  return list.size();
}

// Every object in the subtree, parents before children.
void collect_tree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (GameObject* c : root.children()) collect_tree(*c, out);
}
}  // namespace

double routine_clock() { return g_routine_clock; }
void set_routine_clock(double now) { g_routine_clock = now; }

World::World() = default;

namespace detail {
Handle<Component>& instance_slot(World& world, const void* key) { return world.instance_slot(key); }
const Handle<Component>* find_instance_slot(const World& world, const void* key) { return world.find_instance_slot(key); }
}  // namespace detail

World::~World() {
  // Tear down without running game hooks: the world is going away, not the scene.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  invokes_.clear();
  first_frame_queue_.clear();
  physics_steppers_.clear();
  frame_steppers_.clear();
  by_type_.clear();
  matches_.clear();
  dying_objects_.clear();
  dying_components_.clear();
  // Children first, so that no object outlives the parent it points to.
  while (!objects_.empty()) objects_.pop_back();
  instances_.clear();
}

// --- objects ---------------------------------------------------------------------------------

GameObject& World::create_object(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *owned;
  o.serial_ = next_serial_++;
  objects_.push_back(std::move(owned));
  if (parent) o.set_parent(parent, false);
  // Outside a build the object is part of the scene at once.
  if (building_ == 0) o.born_ = true;
  return o;
}

GameObject* World::spawn(const TemplateRef& tpl, Vec3 position, Quat rotation, GameObject* parent) {
  if (!tpl || !tpl->build) {
    log_warning("spawn: the template is empty; nothing was spawned");
    return nullptr;
  }
  if (tpl->scene_load != 0 && tpl->scene_load != scene_load_serial_) {
    log_warning("spawn: the template \"{}\" belongs to a scene that is gone; nothing was spawned", tpl->name);
    return nullptr;
  }
  const std::size_t first_new = objects_.size();
  ++building_;
  GameObject& root = tpl->build(*this);
  --building_;
  if (parent) root.set_parent(parent, false);
  root.transform().set_position(position);
  root.transform().set_rotation(rotation);
  if (building_ == 0) {
    // Everything built for this spawn joins the scene, then the hooks run.
    std::vector<GameObject*> batch;
    for (std::size_t i = first_new; i < objects_.size(); ++i) batch.push_back(objects_[i].get());
    for (GameObject* o : batch) o->born_ = true;
    for (auto& s : systems_) s->objects_added(*this, batch);
    for (GameObject* o : batch)
      if (!o->parent_ || std::find(batch.begin(), batch.end(), o->parent_) == batch.end())
        if (o->shown_in_hierarchy() && !o->destroying_) activate_tree(*o, false);
  }
  return &root;
}

void World::destroy(GameObject* object) {
  if (!object || object->destroying_) return;
  std::vector<GameObject*> tree;
  collect_tree(*object, tree);
  for (GameObject* o : tree)
    if (!o->destroying_) {  // a child destroyed on its own before is listed already
      o->destroying_ = true;
      dying_objects_.push_back(o);
    }
  has_pending_destroy_ = true;
}

void World::destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay <= 0) return destroy(object);
  timed_destroys_.emplace_back(Handle<GameObject>(object), time_.now_ + delay);
}

void World::destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  // One whose object is going already ends with its object: listed on its own, it would outlive
  // the round that frees it.
  if (component->object_->destroying_) return;
  dying_components_.push_back(component);
  has_pending_destroy_ = true;
}

void World::send_contact(GameObject& target, const Contact& contact) {
  // Contacts reach disabled components too, and objects already marked for removal in this frame:
  // a hit after a death or a defeat still counts (it takes health below zero) until the object goes.
  if (!target.born_ || !target.shown_in_hierarchy()) return;
  // Index loop: a handler may add components to its own object.
  for (std::size_t i = 0; i < target.components_.size(); ++i) {
    Component* c = target.components_[i].get();
    if (c->created_ && !c->destroying_) c->on_contact(contact);
  }
}

GameObject* World::find(std::string_view name, bool include_hidden) const {
  for (auto& o : objects_)
    if (o->name_ == name && !o->destroying_ && (include_hidden || o->shown_in_hierarchy())) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->tag_ == tag && !o->destroying_ && o->shown_in_hierarchy()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->parent_) out.push_back(o.get());
  return out;
}

GameObject* World::find_path(std::string_view path) const {
  if (path.empty()) return nullptr;
  std::vector<GameObject*> candidates = roots();
  GameObject* current = nullptr;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // "name[k]" picks the k-th of several siblings with that name.
    std::size_t pick = 0;
    if (!part.empty() && part.back() == ']') {
      const std::size_t open = part.rfind('[');
      if (open == std::string_view::npos) return nullptr;
      auto digits = part.substr(open + 1, part.size() - open - 2);
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pick);
      if (ec != std::errc{} || ptr != digits.data() + digits.size()) return nullptr;
      part = part.substr(0, open);
    }
    current = nullptr;
    std::size_t seen = 0;
    for (GameObject* c : candidates)
      if (c->name_ == part && seen++ == pick) {
        current = c;
        break;
      }
    if (!current) return nullptr;
    candidates = current->children_;
  }
  return current;
}

// --- lifecycle -------------------------------------------------------------------------------

void World::attach_component(GameObject& object, Component& component) {
  // Every list below is in attachment order, so removal may start at the first component going.
  component.attached_ = next_attached_++;
  physics_steppers_.push_back(&component);
  frame_steppers_.push_back(&component);
  const auto slot = static_cast<std::size_t>(component.type_slot());
  if (slot >= by_type_.size()) by_type_.resize(slot + 1);
  if (by_type_[slot].empty()) ++lists_filled_;
  by_type_[slot].push_back(&component);
  if (object.born_ && !object.destroying_ && object.shown_in_hierarchy()) activate_component(component);
}

void World::activate_component(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    c.on_created();
  }
  if (!c.enabled_ || c.destroying_ || c.object_->destroying_ || !c.object_->shown_in_hierarchy()) return;
  if (!c.activated_) {
    c.activated_ = true;
    c.on_shown();
  }
  queue_first_frame(c);
}

void World::deactivate_component(Component& c) {
  if (!c.activated_) return;
  c.activated_ = false;
  c.on_hidden();
}

void World::activate_tree(GameObject& object, bool) {
  if (!object.shown_in_hierarchy() || object.destroying_) return;
  // Index loops: hooks may add components or children while we walk.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.shown_in_hierarchy()) return;  // a hook hid it again
    activate_component(*object.components_[i]);
  }
  const std::vector<GameObject*> children = object.children_;
  for (GameObject* c : children)
    if (c->shown_) activate_tree(*c, false);
}

void World::deactivate_tree(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    stop_all_routines(c);
    deactivate_component(c);
  }
  const std::vector<GameObject*> children = object.children_;
  for (GameObject* c : children)
    if (c->shown_) deactivate_tree(*c);
}

void World::queue_first_frame(Component& c) {
  if (c.first_frame_done_ || c.first_frame_queued_) return;
  c.first_frame_queued_ = true;
  first_frame_queue_.emplace_back(&c);
}

void World::run_first_frames() {
  while (!first_frame_queue_.empty()) {
    std::vector<Handle<Component>> batch;
    batch.swap(first_frame_queue_);
    for (auto& h : batch) {
      Component* c = h.get();
      if (!c) continue;
      c->first_frame_queued_ = false;
      // Not active now: it is queued again when it is shown or enabled.
      if (!c->active() || c->first_frame_done_) continue;
      c->first_frame_done_ = true;
      c->on_first_frame();
    }
  }
}

// --- scenes ----------------------------------------------------------------------------------

void World::register_scene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::has_scene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> World::scene_names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : scenes_) names.push_back(name);
  return names;
}

bool World::load_scene(std::string_view name) {
  if (!has_scene(name)) {
    log_error("load_scene: there is no scene named \"{}\"", name);
    return false;
  }
  if (in_frame_) {
    pending_scene_ = std::string(name);
    return true;
  }
  perform_scene_load(std::string(name));
  return true;
}

void World::perform_scene_load(const std::string& name) {
  // End the old scene: every object except those that survive scene loads.
  for (auto& o : objects_)
    if (!o->parent_ && !o->persistent_) destroy(o.get());
  destroy_pending();
  // The old scene's recipes go with it; the new scene's are registered as it builds.
  templates_.drop_scene_templates();
  ++scene_load_serial_;

  const std::size_t first_new = objects_.size();
  ++building_;
  templates_.set_scope(scene_load_serial_);
  scenes_.find(name)->second(*this);
  templates_.set_scope(0);
  --building_;
  scene_name_ = name;
  events_.record("scene", name, "", time_.frame_);

  // All objects of the scene exist before any hook runs.
  std::vector<GameObject*> batch;
  for (std::size_t i = first_new; i < objects_.size(); ++i) batch.push_back(objects_[i].get());
  for (GameObject* o : batch) o->born_ = true;
  for (auto& s : systems_) s->objects_added(*this, batch);
  for (GameObject* o : batch)
    if (!o->parent_ && o->shown_ && !o->destroying_) activate_tree(*o, false);
  for (auto& l : scene_listeners_) l(name);
}

// --- the frame -------------------------------------------------------------------------------

void World::low_memory() {
  for (auto& s : systems_) s->low_memory(*this);
}

void World::frame(float dt) {
  if (in_frame_) return;  // a hook asked for a frame inside a frame: ignore
  in_frame_ = true;
  dt = std::clamp(dt, 0.0f, Time::kMaxFrame);
  const float scaled = dt * time_.time_scale_;
  ++time_.frame_;
  time_.delta_ = scaled;
  time_.now_ += scaled;
  time_.real_delta_ = dt;
  time_.real_now_ += dt;

  run_first_frames();
  run_physics_steps(scaled);
  input_.begin_frame();
  for (auto& s : systems_) s->input(*this);
  run_first_frames();
  run_frame_steps();
  for (auto& s : systems_) s->frame(*this, scaled);
  run_routines();
  run_invokes();
  run_timed_destroys();
  destroy_pending();
  in_frame_ = false;

  if (!pending_scene_.empty()) {
    std::string next;
    next.swap(pending_scene_);
    perform_scene_load(next);
  }
}

void World::run_between_frames(const std::function<void()>& action) {
  if (!action) return;
  if (in_frame_) return action();
  in_frame_ = true;
  auto finish = [this] {
    in_frame_ = false;
    if (!pending_scene_.empty()) {
      std::string next;
      next.swap(pending_scene_);
      perform_scene_load(next);
    }
  };
  try {
    action();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void World::run_physics_steps(float scaled_dt) {
  const double step = time_.fixed_delta_;
  time_.physics_accumulator_ += scaled_dt;
  // A tiny tolerance keeps 50 steps in a second of 0.02 s frames despite rounding.
  while (time_.physics_accumulator_ + 1e-7 >= step) {
    time_.physics_accumulator_ -= step;
    time_.in_physics_ = true;
    const std::size_t n = physics_steppers_.size();
    bool told = false;
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = physics_steppers_[i];
      if (c->first_frame_done_ && c->active()) {
        c->on_physics_step();
        told |= !c->wants_physics_steps_;
      }
    }
    if (told) std::erase_if(physics_steppers_, [](const Component* c) { return !c->wants_physics_steps_; });
    for (auto& s : systems_) s->physics_step(*this, static_cast<float>(step));
    time_.in_physics_ = false;
    run_first_frames();
  }
}

void World::run_frame_steps() {
  const std::size_t n = frame_steppers_.size();
  bool told = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = frame_steppers_[i];
    if (c->first_frame_done_ && c->active()) {
      c->on_frame();
      told |= !c->wants_frame_steps_;
    }
  }
  if (told) std::erase_if(frame_steppers_, [](const Component* c) { return !c->wants_frame_steps_; });
}

// --- routines --------------------------------------------------------------------------------

RoutineId World::start_routine(Component& owner, Routine routine) {
  auto h = routine.release();
  if (!h) return 0;
  if (owner.destroying_ || owner.object_->destroying_ || !owner.object_->shown_in_hierarchy()) {
    log_warning("start_routine: \"{}\" is hidden or being destroyed; the routine does not start", owner.object_->name_);
    h.destroy();
    return 0;
  }
  const RoutineId id = next_routine_++;
  const std::size_t index = routines_.size();
  routines_.push_back(RoutineEntry{id, &owner, Handle<Component>(&owner), h, time_.frame_});
  resume(index);
  return id;
}

void World::resume(std::size_t index) {
  set_routine_clock(time_.now_);
  routines_[index].running = true;
  auto h = routines_[index].handle;
  h.resume();
  // The vector may have grown while the routine ran; look the entry up again.
  RoutineEntry& e = routines_[index];
  e.running = false;
  e.suspended_frame = time_.frame_;
  if (h.done() || e.cancelled) {
    h.destroy();
    e.handle = {};
    e.cancelled = true;
  }
}

void World::stop_routine(Component& owner, RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id && e.owner == &owner && !e.cancelled) {
      e.cancelled = true;
      // A routine that stops itself is destroyed once it has suspended.
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
}

void World::stop_all_routines(Component& owner) {
  for (auto& e : routines_)
    if (e.owner == &owner && !e.cancelled) {
      e.cancelled = true;
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
}

void World::run_routines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.cancelled) continue;
    Component* owner = e.owner_handle.get();
    if (!owner || owner->destroying_ || owner->object_->destroying_ || !owner->object_->shown_in_hierarchy()) {
      e.cancelled = true;
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    const auto& p = e.handle.promise();
    if (e.suspended_frame >= time_.frame_ || time_.now_ + kTimeTolerance < p.wake_time) continue;
    resume(i);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.cancelled && !e.running; });
}

void World::invoke(Component& owner, std::string name, float delay, float interval, std::function<void()> fn) {
  if (!fn) return;
  invokes_.push_back(InvokeEntry{next_invoke_++, &owner, Handle<Component>(&owner), std::move(name),
                                 time_.now_ + std::max(0.0f, delay), interval, std::move(fn)});
}

void World::cancel_invokes(Component& owner) {
  for (auto& e : invokes_)
    if (e.owner == &owner) e.cancelled = true;
}

std::vector<std::string> World::pending_invokes(const Component& owner) const {
  std::vector<std::string> out;
  for (auto& e : invokes_)
    if (e.owner == &owner && !e.cancelled) out.push_back(e.name);
  return out;
}

void World::run_invokes() {
  const std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled) continue;
    if (!invokes_[i].owner_handle || invokes_[i].owner->destroying_) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (time_.now_ + kTimeTolerance < invokes_[i].due) continue;
    if (invokes_[i].interval < 0) invokes_[i].cancelled = true;
    else invokes_[i].due += std::max(invokes_[i].interval, time_.fixed_delta_);
    // Copy: the call may add delayed calls and move the list.
    auto fn = invokes_[i].fn;
    fn();
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::run_timed_destroys() {
  if (timed_destroys_.empty()) return;
  for (auto& [h, due] : timed_destroys_)
    if (h && time_.now_ + kTimeTolerance >= due) {
      destroy(h.get());
      h.reset();
    }
  std::erase_if(timed_destroys_, [](auto& e) { return !e.first; });
}

// --- destruction -----------------------------------------------------------------------------

void World::destroy_pending() {
  while (has_pending_destroy_) {
    has_pending_destroy_ = false;
    // What was marked since the last round, in creation order (objects, then each one's
    // components), as the hooks below have always run; what these hooks mark waits for the next.
    std::vector<GameObject*> dying;
    dying.swap(dying_objects_);
    std::sort(dying.begin(), dying.end(), [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    std::vector<Component*> dying_components;
    {
      std::vector<Component*> marked;
      marked.swap(dying_components_);
      // A component whose object goes too ends with its object.
      std::erase_if(marked, [](const Component* c) { return c->object_->destroying_; });
      std::sort(marked.begin(), marked.end(), [](const Component* a, const Component* b) {
        if (a->object_ != b->object_) return a->object_->serial_ < b->object_->serial_;
        return index_on_object(*a) < index_on_object(*b);
      });
      dying_components = std::move(marked);
    }
    // Routines of everything that goes end without running again.
    for (auto& e : routines_) {
      if (e.cancelled || !e.owner_handle) continue;
      if (e.owner->destroying_ || e.owner->object_->destroying_) {
        e.cancelled = true;
        if (!e.running && e.handle) {
          e.handle.destroy();
          e.handle = {};
        }
      }
    }
    // Hooks first, while everything that is going is still readable.
    auto end_component = [this](Component& c) {
      deactivate_component(c);
      if (c.created_) c.on_destroyed();
    };
    for (Component* c : dying_components) end_component(*c);
    for (GameObject* o : dying)
      for (std::size_t i = 0; i < o->components_.size(); ++i) end_component(*o->components_[i]);

    // Then remove them: the flat list first, while the pointers are still good. Each list is in
    // attachment (or creation) order, so only its part from the first one going is looked at:
    // what goes is mostly what came last, a shot's bullet and its splash.
    auto going = [](const Component* c) { return c && (c->destroying_ || c->object_->destroying_); };
    std::uint64_t first_attached = ~std::uint64_t{0};
    std::vector<std::size_t>& slots = dying_slots_;
    slots.clear();
    auto note = [&](const Component& c) {
      slots.push_back(static_cast<std::size_t>(c.type_slot()));
      first_attached = std::min(first_attached, c.attached_);
    };
    for (Component* c : dying_components) note(*c);
    for (GameObject* o : dying)
      for (auto& c : o->components_) note(*c);
    auto erase_from_first = [&](std::vector<Component*>& list) {
      auto from = std::lower_bound(list.begin(), list.end(), first_attached,
                                   [](const Component* c, std::uint64_t at) { return c->attached_ < at; });
      list.erase(std::remove_if(from, list.end(), going), list.end());
    };
    erase_from_first(physics_steppers_);
    erase_from_first(frame_steppers_);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    for (std::size_t slot : slots) erase_from_first(by_type_[slot]);
    for (Component* c : dying_components)
      std::erase_if(c->object_->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    for (GameObject* o : dying) {
      for (auto& s : systems_) s->object_removed(*this, *o);
      if (o->parent_ && !o->parent_->destroying_) {
        auto& siblings = o->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
      }
    }
    // Only this round's objects: one that a hook above marked goes in the next round, after its
    // own hooks and once it has left its parent.
    for (GameObject* o : dying) o->removing_ = true;
    std::erase_if(changed_objects_, [](const GameObject* o) { return o->removing_; });
    {
      // Objects are in creation order, and `dying` is sorted by it.
      const std::uint64_t first = dying.empty() ? ~std::uint64_t{0} : dying.front()->serial_;
      auto from = std::lower_bound(objects_.begin(), objects_.end(), first,
                                   [](const std::unique_ptr<GameObject>& o, std::uint64_t s) { return o->serial_ < s; });
      objects_.erase(std::remove_if(from, objects_.end(), [](const std::unique_ptr<GameObject>& o) { return o->removing_; }),
                     objects_.end());
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.cancelled && !e.running; });
  }
}

void World::take_changed_objects(std::vector<GameObject*>& out) {
  out.clear();
  out.swap(changed_objects_);
  for (GameObject* o : out) o->change_listed_ = false;
}

// --- settings --------------------------------------------------------------------------------

SettingsStore& World::settings() {
  if (!settings_) settings_ = std::make_shared<SettingsStore>();
  return *settings_;
}

void World::set_settings(std::shared_ptr<SettingsStore> store) { settings_ = std::move(store); }

}  // namespace platform
