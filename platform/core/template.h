// Object templates: a named recipe that builds an object tree with its components and their
// designer-set values. Spawning a template runs the recipe and then the new objects' hooks.
#pragma once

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
};

using TemplateRef = std::shared_ptr<const Template>;

/// Makes a template from a name and a recipe.
inline TemplateRef make_template(std::string name, std::function<GameObject&(World&)> build) {
  return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

/// Templates by name, so that tools can set a template field by naming it.
class TemplateLibrary {
 public:
  void add(const TemplateRef& t) { if (t) by_name_[t->name] = t; }
  /// The template of this name, or null.
  TemplateRef find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, TemplateRef> by_name_;
};

}  // namespace platform
