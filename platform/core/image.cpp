#include "platform/core/image.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
std::uint8_t to_byte(float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Image::Image(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = to_byte(fill.r);
    rgba[i + 1] = to_byte(fill.g);
    rgba[i + 2] = to_byte(fill.b);
    rgba[i + 3] = to_byte(fill.a);
  }
}

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return Color::rgb8(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

void Image::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  rgba[i] = to_byte(c.r);
  rgba[i + 1] = to_byte(c.g);
  rgba[i + 2] = to_byte(c.b);
  rgba[i + 3] = to_byte(c.a);
}

int TextureBank::id(std::string_view name) {
  if (int f = find(name); f >= 0) return f;
  const int id = static_cast<int>(images_.size());
  images_.emplace_back();
  names_.emplace_back(name);
  by_name_.emplace(std::string(name), id);
  return id;
}

int TextureBank::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

}  // namespace platform
