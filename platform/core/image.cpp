#include "platform/core/image.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Clamps first, then rounds: 0.5 becomes 127.5 and so 128.
std::uint8_t to_byte(float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Image::Image(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
  const std::uint8_t texel[4] = {to_byte(fill.r), to_byte(fill.g), to_byte(fill.b), to_byte(fill.a)};
  rgba.resize(static_cast<std::size_t>(width) * height * 4);  // zeroes: a clear image needs no more
  if (texel[0] | texel[1] | texel[2] | texel[3])
    for (std::size_t i = 0; i < rgba.size(); i += 4) std::copy(texel, texel + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i));
}

Color Image::pixel(int x, int y) const {
  // Reading outside the image gives transparent black, and set_pixel ignores writes there.
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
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
  if (!free_.empty()) {
    const int id = free_.back();
    free_.pop_back();
    names_[static_cast<std::size_t>(id)] = std::string(name);
    by_name_.emplace(std::string(name), id);
    return id;
  }
  const int id = static_cast<int>(images_.size());
  images_.emplace_back();
  names_.emplace_back(name);
  by_name_.emplace(std::string(name), id);
  return id;
}

int TextureBank::add_unique(std::string_view prefix) {
  std::string name;
  // The counter is shared by all prefixes and moves past names already taken.
  do name = std::string(prefix) + std::to_string(unique_++);
  while (find(name) >= 0);
  return id(name);
}

void TextureBank::release(int id) {
  // An empty name marks a released slot, so a second release cannot put the id in free_ twice.
  if (id < 0 || static_cast<std::size_t>(id) >= images_.size() || names_[static_cast<std::size_t>(id)].empty()) return;
  Image& img = images_[static_cast<std::size_t>(id)];
  // The version carries on from the old image, so the slot never returns to a number it had before
  // its release.
  const std::uint64_t v = img.version + 1;
  img = Image();
  img.version = v;
  // The name is the map's key, so the entry goes before the name is cleared.
  by_name_.erase(names_[static_cast<std::size_t>(id)]);
  names_[static_cast<std::size_t>(id)].clear();
  free_.push_back(id);
}

int TextureBank::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

}  // namespace platform
