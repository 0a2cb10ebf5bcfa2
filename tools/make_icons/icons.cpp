#include "tools/make_icons/icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "scenes/sample_scene_pickups.h"

namespace tools {

namespace {

using platform::Color;

// A shape is a signed distance in pixels: negative inside.
using Shape = std::function<float(float x, float y)>;

// Order in the list is depth: later layers are painted over earlier ones.
struct Layer {
  Shape shape;
  Color color;
};

// Each pixel is the mean of 4 x 4 samples, so edges are smooth; only +, *, min, max and sqrt
// are used, which give the same bits on every machine.
constexpr int kSamples = 4;

platform::Image Paint(const std::vector<Layer>& layers, int size = kIconSize) {
  platform::Image image(size, size);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples;
          const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples;
          float cr = 0, cg = 0, cb = 0, ca = 0;
          for (const Layer& l : layers) {
            if (l.shape(x, y) > 0) continue;
            const float k = 1 - l.color.a;
            cr = l.color.r * l.color.a + cr * k;
            cg = l.color.g * l.color.a + cg * k;
            cb = l.color.b * l.color.a + cb * k;
            ca = l.color.a + ca * k;
          }
          r += cr, g += cg, b += cb, a += ca;
        }
      const float n = kSamples * kSamples;
      a /= n;
      const Color c = a > 0 ? Color{r / n / a, g / n / a, b / n / a, a} : Color{0, 0, 0, 0};
      image.set_pixel(px, py, c);
    }
  return image;
}

Shape Circle(float cx, float cy, float radius) {
  return [=](float x, float y) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - radius; };
}

Shape RoundedSquare(float inset, float corner) {
  const float half = 0.5f * kIconSize - inset, c = 0.5f * kIconSize;
  return [=](float x, float y) {
    // Folds the four corners into one by symmetry and measures from the centre of the corner's
    // arc.
    const float qx = std::abs(x - c) - (half - corner), qy = std::abs(y - c) - (half - corner);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The root gives the distance beyond the inner square, and the min term the negative depth
    // within it; at most one of them is non-zero.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - corner;
  };
}

// A segment from (ax, ay) to (bx, by) that narrows from `from` to `to` round: a comet's tail.
Shape Tail(float ax, float ay, float bx, float by, float from, float to) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay, px = x - ax, py = y - ay;
    // The nearest place along the segment, 0 at the start and 1 at the end. The two ends must
    // differ, or this divides by zero.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - dx * t, ey = py - dy * t;
    // The radius changes evenly along the way: from 7 to 0.5 it is 3.75 at the middle.
    return std::sqrt(ex * ex + ey * ey) - (from + (to - from) * t);
  };
}

struct Point {
  float x, y;
};

// The distance to a closed polygon, negative inside (crossings counted along the edges).
Shape Polygon(std::vector<Point> p) {
  return [p](float x, float y) {
    float d = 1e30f;
    bool inside = false;
    // Starting j at the last point closes the outline, so the first point must not be repeated at
    // the end.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      const float ex = p[j].x - p[i].x, ey = p[j].y - p[i].y, wx = x - p[i].x, wy = y - p[i].y;
      const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      const float bx = wx - ex * t, by = wy - ey * t;
      // Squares are compared, and one root is taken at the end.
      d = std::min(d, bx * bx + by * by);
      // Each edge crossed to the right of the point flips the state, so an odd count means inside.
      // The first test also rules out level edges, for which ey would be 0.
      if ((p[i].y > y) != (p[j].y > y) && x < p[i].x + (y - p[i].y) * ex / ey) inside = !inside;
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
  };
}

// Lowering the distance moves the outline outwards by that many pixels, which is how the dark
// borders are made.
Shape Grown(Shape s, float by) {
  return [s, by](float x, float y) { return s(x, y) - by; };
}

Color Opaque(Color c) { return {c.r, c.g, c.b, 1}; }
// At t = 0 the colour is unchanged, at 1 it is the other one; the alpha always stays that of the
// first.
Color Mixed(Color c, Color with, float t) {
  return {c.r + (with.r - c.r) * t, c.g + (with.g - c.g) * t, c.b + (with.b - c.b) * t, c.a};
}

// The dark tile every pickup icon sits on, so that it reads over sky, floor and paint alike.
const Color kTile = Color::rgb8(30, 36, 60, 235);
const Color kTileRim = Color::rgb8(255, 255, 255, 200);
const Color kOutline = Color::rgb8(20, 22, 34);
constexpr float kTileInset = 2, kTileCorner = 12, kRim = 2.5f;

