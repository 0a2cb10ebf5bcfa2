// An arrow at the edge of the screen that points at a combatant while it is off screen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class GameObject;
}
class ScreenProjection;

/// Put on a bot: every frame of a world somebody watches it places its arrow on the screen edge
/// towards the bot, in `OffScreenSpriteColor`, or hides it while the bot is on screen.
class OffScreenIndicator : public platform::Component {
  TILEFALL_COMPONENT(OffScreenIndicator)
 public:
  /// The arrow's colour; the bot sets it to its own colour shortly after it is set up.
  platform::Color OffScreenSpriteColor = platform::Color::white();
  /// Screen pixels between the arrow's square and the screen edge.
  float EdgeMargin = 2;
  /// The arrow's size in interface units.
  float ArrowSize = 100;
  /// How tall a combatant stands on screen, feet to the top of its overhead display, in world
  /// units: an arrow is never drawn over a combatant that shows, this one or another.
  float BoxHeight = 3.6f;
  /// Interface units along the top of the screen that the battle panel's pills take: arrows
  /// stand below them.
  float TopInset = 130;

  /// Where an arrow stands and which way it points.
  struct Placement {
    bool off_screen = false;
    platform::Vec2 position{};   // pixels, y up
    platform::Vec2 direction{};  // unit length
  };
  /// The arrow for a projected point on a screen of `screen` pixels, `margin` in from the edge
  /// (`top_margin` from the top edge; below 0, the same as the others).
  static Placement Place(platform::Vec3 projected, platform::Vec2 screen, float margin, float top_margin = -1);

  /// The placement of the last frame.
  const Placement& placement() const { return placement_; }
  /// The arrow's interface object, made on the first frame it is needed.
  platform::GameObject* arrow() const { return arrow_.get(); }

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
  void on_hidden() override;
  void on_destroyed() override;

 private:
  struct Box {
    platform::Vec2 min, max;  // pixels, y up
  };
  /// The main camera as this frame sees through it: its view-projection on the input's screen and
  /// the safe area's corner that the pixels count from.
  struct View {
    platform::Mat4 view_projection;
    platform::Vec2 screen, origin;
  };
  platform::GameObject& EnsureArrow();
  /// This frame's view; none without a main camera or a screen.
  std::optional<View> CameraView() const;
  /// A world point seen through the world's `ScreenProjection` or else `view`, in pixels from the
  /// safe area's corner; none without either.
  static std::optional<platform::Vec3> ProjectPoint(const ScreenProjection* projection,
                                                    const std::optional<View>& view, platform::Vec3 point);
  /// Where a combatant standing at `feet` shows on screen; none when it is behind the camera.
  std::optional<Box> ScreenBox(const ScreenProjection* projection, const std::optional<View>& view,
                               platform::Vec3 feet) const;
  /// This bot's own box as `asker` sees it, worked out once a frame for every arrow that asks the
  /// same (the same view, height and feet), since each arrow on screen avoids every combatant.
  const std::optional<Box>& OwnBox(const OffScreenIndicator& asker, const ScreenProjection* projection,
                                   const std::optional<View>& view);
  /// Moves the arrow along its edge off every combatant that shows (and, where there is room, off
  /// the arrows placed before it in this frame), or hides it.
  void AvoidCombatants(const ScreenProjection* projection, const std::optional<View>& view, platform::Vec2 screen,
                       float half, float top);
  Placement placement_;
  std::uint64_t placed_frame_ = ~0ull;  // the frame whose arrow placement_ holds, shown
  platform::Handle<platform::GameObject> arrow_;
  // The boxes AvoidCombatants gathers, kept between frames so that placing an arrow allocates nothing.
  std::vector<Box> bodies_, arrows_;
  // OwnBox's last answer and everything it was worked out from.
  struct SeenBox {
    std::uint64_t frame = ~0ull;
    const ScreenProjection* projection = nullptr;
    std::optional<View> view;
    float height = 0;
    platform::Vec3 feet{};
    std::optional<Box> box;
  };
  SeenBox seen_;
};
