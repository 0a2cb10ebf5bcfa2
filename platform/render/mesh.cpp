/*
 * Builds vertex and index lists for simple unit shapes and maps paint texture coordinates to
 * surface points and back. Round sides and the plane take their positions from surface_point, and
 * box faces share kBoxFaces with it, so mesh and paint agree; a formula changed there needs the
 * matching change in surface_uv. Triangles may be listed in either winding, because both builders
 * finish with orient_triangles, which relies on outward vertex normals.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::render {

namespace {

struct BoxFace {
  Vec3 n, a, b;  // outward normal, texture right, texture down
};
// The index is both the bit number in a faces mask and the cell in a texture of 3 columns and 2
// rows. On the two x faces a cross b points against n, on the others along it, so the winding has
// to come from orient_triangles.
constexpr BoxFace kBoxFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
};

// Distance of the wall from the y axis: at y = 0.8 it is sqrt(0.25 - 0.09) = 0.4. The max keeps
// rounding near the poles from putting a negative number under the root.
float capsule_radius(float y) {
  const float over = std::abs(y) - 0.5f;
  return over <= 0 ? 0.5f : std::sqrt(std::max(0.0f, 0.25f - over * over));
}

Vec3 capsule_normal(Vec3 p) {
  if (p.y > 0.5f) return (p - Vec3{0, 0.5f, 0}).normalized();
  if (p.y < -0.5f) return (p - Vec3{0, -0.5f, 0}).normalized();
  return Vec3{p.x, 0, p.z}.normalized();
}

// Inverse of phi in surface_point. A point on -z gives -pi/2, is moved up a turn to 3pi/2 and
// returns 0.75.
float longitude(Vec3 p) {
  float phi = std::atan2(p.z, p.x);
  if (phi < 0) phi += 2 * kPi;
  return phi / (2 * kPi);
}

// A grid of rings around the y axis at the texture rows `vs` (top, v = 0, to bottom, v = 1).
// Rows that shrink to a point (the poles) get one triangle per segment instead of two.
void add_rings(MeshData& m, int around, const std::vector<float>& vs, Vec3 (*point)(float u, float v),
               Vec3 (*normal)(Vec3)) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  // Each row has around + 1 vertices: the first and last share a place but carry u = 0 and u = 1,
  // so the last segment does not run the texture backwards.
  for (float v : vs)
    for (int s = 0; s <= around; ++s) {
      const Vec2 uv{static_cast<float>(s) / around, v};
      const Vec3 p = point(uv.x, uv.y);
      m.vertices.push_back({p, normal(p), uv});
    }
  const auto row = static_cast<std::uint32_t>(around + 1);
  // Compares a row's first vertex with the one half way round, which coincide only at a pole. The
  // limit is a squared distance and absorbs rounding in the sines.
  auto is_point = [&](std::size_t r) {
    const Vec3 a = m.vertices[base + r * row].position, b = m.vertices[base + r * row + row / 2].position;
    return (a - b).length_squared() < 1e-12f;
  };
  for (std::size_t r = 0; r + 1 < vs.size(); ++r) {
    const bool top_point = is_point(r), bottom_point = is_point(r + 1);
    for (int s = 0; s < around; ++s) {
      const std::uint32_t i = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
      if (!top_point) m.indices.insert(m.indices.end(), {i, i + row, i + 1});
      if (!bottom_point) m.indices.insert(m.indices.end(), {i + 1, i + row, i + row + 1});
    }
  }
}

// Texture rows of `count` bands, evenly spaced from `from` to `to`.
std::vector<float> even_rows(float from, float to, int count) {
  std::vector<float> rows;
  for (int r = 0; r <= count; ++r) rows.push_back(from + (to - from) * static_cast<float>(r) / static_cast<float>(count));
  return rows;
}

// A capsule's rows: its round ends in even steps of angle, the straight middle in one band (the
// texture runs straight down it, so more rows would add nothing).
std::vector<float> capsule_rows(int cap_bands) {
  std::vector<float> rows;
  for (int r = 0; r <= cap_bands; ++r) {  // the top end, from its pole down to where it meets the middle
    const float y = 0.5f + 0.5f * std::cos(0.5f * kPi * static_cast<float>(r) / static_cast<float>(cap_bands));
    rows.push_back((1 - y) / 2);
  }
  // Mirrors the top rows. Two bands give 0, 0.073, 0.25, then 0.75, 0.927, 1; the gap in the
  // middle is the straight part.
  for (int r = cap_bands; r >= 0; --r) rows.push_back(1 - rows[static_cast<std::size_t>(r)]);
  return rows;
}

// A flat disc fanned out from its centre. It has its own rim vertices because its normal differs
// from the side's, and one v throughout, so it shows only the texture's edge row.
void add_cap(MeshData& m, int around, float y, float v) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
  m.vertices.push_back({{0, y, 0}, n, {0.5f, v}});
  for (int s = 0; s <= around; ++s) {
    const float phi = 2 * kPi * s / around;
    m.vertices.push_back({{0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n, {static_cast<float>(s) / around, v}});
  }
  for (int s = 0; s < around; ++s)
    m.indices.insert(m.indices.end(), {centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s)});
}

// Makes every triangle face the way its vertex normals point, whatever order it was built in.
void orient_triangles(MeshData& m) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    // Points to the side from which a, b, c run counter-clockwise; if that is against the normals,
    // swapping two corners turns the triangle round.
    const Vec3 face = cross(b.position - a.position, c.position - a.position);
    if (dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

}  // namespace

MeshData build_mesh(MeshKind kind, int detail) {
  // The floors keep round shapes solid at tiny or negative detail. The default 24 gives 24
  // segments, 12 sphere bands and 6 bands for each capsule end.
  const int around = std::max(6, detail);
  const int rings = std::max(3, detail / 2);
  MeshData m;
  switch (kind) {
    case MeshKind::Box:
      m = build_box_faces(kAllBoxFaces);
      break;
    case MeshKind::Sphere:
      // Dereferencing needs no check here, since the rows and segments stay within 0 to 1, where
      // surface_point has a value for this shape.
      add_rings(m, around, even_rows(0, 1, rings), [](float u, float v) { return *surface_point(MeshKind::Sphere, {u, v}); },
                [](Vec3 p) { return p.normalized(); });
      break;
    case MeshKind::Capsule:
      add_rings(m, around, capsule_rows(std::max(2, rings / 2)),
                [](float u, float v) { return *surface_point(MeshKind::Capsule, {u, v}); },
                capsule_normal);
      break;
    case MeshKind::Cylinder:
      add_rings(m, around, {0.0f, 1.0f}, [](float u, float v) { return *surface_point(MeshKind::Cylinder, {u, v}); },
                [](Vec3 p) { return Vec3{p.x, 0, p.z}.normalized(); });
      add_cap(m, around, 1.0f, 0.0f);
      add_cap(m, around, -1.0f, 1.0f);
      break;
    case MeshKind::Plane:
      for (int corner = 0; corner < 4; ++corner) {
        const Vec2 uv{(corner & 1) ? 1.0f : 0.0f, (corner & 2) ? 1.0f : 0.0f};
        m.vertices.push_back({*surface_point(MeshKind::Plane, uv), Vec3::up(), uv});
      }
      m.indices = {0, 1, 2, 1, 3, 2};
      break;
  }
  orient_triangles(m);
  return m;
}

MeshData build_box_faces(int faces) {
  MeshData m;
  for (int f = 0; f < 6; ++f) {
    if (!(faces & (1 << f))) continue;
    const BoxFace& face = kBoxFaces[f];
    // Integer division picks the cell: face 4 (+z) is column 1, row 1, so it starts at u = 1/3, v
    // = 1/2.
    const float u0 = (f % 3) / 3.0f, v0 = (f / 3) / 2.0f;
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int corner = 0; corner < 4; ++corner) {
      const float s = (corner & 1) ? 1.0f : 0.0f, t = (corner & 2) ? 1.0f : 0.0f;
      const Vec3 p = face.n * 0.5f + face.a * (s - 0.5f) + face.b * (t - 0.5f);
      m.vertices.push_back({p, face.n, {u0 + s / 3.0f, v0 + t / 2.0f}});
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
  }
  orient_triangles(m);
  return m;
}

// The box's 48 x 32 gives each of its 3 x 2 cells 16 x 16 texels.
void paint_texture_size(MeshKind kind, int& width, int& height) {
  switch (kind) {
    case MeshKind::Box: width = 48; height = 32; return;
    case MeshKind::Plane: width = 64; height = 64; return;
    case MeshKind::Capsule: width = 64; height = 64; return;
    case MeshKind::Sphere:
    case MeshKind::Cylinder: width = 64; height = 32; return;
  }
  width = height = 32;
}

std::optional<Vec3> surface_point(MeshKind kind, Vec2 uv) {
  if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return std::nullopt;
  const float phi = uv.x * 2 * kPi;
  switch (kind) {
    case MeshKind::Box: {
      // The min keeps the far edges in the last cell: u = 1 gives 3, is held to column 2, and s
      // becomes 1.
      const int col = std::min(2, static_cast<int>(uv.x * 3)), row = std::min(1, static_cast<int>(uv.y * 2));
      const BoxFace& face = kBoxFaces[row * 3 + col];
      const float s = uv.x * 3 - col, t = uv.y * 2 - row;
      return face.n * 0.5f + face.a * (s - 0.5f) + face.b * (t - 0.5f);
    }
    case MeshKind::Sphere: {
      const float theta = uv.y * kPi;
      return Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} * 0.5f;
    }
    case MeshKind::Capsule: {
      const float y = 1 - 2 * uv.y, r = capsule_radius(y);
      return Vec3{r * std::cos(phi), y, r * std::sin(phi)};
    }
    case MeshKind::Cylinder:
      return Vec3{0.5f * std::cos(phi), 1 - 2 * uv.y, 0.5f * std::sin(phi)};
    case MeshKind::Plane:
      return Vec3{uv.x - 0.5f, 0, 0.5f - uv.y};
  }
  return std::nullopt;
}

std::optional<Vec2> surface_uv(MeshKind kind, Vec3 p) {
  switch (kind) {
    case MeshKind::Box: {
      const float ax = std::abs(p.x), ay = std::abs(p.y), az = std::abs(p.z);
      // The axis with the largest size picks the face; on a tie x wins over y, and y over z.
      int f = ax >= ay && ax >= az ? (p.x >= 0 ? 0 : 1) : (ay >= az ? (p.y >= 0 ? 2 : 3) : (p.z >= 0 ? 4 : 5));
      const BoxFace& face = kBoxFaces[f];
      // Stops short of 1, because a full 1 would land on the start of the neighbouring face's
      // cell.
      const float s = std::clamp(dot(p, face.a) + 0.5f, 0.0f, 0.9999f), t = std::clamp(dot(p, face.b) + 0.5f, 0.0f, 0.9999f);
      return Vec2{((f % 3) + s) / 3.0f, ((f / 3) + t) / 2.0f};
    }
    case MeshKind::Sphere: {
      const Vec3 d = p.normalized();
      if (d.length_squared() == 0) return std::nullopt;
      return Vec2{longitude(d), std::acos(std::clamp(d.y, -1.0f, 1.0f)) / kPi};
    }
    case MeshKind::Capsule:
    case MeshKind::Cylinder:
      if (p.y < -1.0f || p.y > 1.0f) return std::nullopt;
      // The side lies at 0.5, and even the flat middle of a six-segment side at 0.433, so both
      // pass. Cap points beyond 0.4 pass too and map to the side's edge.
      if (kind == MeshKind::Cylinder && Vec3(p.x, 0, p.z).length() < 0.4f) return std::nullopt;  // a cap
      return Vec2{longitude(p), (1 - p.y) / 2};
    case MeshKind::Plane: {
      const Vec2 uv{p.x + 0.5f, 0.5f - p.z};
      if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return std::nullopt;
      return uv;
    }
  }
  return std::nullopt;
}

// Must match the sizes surface_point gives, as may_be_in_view drops meshes by these bounds.
void mesh_bounds(MeshKind kind, Vec3& min, Vec3& max) {
  switch (kind) {
    case MeshKind::Box:
    case MeshKind::Sphere: min = {-0.5f, -0.5f, -0.5f}; max = {0.5f, 0.5f, 0.5f}; return;
    case MeshKind::Capsule:
    case MeshKind::Cylinder: min = {-0.5f, -1, -0.5f}; max = {0.5f, 1, 0.5f}; return;
    case MeshKind::Plane: min = {-0.5f, 0, -0.5f}; max = {0.5f, 0, 0.5f}; return;
  }
}

}  // namespace platform::render
