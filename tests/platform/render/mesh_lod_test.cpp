/*
 * Checks the choices that save drawing work: which faces of a box look at the eye, how finely
 * round meshes are divided, and whether a mesh may be in view at all. The expected answers are
 * worked out another way, from triangles in world space, from the camera's own screen projection
 * or from the outline's error in pixels, and compared over seeded random placings and a few picked
 * by hand. Two further tests walk the round meshes themselves, triangle by triangle and vertex by
 * vertex.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/render/mesh_lod.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {

// The three draws sit in a braced list, which C++ evaluates from left to right, so x, y and z take
// their numbers from the generator in that order.
Vec3 random_vec(std::mt19937& rng, float lo, float hi) {
  std::uniform_real_distribution<float> d(lo, hi);
  return {d(rng), d(rng), d(rng)};
}

// Whether a face of the placed box is front-facing from the eye, worked out in world space from
// the face's own triangle.
bool face_faces_eye(const MeshData& box, int face, const Mat4& model, Vec3 eye, float& margin) {
  // Each face owns six indices in a row, two triangles, so face 2 starts at index 12. One triangle
  // is enough, because the whole face lies in one plane.
  const std::size_t first = static_cast<std::size_t>(face) * 6;
  const Vec3 a = model.transform_point(box.vertices[box.indices[first]].position);
  const Vec3 b = model.transform_point(box.vertices[box.indices[first + 1]].position);
  const Vec3 c = model.transform_point(box.vertices[box.indices[first + 2]].position);
  // The normal comes from corners already placed in the world, so uneven scaling needs no separate
  // correction of normals.
  Vec3 n = cross(b - a, c - a).normalized();
  const Vec3 centre = model.transform_point({0, 0, 0});
  if (dot(n, a - centre) < 0) n = -n;  // outward, whichever way the triangle winds
  // This is the eye's signed distance from the face's plane in world units, positive in front. The
  // caller uses its size to leave out cases too close to call.
  margin = dot(n, eye - a);
  return margin > 0;
}

}  // namespace

TEST(MeshDetail, BoxShowsExactlyTheFacesThatFaceTheEye) {
  std::mt19937 rng(20261223);
  const MeshData box = build_mesh(MeshKind::Box);
  int checked = 0;
  for (int round = 0; round < 500; ++round) {
    // Angles and scale are drawn in statements of their own. Several draws among the arguments of
    // one call would come in an order C++ leaves open.
    const Vec3 angles = random_vec(rng, -180, 180);
    const Vec3 scale = random_vec(rng, 0.2f, 3.0f);
    const Mat4 model = Mat4::trs(random_vec(rng, -5, 5), Quat::euler(angles), scale);
    const Vec3 eye = random_vec(rng, -12, 12);
    const int faces = box_faces_facing(model, eye);
    for (int f = 0; f < 6; ++f) {
      float margin = 0;
      const bool facing = face_faces_eye(box, f, model, eye, margin);
      // This close to the plane, rounding alone could tip either answer.
      if (std::abs(margin) < 1e-3f) continue;  // seen edge-on
      EXPECT_EQ((faces >> f) & 1, facing ? 1 : 0) << "round " << round << " face " << f;
      ++checked;
    }
  }
  // There are 3000 faces in all, so this lets fewer than 100 be skipped as edge-on and shows that
  // the loop really compared something.
  EXPECT_GT(checked, 2900);
}

TEST(MeshDetail, BoxFacesForSpecialPlacings) {
  struct Case {
    const char* what;
    Mat4 model;
    Vec3 eye;
    int faces;
  };
  // Bit f of the mask stands for face f, so the top and front give 4 + 32 = 36, and the eye off to
  // the right adds bit 0 for 37. Mirroring turns the triangles' winding over and flattening leaves
  // a matrix with no inverse; in both cases the answer must be all faces and not a selection.
  const Case cases[] = {
      {"eye above and in front: the top and the front", Mat4::trs({}, Quat::identity(), Vec3::one()), {0, 5, -5},
       1 << 2 | 1 << 5},
      {"eye off to the right too", Mat4::trs({}, Quat::identity(), Vec3::one()), {3, 5, -5}, 1 << 0 | 1 << 2 | 1 << 5},
      {"eye inside: nothing faces it", Mat4::trs({}, Quat::identity(), {2, 2, 2}), {0.5f, 0.2f, -0.3f}, 0},
      {"mirrored: every face", Mat4::trs({}, Quat::identity(), {-1, 1, 1}), {0, 5, -5}, kAllBoxFaces},
      {"flattened: every face", Mat4::trs({}, Quat::identity(), {1, 0, 1}), {0, 5, -5}, kAllBoxFaces},
  };
  for (const Case& c : cases) EXPECT_EQ(box_faces_facing(c.model, c.eye), c.faces) << c.what;
}

TEST(MeshDetail, BoxFacesKeepTheVerticesOfTheWholeBox) {
  const MeshData whole = build_box_faces(kAllBoxFaces);
  // Runs through all the masks, the empty one included. Mask 5 has two bits set and must give 8
  // vertices and 12 indices.
  for (int faces = 0; faces <= kAllBoxFaces; ++faces) {
    const MeshData part = build_box_faces(faces);
    int bits = 0;
    for (int f = 0; f < 6; ++f) bits += (faces >> f) & 1;
    ASSERT_EQ(part.vertices.size(), static_cast<std::size_t>(bits) * 4) << faces;
    ASSERT_EQ(part.indices.size(), static_cast<std::size_t>(bits) * 6) << faces;
    for (const MeshVertex& v : part.vertices) {
      bool found = false;
      // The order of vertices is left open, so each one is searched for in the whole box.
      // Position, normal and paint coordinate must agree on the same vertex.
      for (const MeshVertex& w : whole.vertices)
        found = found || ((v.position - w.position).length() < 1e-6f && (v.normal - w.normal).length() < 1e-6f &&
                          std::abs(v.uv.x - w.uv.x) < 1e-6f && std::abs(v.uv.y - w.uv.y) < 1e-6f);
      EXPECT_TRUE(found) << "set " << faces;
    }
  }
}

TEST(MeshDetail, RoundMeshesTakeTheCoarsestDetailThatKeepsTheirOutlineWithinHalfAPixel) {
  // The sagitta is how far the middle of a polygon's side falls short of the true circle. With 16
  // sides a radius of 25 pixels gives 25 * (1 - cos(pi / 16)) = 0.48, within half a pixel, while a
  // radius of 30 gives 0.58 and needs more sides.
  auto sagitta = [](float radius, int level) {
    return radius * (1 - std::cos(kPi / static_cast<float>(kRoundDetails[level])));
  };
  int previous = 0;
  // The radii must stay in rising order, since each level is compared with the one before it.
  for (float radius : {0.5f, 3.0f, 6.0f, 7.0f, 12.0f, 16.0f, 25.0f, 30.0f, 50.0f, 70.0f, 400.0f, 1e9f}) {
    const int level = round_detail_level(radius);
    ASSERT_GE(level, 0);
    ASSERT_LT(level, kRoundDetailCount);
    // The finest level is let off, because it also serves radii so large that no level on the list
    // keeps within half a pixel.
    if (level < kRoundDetailCount - 1) {
      EXPECT_LE(sagitta(radius, level), 0.5f) << radius;
    }
    // The next coarser level must fail the limit, or the chosen one would be finer than needed.
    if (level > 0) {
      EXPECT_GT(sagitta(radius, level - 1), 0.5f) << radius;
    }
    EXPECT_GE(level, previous) << "bigger never gets less detail";
    previous = level;
  }
  EXPECT_EQ(round_detail_level(3), 0);
  EXPECT_EQ(round_detail_level(1e9f), kRoundDetailCount - 1);
}

TEST(MeshDetail, ProjectedRadiusMatchesTheCameraOnScreen) {
  World world;
  Camera& cam = make_camera(world, {1, 6, -8}, {0, 0.5f, 0});
  const Vec2 screen{540, 960};
  const Mat4 vp = cam.view_projection(screen.x / screen.y);
  const Vec3 up = cam.transform().up();
  for (Vec3 centre : {Vec3{0, 0, 0}, Vec3{3, 1, 4}, Vec3{-4, 0.5f, -3}}) {
    for (float radius : {0.05f, 0.3f, 1.0f}) {
      const auto a = cam.world_to_screen(centre, screen);
      // A step along the camera's up axis leaves the depth unchanged, so the distance in pixels
      // between the two points is the radius as seen at the centre's depth.
      const auto b = cam.world_to_screen(centre + up * radius, screen);
      ASSERT_TRUE(a && b);
      const float on_screen = Vec2{b->x - a->x, b->y - a->y}.length();
      EXPECT_NEAR(projected_radius(vp, centre, radius, screen.y), on_screen, 0.03f * on_screen)
          << centre.x << "," << centre.y << "," << centre.z << " r " << radius;
    }
  }
  // The eye is at z = -8 looking towards the origin, so this centre is behind it. The huge answer
  // leans towards more detail, as a larger radius never gets a lower level.
  EXPECT_GT(projected_radius(vp, {1, 6, -10}, 0.5f, screen.y), 1e6f) << "behind the eye";
}

TEST(Meshes, RoundMeshesHaveNoEmptyTrianglesAndLessDetailHasFewer) {
  for (MeshKind kind : {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
    std::size_t previous = 0;
    for (int detail : kRoundDetails) {
      const MeshData m = build_mesh(kind, detail);
      for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        // The length of the cross product is twice the triangle's area, so a triangle with two
        // corners in one place would give zero.
        ASSERT_GT(cross(b - a, c - a).length(), 1e-7f) << static_cast<int>(kind) << " detail " << detail;
      }
      EXPECT_GT(m.indices.size(), previous) << static_cast<int>(kind) << " detail " << detail;
      previous = m.indices.size();
    }
  }
}

TEST(Meshes, VerticesSitWhereTheirPaintCoordinatesSay) {
  for (MeshKind kind : {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
    for (int detail : kRoundDetails) {
      const MeshData m = build_mesh(kind, detail);
      for (const MeshVertex& v : m.vertices) {
        // Side normals of a cylinder have y near 0 and cap normals near 1 or -1, so 0.5 tells them
        // apart.
        if (kind == MeshKind::Cylinder && std::abs(v.normal.y) > 0.5f) continue;  // caps carry no paint
        const auto p = surface_point(kind, v.uv);
        ASSERT_TRUE(p.has_value());
        EXPECT_LT((*p - v.position).length(), 1e-4f) << static_cast<int>(kind) << " detail " << detail << " uv "
                                                     << v.uv.x << "," << v.uv.y;
      }
    }
  }
}

TEST(MeshDetail, MeshesWithAnyPointOnScreenAreKeptInView) {
  World world;
  Camera& cam = make_camera(world, {0, 8, -9}, {0, 0, 0});
  const Vec2 screen{540, 960};
  const Mat4 vp = cam.view_projection(screen.x / screen.y);
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> unit(0, 1), angle(-180, 180);
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Plane};
  int kept = 0, dropped = 0;
  for (int round = 0; round < 1500; ++round) {
    const MeshKind kind = kinds[round % 5];
    const Vec3 at{unit(rng) * 60 - 30, unit(rng) * 30 - 10, unit(rng) * 60 - 30};
    const Mat4 model = Mat4::trs(at, Quat::euler(angle(rng), angle(rng), angle(rng)),
                                 Vec3{0.2f + unit(rng) * 3, 0.2f + unit(rng) * 3, 0.2f + unit(rng) * 3});
    const bool in_view = may_be_in_view(vp, model, kind);
    in_view ? ++kept : ++dropped;
    // Keeping a mesh that is off screen just costs time, so that is not counted as wrong. Dropping
    // one that shows would leave a hole in the picture.
    if (in_view) continue;
    // Dropped: no point of its surface is on screen.
    for (int k = 0; k < 100; ++k) {
      const auto p = surface_point(kind, {unit(rng), unit(rng)});
      if (!p) continue;
      const auto s = cam.world_to_screen(model.transform_point(*p), screen);
      const bool on_screen = s && s->x >= 0 && s->x <= screen.x && s->y >= 0 && s->y <= screen.y &&
                             s->z >= cam.near_plane && s->z <= cam.far_plane;
      ASSERT_FALSE(on_screen) << "round " << round << " kind " << static_cast<int>(kind);
    }
  }
  // A test that kept every mesh would pass the loop without a single point being sampled, so both
  // outcomes must turn up often enough.
  EXPECT_GT(kept, 100);
  EXPECT_GT(dropped, 150);
}

TEST(MeshDetail, MeshesBehindOrBesideTheViewAreDropped) {
  World world;
  Camera& cam = make_camera(world, {0, 8, -9}, {0, 0, 0});
  const Mat4 vp = cam.view_projection(540.0f / 960);
  struct Case {
    const char* what;
    Vec3 at;
    bool in_view;
  };
  const Case cases[] = {
      {"at the target", {0, 0, 0}, true},
      {"behind the eye", {0, 9, -14}, false},
      {"far off to the left", {-40, 0, 0}, false},
      {"beyond the far plane", {0, 0, 400}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(may_be_in_view(vp, Mat4::trs(c.at, Quat::identity(), Vec3::one()), MeshKind::Box), c.in_view) << c.what;
  // A long plank whose middle is off to the side but whose end reaches into the view.
  EXPECT_TRUE(may_be_in_view(vp, Mat4::trs({-14, 0, 0}, Quat::identity(), {26, 0.2f, 0.2f}), MeshKind::Box));
}