// The inset grows by the rim as the corner shrinks by it, so both arcs share a centre (2 + 12 =
// 4.5 + 9.5) and the rim keeps an even width.
std::vector<Layer> Tile() {
  return {{RoundedSquare(kTileInset, kTileCorner), kTileRim},
          {RoundedSquare(kTileInset + kRim, kTileCorner - kRim), kTile}};
}

// The scene's row of a kind, whose colour its icon is drawn in.
const PickupKind& SceneRow(ItemState kind) {
  static const std::shared_ptr<const PickupTable> pickups = scenes::SamplePickups(scenes::SampleSceneDefaults());
  return *pickups->Find(static_cast<int>(kind));
}

Icon SpeedUpIcon(const PickupKind& row) {
  const Color yellow = Opaque(row.color);
  const Shape bolt = Polygon({{37, 7}, {16, 35}, {29, 35}, {25, 57}, {48, 27}, {35, 27}, {42, 7}});
  std::vector<Layer> layers = Tile();
  layers.push_back({Grown(bolt, 2.5f), kOutline});
  layers.push_back({bolt, yellow});
  // A lighter stripe down the bolt's upper stroke, as on the box's lit face.
  layers.push_back({Polygon({{37.5f, 10}, {21, 32}, {25, 32}, {39.5f, 10}}), Mixed(yellow, Color::white(), 0.55f)});
  return {"speed_up", Paint(layers)};
}

Icon MultiShotIcon(const PickupKind& row) {
  const Color orange = Opaque(row.color);
  Color trail = Mixed(orange, Color::white(), 0.3f);
  trail.a = 0.6f;
  struct Shot {
    float x, y, tx, ty;  // the shot and the end of its tail
  };
  const Shot shots[] = {{17, 29, 24, 49}, {32, 21, 32, 45}, {47, 29, 40, 49}};
  std::vector<Layer> layers = Tile();
  for (const Shot& s : shots) layers.push_back({Tail(s.x, s.y, s.tx, s.ty, 7.0f, 0.5f), trail});
  for (const Shot& s : shots) {
    layers.push_back({Circle(s.x, s.y, 10.0f), kOutline});
    layers.push_back({Circle(s.x, s.y, 7.5f), orange});
    layers.push_back({Circle(s.x - 2.5f, s.y - 2.5f, 2.5f), Mixed(orange, Color::white(), 0.7f)});
  }
  return {"multi_shot", Paint(layers)};
}

// The resource name of a row's icon without the folder the game loads it from.
std::string IconName(const std::string& resource) {
  const std::string folder = "icons/";
  return resource.rfind(folder, 0) == 0 ? resource.substr(folder.size()) : resource;
}

}  // namespace

Icon make_speed_up_icon() { return SpeedUpIcon(SceneRow(ItemState::SpeedUp)); }

Icon make_multi_shot_icon() { return MultiShotIcon(SceneRow(ItemState::MultiShot)); }

std::vector<Icon> make_pickup_icons(const PickupTable& pickups) {
  std::vector<Icon> icons;
  for (const PickupKind& row : pickups.Rows()) {
    if (row.icon.empty()) continue;
    Icon icon;
    if (row.kind == ItemState::SpeedUp) icon = SpeedUpIcon(row);
    else if (row.kind == ItemState::MultiShot) icon = MultiShotIcon(row);
    else {
      std::vector<Layer> layers = Tile();
      layers.push_back({Circle(32, 32, 17), kOutline});
      layers.push_back({Circle(32, 32, 14.5f), Opaque(row.color)});
      icon.image = Paint(layers);
    }
    icon.name = IconName(row.icon);
    icons.push_back(std::move(icon));
  }
  return icons;
}

Icon make_empty_slot_icon() {
  const Shape outer = RoundedSquare(kTileInset, kTileCorner);
  const Shape inner = RoundedSquare(kTileInset + kRim, kTileCorner - kRim);
  // Inside the outer square and outside the inner one. The hole matters: a full white square below
  // would show through the translucent middle.
  const Shape rim = [outer, inner](float x, float y) { return std::max(outer(x, y), -inner(x, y)); };
  return {"slot_empty", Paint({{rim, Color::white()}, {inner, Color{1, 1, 1, 0.35f}}})};
}

Icon make_chip_icon() {
  // Plain white, so that multiplying by a tint gives exactly that tint; the 1 pixel margin keeps
  // the smooth edge within the image.
  return {"chip", Paint({{Circle(0.5f * kIconSize, 0.5f * kIconSize, 0.5f * kIconSize - 1), Color::white()}})};
}

