#include "driver/object_paths.h"

#include <string_view>

#include "platform/core/world.h"

namespace driver {

namespace {
// The siblings that World::find_path picks among: the roots for a root, else the parent's children.
std::string segment(const platform::GameObject& object) {
  const platform::GameObject* parent = object.parent();
  std::size_t earlier = 0;
  // Returns false on reaching the object itself, which ends the walk so that later siblings are
  // not counted. Of three siblings named "Coin", the paths end in "Coin", "Coin[1]" and "Coin[2]".
  auto count = [&](const platform::GameObject* sibling) {
    if (sibling == &object) return false;
    if (sibling->name() == object.name()) ++earlier;
    return true;
  };
  if (parent) {
    for (const platform::GameObject* c : parent->children())
      if (!count(c)) break;
  } else {
    for (const auto& o : object.world().objects())
      if (!o->parent() && !count(o.get())) break;
  }
  if (earlier == 0) return object.name();
  return object.name() + "[" + std::to_string(earlier) + "]";
}

Json vec3(platform::Vec3 v) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
}  // namespace

std::string object_path(const platform::GameObject& object) {
  std::string p = segment(object);
  // Ancestors are numbered too, as in "Room[1]/Coin".
  for (const platform::GameObject* o = object.parent(); o; o = o->parent()) p = segment(*o) + "/" + p;
  return p;
}

Json describe_object(platform::World& world, const platform::GameObject& object) {
  Json children = Json::array();
  for (const platform::GameObject* c : object.children()) children.push_back(object_path(*c));
  Json components = Json::array();
  for (const auto& c : object.components()) components.push_back(std::string(c->type_name()));
  // An unnamed layer is reported by its index as text, so "layer" is a string either way.
  const std::string& layer_name = world.layers().name(object.layer());
  return Json{
      {"path", object_path(object)},
      {"name", object.name()},
      {"shown", object.shown_in_hierarchy()},
      {"layer", layer_name.empty() ? std::to_string(object.layer()) : layer_name},
      {"tag", object.tag()},
      {"position", vec3(object.transform().position())},
      {"rotation", vec3(object.transform().euler_angles())},
      {"scale", vec3(object.transform().local_scale())},
      {"children", std::move(children)},
      {"components", std::move(components)},
      {"persistent", object.persistent()},
      {"destroying", object.destroying()},
  };
}

// The pointers are borrowed from the world, which keeps ownership; no match gives an empty list.
std::vector<platform::GameObject*> find_objects(const platform::World& world, FindBy by, const std::string& key) {
  std::vector<platform::GameObject*> out;
  for (const auto& o : world.objects()) {
    bool match = false;
    switch (by) {
      case FindBy::Name: match = o->name() == key; break;
      case FindBy::Tag: match = o->tag() == key; break;
      case FindBy::Component: match = o->get_by_type_name(key) != nullptr; break;
    }
    if (match) out.push_back(o.get());
  }
  return out;
}

}  // namespace driver
