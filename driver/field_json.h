// Components' fields as JSON, read and written by name through their describe().
//
// Numbers, booleans and strings as themselves; Vec2 {"x","y"}, Vec3 {"x","y","z"}, Quat
// {"x","y","z","w"}, Color {"r","g","b","a"} (arrays of 2, 3, 4 or 3-4 numbers are taken on write
// too); a layer mask as the list of its layer names (an integer of bits or layer indexes on write);
// a template as its name; a reference as the path of the object it points into; lists as arrays.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/object_paths.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace driver {

/// Every field of a component, in the order it lists them.
Json read_fields(platform::Component& component);

/// One field, or nothing when the component has no field of that name.
std::optional<Json> read_field(platform::Component& component, std::string_view name);

/// The outcome of a write: whether the field exists, and an error message when the value was refused.
struct WriteResult {
  bool found = false;
  std::string error;  // empty when the field was set
};

/// Sets one field from JSON; a refused value leaves the field as it was.
WriteResult write_field(platform::Component& component, std::string_view name, const Json& value);

/// The names of the fields and of the public methods that a component lists.
std::vector<std::string> field_names(platform::Component& component);
std::vector<std::string> method_names(platform::Component& component);

/// Turns a JSON argument into a method argument; nothing for a type that methods cannot take.
std::optional<platform::MethodArg> method_arg(const Json& value);

}  // namespace driver
