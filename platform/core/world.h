// The world: every live scene object, the frame loop, scenes, templates, time and random draws.
//
// One frame, in this order:
//   1. first-frame steps that are due
//   2. the physics steps that are due (each: components' physics steps, the simulation, contacts)
//   3. input events
//   4. first-frame steps of anything spawned since, then the frame steps, then the systems' frame work
//   5. the timed routines and delayed calls that are due
//   6. end-of-frame destruction, then a scene load that was asked for during the frame
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/contact.h"
#include "platform/core/events.h"
#include "platform/core/image.h"
#include "platform/core/input.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/system.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

namespace platform {

class SettingsStore;

/// A scene is a named recipe that builds its objects.
using SceneBuilder = std::function<void(World&)>;

class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // --- objects -------------------------------------------------------------------------------

  /// Creates an empty object. Inside a scene load or spawn its hooks wait for the whole build.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  /// Builds a copy of a template's tree at a pose (and under a parent), then runs its hooks.
  /// Returns null, with a log line, for an empty template or one made for an earlier scene load.
  GameObject* spawn(const TemplateRef& tpl, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  GameObject* spawn(const TemplateRef& tpl) { return spawn(tpl, {}, {}, nullptr); }
  /// Marks an object and its children for removal at the end of the frame.
  void destroy(GameObject* object);
  /// Marks an object for removal once `delay` seconds of game time have passed.
  void destroy(GameObject* object, float delay);
  /// Marks one component for removal at the end of the frame.
  void destroy(Component* component);
  /// Hands a contact to every active component of `target` (called by the physics service).
  void send_contact(GameObject& target, const Contact& contact);

  /// The first shown object of this name in creation order (hidden ones too when asked).
  GameObject* find(std::string_view name, bool include_hidden = false) const;
  /// Every shown object with this tag, in creation order.
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  /// The object at a path of names from a root, such as "Canvas/Rank/Rows"; "Rows[2]" picks the
  /// third child of that name. Hidden objects are found too.
  GameObject* find_path(std::string_view path) const;
  /// The first T (or derived) on a shown object that is not being destroyed, by the objects'
  /// creation order; on that object, the first T of its components.
  template <class T>
  T* find_component() const {
    GameObject* first = nullptr;
    for_each_component<T>([&](T& t) {
      GameObject& o = t.object();
      if (t.destroying_ || o.destroying_ || (first && first->serial_ < o.serial_) || !o.shown_in_hierarchy()) return;
      first = &o;
    });
    return first ? first->get<T>() : nullptr;
  }
  /// Calls `f` with every attached component of type T (or derived), from the world's per-type
  /// lists: each type's components in the order they were attached, disabled ones and those being
  /// destroyed this frame included (check `active()`). A walk may spawn, attach and destroy: what
  /// is attached during it is visited too, and what is destroyed stays listed and readable until
  /// the end of the frame.
  template <class T, class F>
  void for_each_component(F&& f) const {
    const std::vector<std::size_t>& slots = slots_of<T>();
    // Index loops on the live lists: a call may attach components (of new types too) and move them.
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const std::size_t s = slots[k];
      for (std::size_t i = 0; i < by_type_[s].size(); ++i) f(*GameObject::component_as<T>(*by_type_[s][i]));
    }
  }
  /// How many components of type T (or derived) are attached, those being destroyed included.
  template <class T>
  std::size_t component_count() const {
    std::size_t n = 0;
    for (std::size_t s : slots_of<T>()) n += by_type_[s].size();
    return n;
  }
  /// Every live object (including those being destroyed this frame), in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> roots() const;

  // --- scenes --------------------------------------------------------------------------------

  void register_scene(std::string name, SceneBuilder builder);
  bool has_scene(std::string_view name) const;
  /// The names of the registered scenes, in alphabetical order (for a message naming them).
  std::vector<std::string> scene_names() const;
  /// Loads a scene: outside a frame at once, inside one at the end of the frame. False, with a
  /// log line, for an unknown scene.
  bool load_scene(std::string_view name);
  const std::string& scene_name() const { return scene_name_; }
  /// Counts scene loads; a load's builders see the new value. Templates made for one load
  /// (make_scene_template) are refused by spawn after the next.
  std::uint64_t scene_load_serial() const { return scene_load_serial_; }
  /// Called after every scene load, with the scene's name.
  void on_scene_loaded(std::function<void(const std::string&)> listener) { scene_listeners_.push_back(std::move(listener)); }

