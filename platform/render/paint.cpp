#include "platform/render/paint.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/contact.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

namespace platform::render {

namespace {

// What a tool may set a decal's scale and size to.
constexpr double kMinDecalScale = 1e-3, kMaxDecalScale = 1e3;

// Where each texel of a paint image sits on its mesh, in the mesh's own space, for every mesh
// kind and size in use. Texels that cover no surface are left out. The texels are also sorted into
// a coarse grid of cells over the mesh's bounds, so that a stamp looks only at the cells its reach
// overlaps rather than at the whole image.
struct TexelMap {
  static constexpr int kCells = 8;  // along each axis
  Vec3 lo, cell_size;
  std::vector<std::uint32_t> cell_start;  // kCells^3 + 1 offsets into `texels`
  std::vector<std::uint32_t> texels;      // texel indices, cell by cell
  std::vector<float> xs, ys, zs;          // their mesh points, in the same order, read straight through
  // The same texels as runs of neighbours in the image (first texel, count), cell by cell, so that
  // a cell wholly inside a splat is filled span by span.
  std::vector<std::uint32_t> run_start;  // kCells^3 + 1 offsets into `runs`
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;

  int cell_of(float v, int axis) const {
    const float lo_a = axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z;
    const float size = axis == 0 ? cell_size.x : axis == 1 ? cell_size.y : cell_size.z;
    const float f = std::floor((v - lo_a) / size);
    if (!(f >= 0)) return 0;  // NaN as well, which a clamp would let through
    return static_cast<int>(std::min(f, static_cast<float>(kCells - 1)));
  }
  int cell_index(int x, int y, int z) const { return (z * kCells + y) * kCells + x; }
};

const TexelMap& texel_map(MeshKind kind, int w, int h) {
  // Shared by every world of the process, also by worlds on other threads: a map's entries stay
  // where they are and never change once made, so only the lookup and the making need the lock.
  static std::mutex lock;
  static std::map<std::tuple<int, int, int>, TexelMap> cache;
  std::lock_guard<std::mutex> hold(lock);
  auto [it, fresh] = cache.try_emplace({static_cast<int>(kind), w, h});
  if (fresh) {
    TexelMap& m = it->second;
    // Where every texel sits, while the map is made; only the covering ones are kept, cell by cell.
    std::vector<Vec3> points(static_cast<std::size_t>(w) * h);
    std::vector<bool> valid(points.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto p = surface_point(kind, {(x + 0.5f) / w, (y + 0.5f) / h});
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        valid[i] = p.has_value();
        if (p) points[i] = *p;
      }
    Vec3 hi;
    mesh_bounds(kind, m.lo, hi);
    const Vec3 extent = hi - m.lo;
    // A flat mesh (the plane) still gets cells of some thickness.
    m.cell_size = Vec3{std::max(extent.x, 1e-3f), std::max(extent.y, 1e-3f), std::max(extent.z, 1e-3f)} /
                  static_cast<float>(TexelMap::kCells);
    constexpr int kTotal = TexelMap::kCells * TexelMap::kCells * TexelMap::kCells;
    std::vector<int> cell_of_texel(points.size(), -1);
    m.cell_start.assign(kTotal + 1, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!valid[i]) continue;
      const Vec3 p = points[i];
      const int c = m.cell_index(m.cell_of(p.x, 0), m.cell_of(p.y, 1), m.cell_of(p.z, 2));
      cell_of_texel[i] = c;
      ++m.cell_start[static_cast<std::size_t>(c) + 1];
    }
    for (int c = 0; c < kTotal; ++c) m.cell_start[static_cast<std::size_t>(c) + 1] += m.cell_start[static_cast<std::size_t>(c)];
    m.texels.resize(m.cell_start.back());
    std::vector<std::uint32_t> fill(m.cell_start.begin(), m.cell_start.end() - 1);
    for (std::size_t i = 0; i < points.size(); ++i)
      if (cell_of_texel[i] >= 0) m.texels[fill[static_cast<std::size_t>(cell_of_texel[i])]++] = static_cast<std::uint32_t>(i);
    m.xs.reserve(m.texels.size());
    m.ys.reserve(m.texels.size());
    m.zs.reserve(m.texels.size());
    for (std::uint32_t i : m.texels) {
      m.xs.push_back(points[i].x);
      m.ys.push_back(points[i].y);
      m.zs.push_back(points[i].z);
    }
    m.run_start.assign(kTotal + 1, 0);
    for (int c = 0; c < kTotal; ++c) {
      for (std::uint32_t k = m.cell_start[static_cast<std::size_t>(c)]; k < m.cell_start[static_cast<std::size_t>(c) + 1]; ++k) {
        const std::uint32_t i = m.texels[k];
        if (k > m.cell_start[static_cast<std::size_t>(c)] && m.runs.back().first + m.runs.back().second == i)
          ++m.runs.back().second;
        else
          m.runs.emplace_back(i, 1u);
      }
      m.run_start[static_cast<std::size_t>(c) + 1] = static_cast<std::uint32_t>(m.runs.size());
    }
  }
  return it->second;
}

Vec3 transform_point(const Mat4& m, Vec3 p) {
  return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
          m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

// The ragged edge of a splat: a radius factor that varies around the splat, never below 0.72,
//   1 + 0.16 sin(3 angle + a) + 0.1 sin(5 angle + b)
// with the phases a and b taken from the shape's seed. Stamping asks it for every texel of the band
// the edge may fall in, so the sines of the multiple angles are worked out from the direction's
// cosine and sine by their polynomials rather than through the angle itself.
class SplatEdge {
 public:
  explicit SplatEdge(std::uint64_t seed) {
    const float a = static_cast<float>(seed % 628) / 100.0f;
    const float b = static_cast<float>((seed / 628) % 628) / 100.0f;
    cos_a_ = 0.16f * std::cos(a);
    sin_a_ = 0.16f * std::sin(a);
    cos_b_ = 0.1f * std::cos(b);
    sin_b_ = 0.1f * std::sin(b);
  }

  /// The radius factor in the direction (x, z) of the splat's own plane. Written without branches
  /// so that a loop over texels can work several at once.
  float operator()(float x, float z) const {
    const float r2 = x * x + z * z;
    // The angle of no direction is 0, as atan2 has it.
    const bool some = r2 > 0;
    const float inv = 1 / std::sqrt(some ? r2 : 1.0f);
    const float c = some ? x * inv : 1.0f, s = some ? z * inv : 0.0f;
    const float c2 = c * c, s2 = s * s;
    const float sin3 = s * (3 - 4 * s2), cos3 = c * (4 * c2 - 3);
    const float sin5 = s * ((16 * s2 - 20) * s2 + 5), cos5 = c * ((16 * c2 - 20) * c2 + 5);
    return 1.0f + (sin3 * cos_a_ + cos3 * sin_a_) + (sin5 * cos_b_ + cos5 * sin_b_);
  }

 private:
  float cos_a_, sin_a_, cos_b_, sin_b_;
};

constexpr float kInner = 0.72f * 0.72f, kOuter = 1.26f * 1.26f;  // the edge's range, squared

// Marks which of the texels `from` to `to` of a map a splat takes (1) and which it leaves (0), in
// `take`. Straight arithmetic on the points, so that the compiler works several texels at once;
// each texel still gets the same operations in the same order as it would on its own.
void splat_takes(const TexelMap& map, std::uint32_t from, std::uint32_t to, const Mat4& m, const SplatEdge& edge,
                 std::uint8_t* take) {
  const float* xs = map.xs.data() + from;
  const float* ys = map.ys.data() + from;
  const float* zs = map.zs.data() + from;
  const float m0 = m.m[0], m1 = m.m[1], m2 = m.m[2], m4 = m.m[4], m5 = m.m[5], m6 = m.m[6];
  const float m8 = m.m[8], m9 = m.m[9], m10 = m.m[10], m12 = m.m[12], m13 = m.m[13], m14 = m.m[14];
  const std::uint32_t n = to - from;
  for (std::uint32_t k = 0; k < n; ++k) {
    const float px = xs[k], py = ys[k], pz = zs[k];
    const float qx = m0 * px + m4 * py + m8 * pz + m12;
    const float qy = m1 * px + m5 * py + m9 * pz + m13;
    const float qz = m2 * px + m6 * py + m10 * pz + m14;
    const float d2 = qx * qx + qy * qy + qz * qz;
    const float e = edge(qx, qz);
    // Bitwise, not short-circuit: no branch in the loop.
    const bool beyond = d2 > kOuter, past_inner = d2 > kInner, past_edge = d2 > e * e;
    take[k] = static_cast<std::uint8_t>((!beyond) & ((!past_inner) | (!past_edge)));
  }
}

// A colour channel as the image stores it (as Image::set_pixel does).
std::uint8_t byte_of(float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

std::uint64_t shape_seed_for(Vec3 p) {
  const auto q = [](float f) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(f * 64))); };
  std::uint64_t h = q(p.x) * 0x9E3779B97F4A7C15ull;
  h ^= q(p.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
  h ^= q(p.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
  return h;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A splat's reach that stamping can work with: finite, and neither too small to invert nor wider
// than any arena.
constexpr float kMinRadius = 1e-6f, kMaxRadius = 1e4f;
bool sound_splat(Vec3 centre, Vec3 radii) {
  const auto in_range = [](float r) { return r >= kMinRadius && r <= kMaxRadius; };
  return finite(centre) && std::abs(centre.x) < 1e6f && std::abs(centre.y) < 1e6f && std::abs(centre.z) < 1e6f &&
         in_range(radii.x) && in_range(radii.y) && in_range(radii.z);
}

// Inverts a matrix made of a rotation, a scale and a translation (no shear).
Mat4 inverse_trs(const Mat4& m) {
  Mat4 r;
  float s2[3];
  for (int c = 0; c < 3; ++c) {
    s2[c] = m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2];
    if (s2[c] < 1e-12f) s2[c] = 1e-12f;
  }
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r.m[col * 4 + row] = m.m[row * 4 + col] / s2[row];
  for (int row = 0; row < 3; ++row)
    r.m[12 + row] = -(r.m[row] * m.m[12] + r.m[4 + row] * m.m[13] + r.m[8 + row] * m.m[14]);
  return r;
}

}  // namespace

MeshKind PaintSurface::mesh_kind() const {
  // Every decal asks every surface, so the renderer is looked up once and then held by a handle
  // (which reads as none once that renderer is gone).
  MeshRenderer* r = renderer_.get();
  if (!r && (r = object().get<MeshRenderer>())) renderer_ = Handle<MeshRenderer>(r);
  if (r) return r->mesh;
  return kind_;
}

void PaintSurface::on_shown() {
  if (auto* system = world().system<RenderSystem>()) system->add_surface(*this);
}

void PaintSurface::on_destroyed() {
  // The pixels and the slot go with the surface, so a run of battles does not grow the bank; the
  // splats it kept would have painted only what nobody can see now.
  world().textures().release(texture_);
  texture_ = -1;
  kept_.clear();
  kept_.shrink_to_fit();
}

int PaintSurface::reserve_texture() {
  if (texture_ < 0) texture_ = world().textures().add_unique("paint/");
  return texture_;
}

void PaintSurface::wanted_image(MeshKind& kind, int& w, int& h) const {
  kind = mesh_kind();
  paint_texture_size(kind, w, h);
  const int s = std::clamp(resolution_scale, 1, 16);
  w *= s;
  h *= s;
}

Image& PaintSurface::ready_image(MeshKind kind, int w, int h) {
  Image& img = world().textures().image(reserve_texture());
  if (img.width != w || img.height != h || kind != kind_) {
    const std::uint64_t v = img.version + 1;
    img = Image(w, h);
    img.version = v;
    kind_ = kind;
  }
  return img;
}

void PaintSurface::paint_kept() {
  if (kept_.empty()) return;
  // The image as it was when the splats were taken: a change of mesh or size since waits for them.
  Image& img = ready_image(kept_kind_, kept_w_, kept_h_);
  for (const KeptSplat& k : kept_) {
    Mat4 m;
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 3; ++row) m.m[col * 4 + row] = k.to_decal[col * 3 + row];
    paint_splat(img, m, k.rgba, k.seed);
  }
  kept_.clear();
}

