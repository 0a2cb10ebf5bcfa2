// Writing images as PNG files.
#pragma once

#include <string>

#include "platform/core/image.h"

namespace platform::render {

/// Writes an image as a PNG; false, with `error` set, when the file cannot be written.
bool write_png(const Image& image, const std::string& path, std::string& error);

}  // namespace platform::render
