// What the menu shows when a won battle raises the level: the badge pops, a burst rings out, a
// jingle plays, the new number counts in and then a new bar runs in from empty.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace platform {
class Transform;
}
namespace platform::ui {
class ImageWidget;
class RectTransform;
}  // namespace platform::ui

/// Plays the level-up on the menu's level box when `LevelUp` is called, in this order: the badge
/// swells and settles (`PopSeconds`), a ring and sparks fly out of it and fade (`BurstSeconds`),
/// the jingle plays once, the number grows in from nothing after `NumberDelay`, and after
/// `FillDelay` a glow runs across the empty bar from its left end and fades. It never changes the
/// level, the label's text or the bar's value; a missing reference skips its part.
class LevelUpShow : public platform::Component {
  TILEFALL_COMPONENT(LevelUpShow)
 public:
  /// The level box that pops.
  platform::Handle<platform::Transform> badge;
  /// The level number's object, grown in from nothing.
  platform::Handle<platform::Transform> number;
  /// The ring that spreads out of the badge and fades.
  platform::Handle<platform::ui::ImageWidget> ring;
  /// The sparks that fly out of the badge, each along its own direction, evenly round.
  std::vector<platform::Handle<platform::ui::ImageWidget>> sparks;
  /// The glow over the bar's track that runs in from the left.
  platform::Handle<platform::ui::RectTransform> sweep;
  /// The jingle, played through the sound manager.
  std::string clip;

  /// The badge's pop: how long, and its largest scale.
  float PopSeconds = 0.45f;
  float PopScale = 1.35f;
  /// The ring and sparks: how long they fly, the ring's last scale and how far sparks go (units
  /// of the badge's parent).
  float BurstSeconds = 0.7f;
  float RingScale = 2.6f;
  float SparkDistance = 190;
  /// When the number starts growing in, and for how long.
  float NumberDelay = 0.25f;
  float NumberSeconds = 0.35f;
  /// When the glow starts across the bar, how long it runs and how long it then takes to fade.
  float FillDelay = 0.75f;
  float FillSeconds = 0.6f;
  float FadeSeconds = 0.35f;

  /// Seconds since the running show began; -1 when none runs.
  float ShowTime = -1;
  /// The parts as the last frame set them: the badge's and the number's scale, the ring's scale and
  /// alpha, the glow's reach across the bar (0 to 1) and its alpha.
  float BadgeScale = 1;
  float NumberScale = 1;
  float RingSize = 1;
  float BurstAlpha = 0;
  float BarFill = 0;
  float FillAlpha = 0;
  /// Level-ups shown since the menu opened.
  int Shown = 0;

  /// Starts the show from its beginning (the jingle plays at once); does nothing while the
  /// component's object is hidden.
  void LevelUp();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_hidden() override;

 private:
  platform::Routine Play();
  /// Sets every part for `t` seconds into the show.
  void Pose(float t);
  /// The parts at rest: the burst and the glow unseen, the badge and number at their own size.
  void Rest();
  float Length() const;
  platform::RoutineId running_ = 0;
  std::vector<platform::Vec2> sparkHome_;
};