int PaintSurface::texture() {
  paint_kept();
  MeshKind kind;
  int w = 0, h = 0;
  wanted_image(kind, w, h);
  ready_image(kind, w, h);
  return texture_;
}

namespace {

// The bounds test every splat passes first: whether its reach can meet the surface's bounds.
bool reaches(Vec3 centre, Vec3 radii, Vec3 lo, Vec3 hi) {
  const float r = std::max({radii.x, radii.y, radii.z}) * 1.3f;
  return !(centre.x + r < lo.x || centre.x - r > hi.x || centre.y + r < lo.y || centre.y - r > hi.y ||
           centre.z + r < lo.z || centre.z - r > hi.z);
}

// How many splats a surface keeps before it paints them: at most sixteen times its image's bytes,
// so that a surface nobody reads for a long time holds a bounded list (a combatant's body takes
// several hundred splats a minute at one bullet a volley and a few thousand at seven, a tile a
// few dozen, all under it).
std::size_t max_kept(int w, int h, std::size_t splat_bytes) {
  return std::max<std::size_t>(1, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 * 16 / splat_bytes);
}

}  // namespace

Mat4 PaintSurface::decal_map(Vec3 centre, Quat rotation, Vec3 radii) const {
  // One matrix takes a texel's mesh point straight into the decal's unit reach.
  Mat4 shifted = transform().local_to_world();
  shifted.m[12] -= centre.x;
  shifted.m[13] -= centre.y;
  shifted.m[14] -= centre.z;
  Mat4 to_decal = Mat4::trs({}, rotation.inverse(), Vec3::one()) * shifted;
  const float inv_r[3] = {1 / radii.x, 1 / radii.y, 1 / radii.z};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 3; ++row) to_decal.m[col * 4 + row] *= inv_r[row];
  return to_decal;
}

