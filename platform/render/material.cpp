/*
 * Keeps colours in a short list searched by name; set_color raises the version on each call, even
 * for an equal colour, so a repeated set still looks like a change.
 */
#include "platform/render/material.h"

namespace platform::render {

void Material::set_color(std::string_view name, Color c) {
  ++version_;
  for (auto& [n, value] : colors_)
    if (n == name) {
      value = c;
      return;
    }
  colors_.emplace_back(std::string(name), c);
}

Color Material::color(std::string_view name) const {
  for (const auto& [n, value] : colors_)
    if (n == name) return value;
  return Color::white();
}

bool Material::has_color(std::string_view name) const {
  for (const auto& [n, value] : colors_)
    if (n == name) return true;
  return false;
}

}  // namespace platform::render
