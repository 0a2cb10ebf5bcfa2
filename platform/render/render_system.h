// The render system: the persistent render state of a world, and the frame it asks a backend to draw.
//
// Every frame (in the systems' frame phase) it advances the animators and ragdoll reactions and
// lays their offsets over the children's resting poses, and samples where each trail's object now
// stands. An animated child's offset is worked out only when its transform is next read or moved
// (the transform asks `settle`), so poses that nobody reads cost nothing and every reader gets the
// pose it would have had had the offset been written at once. When a backend wants to draw, `build_frame` gathers what is visible into a RenderFrame:
// instances grouped for instanced drawing, the trails' copies, soft shadows and particles. The
// headless backend is this system alone: nothing is drawn, paint is still kept on the CPU.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/system.h"
#include "platform/render/animator.h"
#include "platform/render/mesh.h"
#include "platform/render/paint_index.h"
#include "platform/render/pose.h"

namespace platform::render {

class PaintSurface;

/// One mesh to draw.
struct DrawItem {
  Mat4 model;
  Color color;
  MeshKind mesh = MeshKind::Box;
  int paint_texture = -1;  // a TextureBank id, or -1
  bool unlit = false;
  /// The paint image's rows that changed since the last gathered frame, and between which versions.
  std::uint64_t paint_from_version = 0, paint_to_version = 0;
  int paint_first_row = 0, paint_last_row = -1;
  bool outlined = false;  // a box with its faces' edges drawn dark
};

/// A soft round shadow lying on the ground.
struct ShadowItem {
  Vec3 centre;
  float radius = 0.5f;
  float strength = 0.45f;
};

/// What a backend draws for one frame.
struct RenderFrame {
  Mat4 view_projection;
  Vec3 camera_position;
  Color background = Color::rgb8(120, 196, 235);
  Vec3 light_direction{0.3f, -0.85f, 0.4f};  // the way the light travels
  Color light_color{1, 1, 1};
  Color ambient{0.55f, 0.6f, 0.7f};
  bool has_camera = false;
  std::vector<DrawItem> items;
  std::vector<ShadowItem> shadows;
};

class RenderSystem : public System, public DeferredPose {
 public:
  RenderSystem() = default;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;
  ~RenderSystem() override;

  /// A copy of a removed object that is still drawn while it falls away (see FallAway).
  struct Falling {
    Vec3 position, scale, axis;
    Quat rotation;
    Color color;
    MeshKind mesh = MeshKind::Box;
    bool unlit = false;
    float seconds = 1, gravity = 0, spin = 0, age = 0;
    std::uint64_t scene = 0;  // the scene load it belongs to; a later load drops it
  };

  void frame(World& world, float dt) override;
  void object_removed(World& world, GameObject& object) override;

  /// Gathers what the main camera sees, for a screen of `aspect` = width / height.
  const RenderFrame& build_frame(World& world, float aspect);
  const RenderFrame& last_frame() const { return frame_; }

  /// Paint surfaces register here when shown, so that decals find them quickly.
  void add_surface(PaintSurface& surface);
  /// Where the registered paint surfaces are, so that a decal asks only those it may reach.
  PaintIndex& paint_index() { return paint_index_; }
  /// The live, active paint surfaces.
  std::vector<PaintSurface*> surfaces();
  /// Calls `f` with each live, active paint surface, without gathering them into a list first.
  /// Surfaces registered during the walk are visited too.
  template <class F>
  void for_each_surface(F&& f);

  /// Draws `piece` falling away from now on, until its time is up.
  void add_falling(const Falling& piece) { falling_.push_back(piece); }
  /// The pieces still falling away (for tests).
  const std::vector<Falling>& falling() const { return falling_; }

 private:
  /// One frame's offset of a posed object: the hit reactions' turn and, when an animator moves it,
  /// the animation's pose and the child's index, from which the rest is worked out on demand.
  struct Offset {
    PoseOffset fixed;
    bool animated = false;
    Animator::Pose pose;
    std::size_t child = 0;
    PoseOffset resolve() const;
  };
  struct Posed {
    Handle<GameObject> object;
    Vec3 rest_position, rest_scale;
    Quat rest_rotation;
    Vec3 written_position, written_scale;
    Quat written_rotation;
    Offset offset;  // the offset to write, put off while animated
    Offset next;    // this frame's, while it is gathered
    bool touched = false;
  };
  void animate(World& world, float dt);
  Posed& posed(GameObject& object);
  void write_poses();
  /// Writes a put-off animated pose when the object's transform is first read or moved.
  void settle(Transform& transform) override;
  static void write_pose(Posed& p, Transform& t, const PoseOffset& off);
  void add_shadows(const std::vector<std::pair<Vec3, float>>& casters);
  static bool surface_active(const PaintSurface& surface);

  std::map<const GameObject*, Posed> posed_;
  bool reactions_posed_ = false;  // a hit reaction has posed a part at least once
  std::vector<Handle<PaintSurface>> surfaces_;
  PaintIndex paint_index_;  // the same surfaces, in the same order
  std::vector<const DrawItem*> ground_;  // scratch: boxes and planes that shadows can lie on
  std::vector<std::pair<Vec3, float>> casters_;  // scratch: where shadows are cast from, and how wide
  std::vector<Falling> falling_;
  RenderFrame frame_;
};

template <class F>
void RenderSystem::for_each_surface(F&& f) {
  std::erase_if(surfaces_, [](const Handle<PaintSurface>& h) { return !h; });
  for (std::size_t i = 0; i < surfaces_.size(); ++i)
    if (PaintSurface* s = surfaces_[i].get(); s && surface_active(*s)) f(*s);
}

}  // namespace platform::render