// The colour a splat leaves: itself, or below full strength a tint of it over the surface's own
// colour, so that heavy paint keeps the surface's hue.
Color PaintSurface::splat_color(Color color) const {
  if (paint_strength >= 1) return color;
  Color own = Color::white();
  if (base_color_) own = *base_color_;
  else if (const MeshRenderer* r = object().get<MeshRenderer>()) own = r->material().color("_Color");
  const float s = std::clamp(paint_strength, 0.0f, 1.0f);
  return {own.r + (color.r - own.r) * s, own.g + (color.g - own.g) * s, own.b + (color.b - own.b) * s, color.a};
}

int PaintSurface::stamp(Vec3 centre, Quat rotation, Vec3 radii, Color color, std::uint64_t shape_seed) {
  if (!sound_splat(centre, radii)) return 0;
  {  // skip surfaces the splat cannot reach
    Vec3 lo, hi;
    world_bounds(lo, hi);
    if (!reaches(centre, radii, lo, hi)) return 0;
  }
  const int id = texture();
  Image& img = world().textures().image(id);
  color = splat_color(color);
  const std::uint8_t rgba[4] = {byte_of(color.r), byte_of(color.g), byte_of(color.b), byte_of(color.a)};
  return paint_splat(img, decal_map(centre, rotation, radii), rgba, shape_seed);
}