Icon make_skull_icon() {
  const Color bone = Color::rgb8(246, 242, 228);
  const Shape cranium = Circle(32, 27, 21);
  const Shape jaw = Tail(23, 45, 41, 45, 9, 9);
  // The smaller distance joins both shapes into one, so the grown outline runs around the whole
  // head with no line between cranium and jaw.
  const Shape head = [cranium, jaw](float x, float y) { return std::min(cranium(x, y), jaw(x, y)); };
  std::vector<Layer> layers{{Grown(head, 3), kOutline}, {head, bone}};
  layers.push_back({Circle(23.5f, 29, 6.5f), kOutline});
  layers.push_back({Circle(40.5f, 29, 6.5f), kOutline});
  layers.push_back({Polygon({{32, 35}, {28.5f, 41}, {35.5f, 41}}), kOutline});
  for (float x : {26.0f, 32.0f, 38.0f}) layers.push_back({Tail(x, 47, x, 53, 1.2f, 1.2f), kOutline});
  return {"skull", Paint(layers)};
}

Icon make_coin_icon() {
  const Color gold = Color::rgb8(255, 200, 40);
  const Color rim = Color::rgb8(214, 146, 0);
  std::vector<Layer> layers{{Circle(32, 32, 30), kOutline}, {Circle(32, 32, 27.5f), rim}, {Circle(32, 32, 22), gold}};
  // A star struck into the face, darker like the rim, and a glint at the upper left.
  const Shape star = Polygon({{32, 20}, {35.2f, 28.6f}, {44.4f, 29}, {37.2f, 34.7f}, {39.6f, 43.5f}, {32, 38.5f},
                              {24.4f, 43.5f}, {26.8f, 34.7f}, {19.6f, 29}, {28.8f, 28.6f}});
  // The rim-coloured border goes under the star, leaving one darker pixel around it.
  layers.push_back({Grown(star, 1), rim});
  layers.push_back({star, Mixed(gold, Color::white(), 0.35f)});
  layers.push_back({Circle(21, 20, 3.5f), Mixed(gold, Color::white(), 0.75f)});
  return {"coin", Paint(layers)};
}

namespace {
// A shape drawn on the 64-pixel grid, painted `k` times as large.
Shape Scaled(Shape shape, float k) {
  return [shape, k](float x, float y) { return shape(x / k, y / k) * k; };
}

// A tile of the floor: a rounded square of half-side `half` about (cx, cy).
Shape FloorTile(float cx, float cy, float half, float corner) {
  return [=](float x, float y) {
    const float qx = std::abs(x - cx) - (half - corner), qy = std::abs(y - cy) - (half - corner);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - corner;
  };
}
}  // namespace

platform::Image make_app_icon(int size, bool maskable) {
  const auto& values = scenes::SampleSceneDefaults();
  const float k = static_cast<float>(size) / kIconSize;
  const Color night = Color::rgb8(16, 24, 38);
  std::vector<Layer> layers;
  // A maskable icon fills its square: the phone cuts its own shape out of it.
  const Shape back = maskable ? Shape([](float, float) { return -1.0f; }) : RoundedSquare(0, 14);
  layers.push_back({Scaled(back, k), night});
  // The floor: three by three tiles in the checker's two colours, the corner one falling away.
  constexpr float kHalf = 6, kStep = 14, kFirst = 18;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const Color c = Opaque((row + col) % 2 == 0 ? values.floor.tile_color : values.floor.tile_color_alt);
      const float cx = kFirst + kStep * static_cast<float>(col), cy = kFirst + kStep * static_cast<float>(row);
      if (row == 2 && col == 2) {
        layers.push_back({Scaled(FloorTile(cx + 2, cy + 4, kHalf - 1.5f, 2), k), Mixed(c, night, 0.55f)});
        continue;
      }
      layers.push_back({Scaled(FloorTile(cx, cy, kHalf, 2), k), c});
    }
  // The player's paint over the middle of it: a splat and its drops.
  const Color blue = Opaque(values.playerColor);
  layers.push_back({Scaled(Circle(30, 30, 8.5f), k), blue});
  layers.push_back({Scaled(Circle(40.5f, 25, 3), k), blue});
  layers.push_back({Scaled(Circle(23, 41, 2.5f), k), blue});
  layers.push_back({Scaled(Circle(21, 22, 1.8f), k), blue});
  layers.push_back({Scaled(Circle(27.5f, 27, 2.5f), k), Mixed(blue, Color::white(), 0.6f)});
  return Paint(layers, size);
}

std::vector<Icon> make_all_icons() {
  std::vector<Icon> icons = make_pickup_icons(*scenes::SamplePickups(scenes::SampleSceneDefaults()));
  icons.push_back(make_empty_slot_icon());
  icons.push_back(make_chip_icon());
  icons.push_back(make_skull_icon());
  icons.push_back(make_coin_icon());
  return icons;
}

}  // namespace tools
