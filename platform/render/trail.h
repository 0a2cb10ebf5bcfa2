// A short tail behind a moving object: shrinking copies of its mesh along the way it has just come.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::render {

struct DrawItem;

/// Sits beside a MeshRenderer. While its object moves, `copies` copies of the object's mesh in the
/// renderer's colour follow it, evenly spread in time over the way it came in the last `seconds`,
/// each smaller than the one before, down to `end_scale` of the object's size for the last. The
/// render system samples the object's position once a frame, after everything has moved, and adds
/// the copies to the render frame as more items of the renderer's own mesh: they go into the same
/// batch as the mesh and cost no draw call of their own. A still object has no tail, and the way is
/// forgotten whenever the trail is shown again (a respawned object does not streak).
class Trail : public Component {
  TILEFALL_COMPONENT(Trail)
 public:
  /// The most copies a trail draws; more are drawn as this many.
  static constexpr int kMaxCopies = 8;
  /// Frames of the way kept; a trail reaching back further than these frames is cut short.
  static constexpr int kSamples = 12;

  /// Copies behind the object.
  int copies = 4;
  /// How far back in game time the last copy stands.
  float seconds = 0.05f;
  /// The last copy's size against the object's; the copies between shrink evenly towards it.
  float end_scale = 0.35f;

  /// Remembers where the object stands at game time `now`; called by the render system once a
  /// frame, after the frame steps.
  void sample(double now);
  /// Where copy `index` (1 is the nearest) stands, or nothing where the way kept does not reach
  /// back that far or the object stood still.
  std::optional<Vec3> copy_position(int index) const;
  /// The size of copy `index` against the object's.
  float copy_scale(int index) const;
  /// Adds the copies of `item`, the object's own draw item, to `items`; called by the render
  /// system while it gathers a frame.
  void add_copies(const DrawItem& item, std::vector<DrawItem>& items) const;

  void describe(FieldVisitor& v) override;

 protected:
  void on_shown() override;

 private:
  struct Sample {
    Vec3 position;
    double time = 0;
  };
  int copy_count() const;
  // A ring of the latest samples; `newest_` is the slot written last.
  std::array<Sample, kSamples> samples_{};
  int count_ = 0;
  int newest_ = 0;
};

}  // namespace platform::render