bool PaintSurface::keep_stamp(Vec3 centre, Quat rotation, Vec3 radii, Color color, std::uint64_t shape_seed) {
  if (!sound_splat(centre, radii)) return false;
  {
    Vec3 lo, hi;
    world_bounds(lo, hi);
    if (!reaches(centre, radii, lo, hi)) return false;
  }
  // The image's slot is taken now, as a stamp takes it, so that every surface keeps its bank id.
  reserve_texture();
  MeshKind kind;
  int w = 0, h = 0;
  wanted_image(kind, w, h);
  if (!kept_.empty() && (kind != kept_kind_ || w != kept_w_ || h != kept_h_)) paint_kept();
  if (kept_.size() >= max_kept(w, h, sizeof(KeptSplat))) paint_kept();
  kept_kind_ = kind;
  kept_w_ = w;
  kept_h_ = h;
  const Mat4 m = decal_map(centre, rotation, radii);
  KeptSplat k{};
  color = splat_color(color);
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 3; ++row) k.to_decal[col * 3 + row] = m.m[col * 4 + row];
  k.rgba[0] = byte_of(color.r);
  k.rgba[1] = byte_of(color.g);
  k.rgba[2] = byte_of(color.b);
  k.rgba[3] = byte_of(color.a);
  k.seed = shape_seed;
  kept_.push_back(k);
  return true;
}

