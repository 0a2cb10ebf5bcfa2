// Writes the game's interface icons as PNG files into a folder (default: assets/icons).
//
//   make_icons [output-folder]
//   make_icons --app-icons [output-folder]   # the browser's home-screen icons (default: web/icons)
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/render/png.h"
#include "tools/make_icons/icons.h"

namespace {
// The home-screen icons of the browser's game, as its web manifest names them.
int write_app_icons(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const struct {
    const char* name;
    int size;
    bool maskable;
  } icons[] = {{"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}};
  for (const auto& icon : icons) {
    const auto path = dir / icon.name;
    std::string error;
    if (!platform::render::write_png(tools::make_app_icon(icon.size, icon.maskable), path.string(), error)) {
      std::fprintf(stderr, "make_icons: %s\n", error.c_str());
      return 1;
    }
    std::printf("make_icons: wrote %s (%dx%d)\n", path.string().c_str(), icon.size, icon.size);
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--app-icons") return write_app_icons(argc > 2 ? argv[2] : "web/icons");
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