  // --- the frame -----------------------------------------------------------------------------

  /// Runs one frame of `dt` seconds (capped, then scaled by the time scale).
  void frame(float dt);
  bool in_frame() const { return in_frame_; }
  /// Runs a tool's action between frames the way the input phase runs a tap: a scene load asked
  /// for inside it waits until the action has returned, so the objects on its call stack live on.
  void run_between_frames(const std::function<void()>& action);
  /// Tells every system that memory is short (see System::low_memory).
  void low_memory();
  /// Asks the app to end (the menu's quit): the window loop closes after the frame; tools read it.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  /// Whether anyone draws or reads this world's frames (a window, a driver, a test): true unless a
  /// run that only plays battles headless says otherwise. Steps whose only outcome is what a
  /// watcher sees (which way a panel faces, where an arrow stands) are skipped while false; the
  /// next frame after it turns true works them out again, each as that frame would have.
  bool watched() const { return watched_; }
  void set_watched(bool watched) { watched_ = watched; }

  // --- services ------------------------------------------------------------------------------

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  LayerNames& layers() { return layers_; }
  TemplateLibrary& templates() { return templates_; }
  /// Sounds, haptics, ad calls and scene loads, as tools read them back.
  EventRecord& events() { return events_; }
  /// Images shared by the interface and the renderer.
  TextureBank& textures() { return textures_; }
  /// The settings store; an in-memory one until the app sets a stored one.
  SettingsStore& settings();
  void set_settings(std::shared_ptr<SettingsStore> store);
  /// The device's language name ("English", "Korean", ...).
  const std::string& language() const { return language_; }
  void set_language(std::string language) { language_ = std::move(language); }

  /// The slot of one class-wide registration in this world (used by Instance).
  Handle<Component>& instance_slot(const void* key) { return instances_[key]; }
  const Handle<Component>* find_instance_slot(const void* key) const {
    auto it = instances_.find(key);
    return it == instances_.end() ? nullptr : &it->second;
  }

  /// Adds a system; systems run in the order they were added.
  template <class T, class... Args>
  T& add_system(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    systems_.push_back(std::move(owned));
    return ref;
  }
  /// Objects that watch for changes (GameObject::watch_changes) and whose pose, a parent's pose or
  /// layer changed since the last call, or whose pose was put off, each once, in the order they
  /// changed; taking them empties the list. Removed objects leave it before they are freed.
  void take_changed_objects(std::vector<GameObject*>& out);
  /// Counts every move of any object (a pose set, put off or reparented) and every component
  /// attached, so that an index over where things are knows when it may have gone stale.
  std::uint64_t moves() const { return moves_; }

  /// The system of type T, or null.
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // --- routines and delayed calls (used through Component) -----------------------------------

  RoutineId start_routine(Component& owner, Routine routine);
  void stop_routine(Component& owner, RoutineId id);
  void stop_all_routines(Component& owner);
  std::size_t routine_count() const { return routines_.size(); }
  void invoke(Component& owner, std::string name, float delay, float interval, std::function<void()> fn);
  void cancel_invokes(Component& owner);
  /// Pending delayed calls of a component, by name (for tools).
  std::vector<std::string> pending_invokes(const Component& owner) const;

 private:
  friend class GameObject;
  friend class Component;

  struct RoutineEntry {
    RoutineId id;
    Component* owner;
    Handle<Component> owner_handle;
    std::coroutine_handle<Routine::promise_type> handle;
    std::uint64_t suspended_frame;
    bool running = false;
    bool cancelled = false;
  };
  struct InvokeEntry {
    std::uint64_t id;
    Component* owner;
    Handle<Component> owner_handle;
    std::string name;
    double due;
    float interval;  // below zero: once
    std::function<void()> fn;
    bool cancelled = false;
  };