int PaintSurface::paint_splat(Image& img, const Mat4& to_decal, const std::uint8_t rgba[4], std::uint64_t shape_seed) {
  const TexelMap& map = texel_map(kind_, img.width, img.height);
  const float inner = std::sqrt(kInner);
  // The reach is a ball of radius sqrt(kOuter) in the decal's space; in the mesh's space it is an
  // ellipsoid whose bounds come from the rows of the inverse map.
  int cell_lo[3], cell_hi[3];
  const float reach = std::sqrt(kOuter) * 1.001f + 1e-5f;
  float cell_reach = 0;  // how far a point of a cell can be from the cell's centre, in the decal's space
  {
    const Vec3 x{to_decal.m[0], to_decal.m[1], to_decal.m[2]}, y{to_decal.m[4], to_decal.m[5], to_decal.m[6]},
        z{to_decal.m[8], to_decal.m[9], to_decal.m[10]}, b{to_decal.m[12], to_decal.m[13], to_decal.m[14]};
    const float det = dot(cross(x, y), z);
    if (std::abs(det) > 1e-20f) {
      // Rows of the inverse of the matrix whose columns are x, y, z.
      const Vec3 rows[3] = {cross(y, z) / det, cross(z, x) / det, cross(x, y) / det};
      for (int a = 0; a < 3; ++a) {
        const float centre_a = -dot(rows[a], b);
        const float half = reach * rows[a].length();
        cell_lo[a] = map.cell_of(centre_a - half, a);
        cell_hi[a] = map.cell_of(centre_a + half, a);
      }
    } else {  // a surface flattened along some axis has no inverse: look at every cell
      for (int a = 0; a < 3; ++a) {
        cell_lo[a] = 0;
        cell_hi[a] = TexelMap::kCells - 1;
      }
    }
    const Vec3 h = map.cell_size * 0.5f;
    const Vec3 e{std::abs(x.x) * h.x + std::abs(y.x) * h.y + std::abs(z.x) * h.z,
                 std::abs(x.y) * h.x + std::abs(y.y) * h.y + std::abs(z.y) * h.z,
                 std::abs(x.z) * h.x + std::abs(y.z) * h.y + std::abs(z.z) * h.z};
    cell_reach = e.length();
  }
  const SplatEdge edge_at(shape_seed);
  // Scratch for one cell's verdicts, kept between stamps (each thread its own).
  thread_local std::vector<std::uint8_t> take;
  int painted = 0;
  // Rows grow with the texel index, so the first and last rows come from the lowest and highest.
  std::uint32_t first_texel = ~0u, last_texel = 0;
  for (int cz = cell_lo[2]; cz <= cell_hi[2]; ++cz)
    for (int cy = cell_lo[1]; cy <= cell_hi[1]; ++cy)
      for (int cx = cell_lo[0]; cx <= cell_hi[0]; ++cx) {
        const auto c = static_cast<std::size_t>(map.cell_index(cx, cy, cz));
        if (map.cell_start[c] == map.cell_start[c + 1]) continue;
        bool whole = false;  // every texel of the cell lies inside the edge's inner bound
        {
          const Vec3 mid = map.lo + Vec3{(cx + 0.5f) * map.cell_size.x, (cy + 0.5f) * map.cell_size.y,
                                         (cz + 0.5f) * map.cell_size.z};
          const float d = transform_point(to_decal, mid).length();
          // The whole cell is beyond the reach: none of its texels can take paint.
          if (d > reach + cell_reach) continue;
          whole = d + cell_reach < inner * 0.999f;
        }
        auto paint = [&](std::uint32_t i) {
          std::copy(rgba, rgba + 4, img.rgba.begin() + static_cast<std::ptrdiff_t>(i) * 4);
          first_texel = std::min(first_texel, i);
          last_texel = std::max(last_texel, i);
          ++painted;
        };
        if (whole) {
          for (std::uint32_t k = map.run_start[c]; k < map.run_start[c + 1]; ++k) {
            const auto [at, n] = map.runs[k];
            auto out = img.rgba.begin() + static_cast<std::ptrdiff_t>(at) * 4;
            for (std::uint32_t j = 0; j < n; ++j, out += 4) std::copy(rgba, rgba + 4, out);
            first_texel = std::min(first_texel, at);
            last_texel = std::max(last_texel, at + n - 1);
            painted += static_cast<int>(n);
          }
          continue;
        }
        const std::uint32_t from = map.cell_start[c], to = map.cell_start[c + 1];
        take.resize(std::max<std::size_t>(take.size(), to - from));
        splat_takes(map, from, to, to_decal, edge_at, take.data());
        for (std::uint32_t k = from; k < to; ++k)
          if (take[k - from]) paint(map.texels[k]);
      }
  if (painted > 0) {
    const int first_row = static_cast<int>(first_texel / static_cast<std::uint32_t>(img.width));
    const int last_row = static_cast<int>(last_texel / static_cast<std::uint32_t>(img.width));
    if (changed_.empty() || changed_.to_version != img.version) changed_ = {img.version, img.version, first_row, last_row};
    changed_.first = std::min(changed_.first, first_row);
    changed_.last = std::max(changed_.last, last_row);
    changed_.to_version = ++img.version;
  }
  return painted;
}

