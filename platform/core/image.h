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
  /// The id of a new empty image named `prefix` and a number that no image of the bank has had.
  int add_unique(std::string_view prefix);
  /// The id of a named image, or -1.
  int find(std::string_view name) const;
  /// Frees the image and its name; a later new name reuses the slot, its version counting on so
  /// that a renderer holding the old pixels uploads the new ones. An unknown id does nothing.
  void release(int id);
  Image& image(int id) { return images_.at(static_cast<std::size_t>(id)); }
  const Image& image(int id) const { return images_.at(static_cast<std::size_t>(id)); }
  std::size_t size() const { return images_.size(); }
  const std::string& name(int id) const { return names_.at(static_cast<std::size_t>(id)); }

 private:
  std::vector<Image> images_;
  std::vector<std::string> names_;
  std::map<std::string, int, std::less<>> by_name_;
  std::uint64_t unique_ = 0;  // the next number add_unique tries
  std::vector<int> free_;  // released slots, reused before the bank grows
};

}  // namespace platform
