// Sprites by resource name: decoded once into the texture bank, a placeholder when missing.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/core/image.h"

namespace platform::ui {

/// The number of country flags, loadable as "img_netional_flag/0" .. "img_netional_flag/245".
inline constexpr int kFlagCount = 246;
/// The resource name of flag `index` (no range check: a wrong index simply finds no image).
std::string flag_resource(int index);

/// What a sprite lookup found.
struct Sprite {
  int texture = -1;        // TextureBank id
  bool placeholder = false;  // the resource was missing or unreadable
};

/// Loads PNG sprites from the game's resources into a texture bank, under their resource name.
class SpriteLibrary {
 public:
  explicit SpriteLibrary(TextureBank& bank) : bank_(bank) {}

  /// The sprite named `name`: an image already in the bank (made by code), or the resource
  /// `name` (tried with ".png"), decoded once. A missing or unreadable one gives the neutral
  /// placeholder and logs one line per name.
  Sprite get(std::string_view name);
  /// The neutral grey placeholder's texture id.
  int placeholder();

 private:
  TextureBank& bank_;
  std::set<std::string, std::less<>> missing_;
  int placeholder_ = -1;
};

/// Decodes a PNG file into an RGBA image; false (and `out` untouched) when it cannot.
bool decode_png(const std::string& path, Image& out);

}  // namespace platform::ui