std::optional<Color> PaintSurface::paint_at(Vec3 world_point) const {
  if (!finite(world_point)) return std::nullopt;  // no texel lies at a NaN
  // The kept splats are paint the surface already has, only not yet in its image.
  const_cast<PaintSurface*>(this)->paint_kept();
  if (texture_ < 0 || static_cast<std::size_t>(texture_) >= world().textures().size()) return std::nullopt;
  const Image& img = world().textures().image(texture_);
  if (img.width == 0 || img.height == 0) return std::nullopt;
  {  // the point must be on this surface, give or take a little
    Vec3 lo, hi;
    world_bounds(lo, hi);
    constexpr float kSlack = 0.05f;
    if (world_point.x < lo.x - kSlack || world_point.x > hi.x + kSlack || world_point.y < lo.y - kSlack ||
        world_point.y > hi.y + kSlack || world_point.z < lo.z - kSlack || world_point.z > hi.z + kSlack)
      return std::nullopt;
  }
  const Vec3 local = inverse_trs(transform().local_to_world()).transform_point(world_point);
  const auto uv = surface_uv(kind_, local);
  if (!uv) return std::nullopt;
  const int x = std::clamp(static_cast<int>(uv->x * img.width), 0, img.width - 1);
  const int y = std::clamp(static_cast<int>(uv->y * img.height), 0, img.height - 1);
  const Color c = img.pixel(x, y);
  if (c.a <= 0) return std::nullopt;
  return c;
}

void PaintSurface::clear_paint() {
  if (texture_ < 0) return;
  // Painted first, so that the image's versions count on as they would have.
  paint_kept();
  Image& img = world().textures().image(texture_);
  const std::uint64_t v = img.version + 1;
  img = Image(img.width, img.height);
  img.version = v;
}

PaintRows PaintSurface::take_changed_rows() {
  paint_kept();
  const PaintRows rows = changed_;
  changed_ = PaintRows{};
  return rows;
}

int PaintSurface::painted_texels() const {
  if (texture_ < 0) return 0;
  const_cast<PaintSurface*>(this)->paint_kept();
  const Image& img = world().textures().image(texture_);
  int n = 0;
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 0 ? 1 : 0;
  return n;
}

