// Paintable surfaces and the paint decals that mark them.
//
// A surface keeps its paint as an image in the world's texture bank, wrapped around its object's
// mesh (see mesh.h). A decal stamps a splat of its colour onto every surface that lies inside its
// reach: an ellipsoid at the decal's position, turned with its object, `scale` x `size` across.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/image.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform::render {

class MeshRenderer;

/// The rows of a paint image that stamps changed, between two versions of the image.
struct PaintRows {
  std::uint64_t from_version = 0;  // the image's version before the first of these changes
  std::uint64_t to_version = 0;    // and after the last
  int first = 0, last = -1;        // rows, both included; none when last < first

  bool empty() const { return last < first; }
};

/// A surface that takes paint: the floor, a tile, a combatant's body.
class PaintSurface : public Component {
  TILEFALL_COMPONENT(PaintSurface)
 public:
  /// The colour the surface shows where it has no paint; until it is set, the renderer's own
  /// material colour shows.
  void set_base_color(Color c) { base_color_ = c; }
  std::optional<Color> base_color() const { return base_color_; }

  /// The paint at a world point on (or just off) the surface, or nothing where it is unpainted or
  /// the point is not on this surface.
  std::optional<Color> paint_at(Vec3 world_point) const;
  /// Paints the splat of a decal; returns the number of texels it coloured.
  int stamp(Vec3 centre, Quat rotation, Vec3 radii, Color color, std::uint64_t shape_seed);
  /// Takes the splat of a decal to paint when the paint is next read or drawn, exactly as `stamp`
  /// would have painted it now; false when the splat cannot reach the surface.
  bool keep_stamp(Vec3 centre, Quat rotation, Vec3 radii, Color color, std::uint64_t shape_seed);
  /// How many splats wait to be painted (for tests and tools).
  std::size_t kept_stamps() const { return kept_.size(); }
  /// Removes all paint.
  void clear_paint();
  /// The bank id of the paint image, creating the image on first use and painting the kept splats.
  int texture();
  /// The number of painted texels (for tests and tools).
  int painted_texels() const;
  /// The rows that stamps changed since the last call, which forgets them. A renderer that holds
  /// the image as of `from_version` needs only these rows to catch up to `to_version`; any other
  /// change of the image (a clear, a resize) starts the record afresh.
  PaintRows take_changed_rows();
  /// The mesh the paint wraps around: the one of the renderer on the same object, a box otherwise.
  MeshKind mesh_kind() const;
  /// The world bounds of the surface.
  void world_bounds(Vec3& min, Vec3& max) const;

  void describe(FieldVisitor& v) override;

  /// Multiplies the paint texture's size, for big surfaces such as a one-piece floor.
  int resolution_scale = 1;
  /// The share of a splat's colour that the surface takes over its own (the base colour, or the
  /// renderer's where none is set), 0 to 1: below 1, paint only tints the surface, which keeps its hue.
  float paint_strength = 1;

 protected:
  void on_shown() override;
  void on_destroyed() override;

 private:
  struct CachedBounds {
    bool valid = false;
    std::uint64_t version = 0;  // of the transform when they were worked out
    const GameObject* parent = nullptr;
    MeshKind kind = MeshKind::Box;
    Vec3 lo, hi;
  };
  // A splat taken to be painted later: the map from the surface's mesh into the decal's unit reach
  // as the surface stood then, the colour's bytes and the edge's seed.
  struct KeptSplat {
    float to_decal[12];
    std::uint8_t rgba[4];
    std::uint64_t seed;
  };
  int reserve_texture();
  void wanted_image(MeshKind& kind, int& w, int& h) const;
  Image& ready_image(MeshKind kind, int w, int h);
  void paint_kept();
  int paint_splat(Image& img, const Mat4& to_decal, const std::uint8_t rgba[4], std::uint64_t seed);
  Mat4 decal_map(Vec3 centre, Quat rotation, Vec3 radii) const;
  Color splat_color(Color color) const;

  std::optional<Color> base_color_;
  int texture_ = -1;
  std::vector<KeptSplat> kept_;
  MeshKind kept_kind_ = MeshKind::Box;  // the image the kept splats were taken for
  int kept_w_ = 0, kept_h_ = 0;
  MeshKind kind_ = MeshKind::Box;
  mutable CachedBounds bounds_;
  mutable Handle<MeshRenderer> renderer_;  // the renderer on the same object, found once
  PaintRows changed_;
};

/// A decal that stamps its colour onto the surfaces it touches.
class PaintDecal : public Component {
  TILEFALL_COMPONENT(PaintDecal)
 public:
  /// Stamps a splat at the decal's position on every paintable surface within reach; returns the
  /// number of surfaces that took paint.
  int stamp();
  /// Stamps as `stamp` does, but each surface may keep the splat until its paint is read or drawn.
  void splat();
  /// The half-sizes of the reach in world units.
  Vec3 radii() const { return scale * (size * 0.5f); }

  void describe(FieldVisitor& v) override;

  Color color = Color::white();
  Vec3 scale = Vec3::one();
  /// World units per unit of `scale`: a scale of 5 reaches 0.5 units across.
  float size = 0.1f;
  /// Stamps whenever the decal's object begins touching another body.
  bool stamp_on_contact = true;

 protected:
  void on_contact(const Contact& contact) override;

 private:
  int reach_surfaces(bool keep);
  bool said_unsound_ = false;  // a decal that cannot paint says so once
};

/// The paint at a world point on whichever surface is there, or nothing.
std::optional<Color> paint_at(World& world, Vec3 point);

}  // namespace platform::render
