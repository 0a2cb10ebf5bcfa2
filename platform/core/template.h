// Object templates: a named recipe that builds an object tree with its components and their
// designer-set values. Spawning a template runs the recipe and then the new objects' hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class GameObject;
class World;

/// A template of a whole object tree.
struct Template {
  std::string name;
  /// Builds the tree's root (and everything under it) in `world` and returns it.
  std::function<GameObject&(World& world)> build;
  /// The scene load whose objects the recipe may point into (World::scene_load_serial); 0 for a
  /// recipe that points into no scene and may be spawned at any time.
  std::uint64_t scene_load = 0;
};

using TemplateRef = std::shared_ptr<const Template>;

/// Makes a template from a name and a recipe.
inline TemplateRef make_template(std::string name, std::function<GameObject&(World&)> build) {
  return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

/// Makes a template whose recipe belongs to one scene load: spawning it after another scene has
/// loaded is refused, so a recipe can never build from objects of a scene that is gone.
inline TemplateRef make_scene_template(std::uint64_t scene_load, std::string name,
                                       std::function<GameObject&(World&)> build) {
  return std::make_shared<const Template>(Template{std::move(name), std::move(build), scene_load});
}

/// Templates by name, so that tools can set a template field by naming it. Templates added while
/// a scene is being built belong to that scene and leave the library at the next load; those
/// added outside a scene build (by the app or a tool) stay.
class TemplateLibrary {
 public:
  void add(const TemplateRef& t) {
    if (t) by_name_[t->name] = Entry{t, scope_};
  }
  /// The template of this name, or null.
  TemplateRef find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second.ref;
  }
  /// Called by the world around a scene build: later adds belong to scene load `scope` (0: none).
  void set_scope(std::uint64_t scope) { scope_ = scope; }
  /// Forgets every template that belongs to a scene load.
  void drop_scene_templates() { std::erase_if(by_name_, [](const auto& e) { return e.second.scope != 0; }); }

 private:
  struct Entry {
    TemplateRef ref;
    std::uint64_t scope = 0;
  };
  std::map<std::string, Entry> by_name_;
  std::uint64_t scope_ = 0;
};

}  // namespace platform
