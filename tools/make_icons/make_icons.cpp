// Writes the game's interface icons as PNG files into a folder (default: assets/icons).
//
//   make_icons [output-folder]
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/render/png.h"
#include "tools/make_icons/icons.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/icons";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const auto& icon : tools::make_all_icons()) {
    const auto path = dir / (icon.name + ".png");
    std::string error;
    if (!platform::render::write_png(icon.image, path.string(), error)) {
      std::fprintf(stderr, "make_icons: %s\n", error.c_str());
      return 1;
    }
    std::printf("make_icons: wrote %s (%dx%d)\n", path.string().c_str(), icon.image.width, icon.image.height);
  }
  return 0;
}
