/*
 * Checks an image's dimensions and buffer size, then hands it to stb_image_write as four-channel
 * pixels.
 */
#include "platform/render/png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb/stb_image_write.h>

namespace platform::render {

bool write_png(const Image& image, const std::string& path, std::string& error) {
  // The writer reads width * height * 4 bytes, so a shorter buffer would be overrun.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    error = "the image is empty";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace platform::render
