// Object paths that find the same object again, and the object summaries that "find" returns.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace driver {

using Json = nlohmann::ordered_json;

/// The path of names from the scene root, with "name[k]" where k > 0 earlier siblings share the
/// name, so that World::find_path finds this object again.
std::string object_path(const platform::GameObject& object);

/// An object as "find" reports it: path, name, shown, layer, tag, pose, children and components.
Json describe_object(platform::World& world, const platform::GameObject& object);

/// The world's objects that "find" matches: by name, tag or component type, hidden and
/// surviving objects included, in creation order.
enum class FindBy { Name, Tag, Component };
std::vector<platform::GameObject*> find_objects(const platform::World& world, FindBy by, const std::string& key);

}  // namespace driver
