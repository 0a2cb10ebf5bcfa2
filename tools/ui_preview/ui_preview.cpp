// Lays out the widget gallery with the real font and draws its interface draw list to a PNG on
// the CPU, for looking at the interface without a GPU.
//
//   ui_preview out.png [width height]
#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/ui/ui_system.h"
#include "tools/ui_preview/widget_gallery.h"

using namespace platform;

namespace {
void blend(Image& img, int x, int y, Color c) {
  const Color d = img.pixel(x, y);
  const float a = c.a;
  img.set_pixel(x, y, {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), 1});
}

// Screen y is up and the image's rows go down; uv (0,0) is a texture's top left.
void draw(Image& img, const UiDrawList& list, const TextureBank& bank) {
  for (const UiQuad& q : list.quads) {
    const int x0 = std::max(0, static_cast<int>(q.min.x)), x1 = std::min(img.width, static_cast<int>(q.max.x + 0.5f));
    const int y0 = std::max(0, static_cast<int>(q.min.y)), y1 = std::min(img.height, static_cast<int>(q.max.y + 0.5f));
    const Image* tex = q.texture >= 0 ? &bank.image(q.texture) : nullptr;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Color c = q.color;
        if (tex && tex->width > 0) {
          const float fu = (x + 0.5f - q.min.x) / (q.max.x - q.min.x);
          const float fv = (q.max.y - (y + 0.5f)) / (q.max.y - q.min.y);
          const float u = q.uv_min.x + fu * (q.uv_max.x - q.uv_min.x);
          const float v = q.uv_min.y + fv * (q.uv_max.y - q.uv_min.y);
          const Color t = tex->pixel(static_cast<int>(u * tex->width), static_cast<int>(v * tex->height));
          c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
        }
        blend(img, x, img.height - 1 - y, c);
      }
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ui_preview out.png [width height]\n");
    return 2;
  }
  const int w = argc > 3 ? std::atoi(argv[2]) : 540;
  const int h = argc > 3 ? std::atoi(argv[3]) : 960;
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    std::fprintf(stderr, "ui_preview: bad size %dx%d\n", w, h);
    return 2;
  }
  World world;
  world.input().set_screen_size({static_cast<float>(w), static_cast<float>(h)});
  auto& ui = world.add_system<ui::UiSystem>(world);
  // A simple camera at the origin looking along +z.
  ui.set_world_to_screen([w, h](Vec3 p) -> std::optional<Vec3> {
    if (p.z <= 0.1f) return std::nullopt;
    const float f = static_cast<float>(h) * 0.9f;
    return Vec3{w * 0.5f + f * p.x / p.z, h * 0.5f + f * p.y / p.z, p.z};
  });
  tools::build_widget_gallery(world);
  world.frame(0.02f);

  Image img(w, h, Color::black());
  draw(img, ui.draw_list(), world.textures());
  if (!stbi_write_png(argv[1], w, h, 4, img.rgba.data(), w * 4)) {
    std::fprintf(stderr, "ui_preview: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("ui_preview: %zu quads, %dx%d -> %s\n", ui.draw_list().quads.size(), w, h, argv[1]);
  return 0;
}
