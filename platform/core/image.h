// CPU-side images and the bank of textures that the interface and the renderer share.
//
// Whoever makes pixels (text glyphs, flags, sprites, paint) puts them in the bank under a name; the
// renderer uploads an image again whenever its version changes. Headless runs keep the pixels only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

/// An RGBA8 image, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  /// Bumped by whoever changes the pixels.
  std::uint64_t version = 0;

  Image() = default;
  Image(int w, int h, Color fill = Color{0, 0, 0, 0});
  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);
};

/// Textures by id and name.
class TextureBank {
 public:
  /// The id of the image named `name`, adding an empty one if it is new.
  int id(std::string_view name);
  /// The id of a named image, or -1.
  int find(std::string_view name) const;
  Image& image(int id) { return images_.at(static_cast<std::size_t>(id)); }
  const Image& image(int id) const { return images_.at(static_cast<std::size_t>(id)); }
  std::size_t size() const { return images_.size(); }
  const std::string& name(int id) const { return names_.at(static_cast<std::size_t>(id)); }

 private:
  std::vector<Image> images_;
  std::vector<std::string> names_;
  std::map<std::string, int, std::less<>> by_name_;
};

}  // namespace platform
