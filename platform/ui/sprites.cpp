/*
 * Turns a resource name into a texture id by trying the bank, then the set of names that failed
 * before, then a PNG on disk. A success is stored in the bank and a failure in the set, so a
 * repeated lookup normally ends before the disk. Failed names share one placeholder image, built
 * on first use.
 */
#include "platform/ui/sprites.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/resources.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FAILURE_MESSAGES
#include <stb/stb_image.h>

namespace platform::ui {

std::string flag_resource(int index) { return fmt::format("img_netional_flag/{}", index); }

bool decode_png(const std::string& path, Image& out) {
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file has, which the size copied below
  // relies on.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  img.version = out.version + 1;
  out = std::move(img);
  return true;
}

int SpriteLibrary::placeholder() {
  if (placeholder_ >= 0) return placeholder_;
  placeholder_ = bank_.id("ui/placeholder");
  // A mid-grey square with a darker frame: plainly "no image" without drawing attention.
  Image img(16, 11, Color::rgb8(160, 160, 160));
  for (int x = 0; x < img.width; ++x) {
    img.set_pixel(x, 0, Color::rgb8(110, 110, 110));
    img.set_pixel(x, img.height - 1, Color::rgb8(110, 110, 110));
  }
  for (int y = 0; y < img.height; ++y) {
    img.set_pixel(0, y, Color::rgb8(110, 110, 110));
    img.set_pixel(img.width - 1, y, Color::rgb8(110, 110, 110));
  }
  img.version = bank_.image(placeholder_).version + 1;
  bank_.image(placeholder_) = std::move(img);
  return placeholder_;
}

Sprite SpriteLibrary::get(std::string_view name) {
  if (name.empty()) return {-1, false};
  // An id alone is not enough: an entry of width 0 holds no pixels and counts as not loaded.
  if (int id = bank_.find(name); id >= 0 && bank_.image(id).width > 0) return {id, false};
  if (missing_.count(name)) return {placeholder(), true};

  if (auto path = Resources::resolve(name, {".png"}, false)) {
    Image img;
    if (decode_png(path->string(), img)) {
      const int id = bank_.id(name);
      // Continues the bank entry's own count, replacing the version decode_png took from the empty
      // local image.
      img.version = bank_.image(id).version + 1;
      bank_.image(id) = std::move(img);
      return {id, false};
    }
    log_warning("ui: the image \"{}\" cannot be decoded; showing a placeholder", path->string());
  } else {
    log_warning("ui: no image named \"{}\"; showing a placeholder", name);
  }
  missing_.emplace(name);
  return {placeholder(), true};
}

}  // namespace platform::ui