void PaintSurface::world_bounds(Vec3& lo, Vec3& hi) const {
  // Every decal asks every surface: keep the answer until the surface or a parent moves.
  const MeshKind kind = mesh_kind();
  const std::uint64_t version = transform().version();
  const GameObject* parent = object().parent();
  if (!bounds_.valid || bounds_.version != version || bounds_.parent != parent || bounds_.kind != kind) {
    Vec3 mn, mx;
    mesh_bounds(kind, mn, mx);
    const Mat4 m = transform().local_to_world();
    Vec3 l{1e30f, 1e30f, 1e30f};
    Vec3 h = -l;
    for (int c = 0; c < 8; ++c) {
      const Vec3 p = m.transform_point({(c & 1) ? mx.x : mn.x, (c & 2) ? mx.y : mn.y, (c & 4) ? mx.z : mn.z});
      l = {std::min(l.x, p.x), std::min(l.y, p.y), std::min(l.z, p.z)};
      h = {std::max(h.x, p.x), std::max(h.y, p.y), std::max(h.z, p.z)};
    }
    bounds_ = {true, version, parent, kind, l, h};
  }
  lo = bounds_.lo;
  hi = bounds_.hi;
}

void PaintSurface::describe(FieldVisitor& v) {
  TILEFALL_FIELD_IN(v, resolution_scale, 1, 16);
  TILEFALL_FIELD_IN(v, paint_strength, 0.0f, 1.0f);
  Color base = base_color_.value_or(Color::white());
  v.field("base_color", base);
  if (base_color_ || !(base == Color::white())) base_color_ = base;
  v.method("clear_paint", [this](const MethodCall&) { clear_paint(); });
}

int PaintDecal::stamp() { return reach_surfaces(false); }

void PaintDecal::splat() { reach_surfaces(true); }

int PaintDecal::reach_surfaces(bool keep) {
  const Vec3 centre = transform().position();
  const Quat rotation = transform().rotation();
  const Vec3 r = radii();
  if (!sound_splat(centre, r)) {
    // Content or physics gave the decal a place or size no splat can have: it paints nothing.
    if (!said_unsound_)
      log_warning("paint: the decal on \"{}\" at ({}, {}, {}) with reach ({}, {}, {}) paints nothing", object().name(),
                  centre.x, centre.y, centre.z, r.x, r.y, r.z);
    said_unsound_ = true;
    return 0;
  }
  const std::uint64_t seed = shape_seed_for(centre);
  int surfaces = 0;
  auto paint = [&](PaintSurface& s) {
    if (&s.object() == &object() || !s.active()) return;  // a decal never paints its own object
    if (keep ? s.keep_stamp(centre, rotation, r, color, seed) : s.stamp(centre, rotation, r, color, seed) > 0) ++surfaces;
  };
  if (auto* system = world().system<RenderSystem>()) {
    // Only the surfaces whose bounds the splat may reach, in the order a walk over all of them
    // meets them, so that where splats overlap the later one still shows on top as before.
    const float reach = std::max({r.x, r.y, r.z}) * 1.3f;
    const Vec3 lo{centre.x - reach, centre.y - reach, centre.z - reach};
    const Vec3 hi{centre.x + reach, centre.y + reach, centre.z + reach};
    thread_local std::vector<PaintSurface*> near;  // each thread its own, as worlds run on several
    system->paint_index().query(world(), lo, hi, near);
    for (PaintSurface* s : near) paint(*s);
  } else {
    for (auto& o : world().objects())
      if (auto* s = o->get<PaintSurface>()) paint(*s);
  }
  return surfaces;
}

void PaintDecal::on_contact(const Contact&) {
  if (stamp_on_contact) splat();
}

void PaintDecal::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, color);
  TILEFALL_FIELD_IN(v, scale, kMinDecalScale, kMaxDecalScale);
  TILEFALL_FIELD_IN(v, size, kMinDecalScale, kMaxDecalScale);
  TILEFALL_FIELD(v, stamp_on_contact);
  v.method("stamp", [this](const MethodCall&) { stamp(); });
}

std::optional<Color> paint_at(World& world, Vec3 point) {
  for (auto& o : world.objects())
    if (auto* s = o->get<PaintSurface>(); s && s->active())
      if (auto c = s->paint_at(point)) return c;
  return std::nullopt;
}

}  // namespace platform::render