  // Which component types' lists hold T's: the slots known to match so far, and which slots
  // have been told apart, refreshed when some type's list fills again after being empty.
  struct TypeMatch {
    std::vector<std::size_t> slots;
    std::vector<bool> decided;
    std::uint64_t refreshed = ~0ull;
  };
  template <class T>
  const std::vector<std::size_t>& slots_of() const {
    const auto key = static_cast<std::size_t>(detail::type_slot<T>());
    if (key >= matches_.size()) matches_.resize(key + 1);
    if (!matches_[key]) matches_[key] = std::make_unique<TypeMatch>();
    // Held by pointer: a walk that looks another type up may grow matches_ under it.
    TypeMatch& m = *matches_[key];
    if (m.refreshed == lists_filled_) return m.slots;
    m.refreshed = lists_filled_;
    m.decided.resize(by_type_.size(), false);
    for (std::size_t s = 0; s < by_type_.size(); ++s) {
      // A type is told apart by one of its components; an empty list waits until it fills.
      // Matches are only ever appended, so a walk under way sees the new ones at its end.
      if (m.decided[s] || by_type_[s].empty()) continue;
      m.decided[s] = true;
      if (GameObject::component_as<T>(*by_type_[s].front())) m.slots.push_back(s);
    }
    return m.slots;
  }

  void run_first_frames();
  void run_physics_steps(float scaled_dt);
  void run_frame_steps();
  void run_routines();
  void run_invokes();
  void run_timed_destroys();
  void destroy_pending();
  void perform_scene_load(const std::string& name);

  void attach_component(GameObject& object, Component& component);
  void awaken(GameObject& root);
  void activate_tree(GameObject& object, bool was_shown);
  void deactivate_tree(GameObject& object);
  void activate_component(Component& c);
  void deactivate_component(Component& c);
  void queue_first_frame(Component& c);
  void remove_object_now(GameObject& object);
  void resume(std::size_t index);

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Every attached component that may have physics or frame steps, in attachment order; one whose
  // default step tells it has none is dropped after the walk it told it in.
  std::vector<Component*> physics_steppers_, frame_steppers_;
  std::vector<std::vector<Component*>> by_type_;  // the same, by each one's own type slot
  std::uint64_t lists_filled_ = 0;                // counts lists of by_type_ going from empty to not
  mutable std::vector<std::unique_ptr<TypeMatch>> matches_;  // by the looked-up type's slot
  std::vector<GameObject*> dying_objects_;        // marked for removal since the last round
  std::uint64_t moves_ = 0;                       // see moves()
  std::vector<GameObject*> changed_objects_;      // watched objects changed since they were taken
  std::vector<Component*> dying_components_;      // marked on their own, their object staying
  std::vector<std::size_t> dying_slots_;          // scratch of destroy_pending: the types going
  std::vector<Handle<Component>> first_frame_queue_;
  std::vector<RoutineEntry> routines_;
  std::vector<InvokeEntry> invokes_;
  std::vector<std::pair<Handle<GameObject>, double>> timed_destroys_;
  std::vector<std::unique_ptr<System>> systems_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::unordered_map<const void*, Handle<Component>> instances_;  // class-wide registrations
  std::vector<std::function<void(const std::string&)>> scene_listeners_;
  std::string scene_name_;
  std::string pending_scene_;
  std::string language_ = "English";
  bool quit_requested_ = false;
  bool watched_ = true;
  std::shared_ptr<SettingsStore> settings_;
  Time time_;
  Random random_;
  Input input_;
  LayerNames layers_;
  TemplateLibrary templates_;
  EventRecord events_;
  TextureBank textures_;
  std::uint64_t next_serial_ = 1;
  std::uint64_t next_attached_ = 1;  // see Component::attached_
  std::uint64_t scene_load_serial_ = 0;
  RoutineId next_routine_ = 1;
  std::uint64_t next_invoke_ = 1;
  int building_ = 0;
  bool in_frame_ = false;
  bool has_pending_destroy_ = false;
};

}  // namespace platform
