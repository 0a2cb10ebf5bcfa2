// An element that swells and settles back when told to, drawing the eye to a change.
#pragma once

#include "platform/core/component.h"

namespace platform::ui {

/// On an interface element: each `play` scales it (about its pivot) from `from_scale` up to
/// `peak_scale` in the first `rise_share` of `duration` seconds of game time, then back to 1.
/// Only what is drawn changes; the element's layout rectangle stays where it was.
class Pop : public Component {
  TILEFALL_COMPONENT(Pop)
 public:
  /// The scale the element starts each play from.
  float from_scale = 1;
  /// The largest scale, reached at the end of the rise.
  float peak_scale = 1.3f;
  /// Seconds from the start of a play until the element is back at its own size.
  float duration = 0.3f;
  /// The share of `duration` spent growing to the peak.
  float rise_share = 0.4f;
  /// Plays started so far, for whoever checks that a change was shown.
  int plays = 0;

  /// Starts a play now; a play under way starts over.
  void play();
  /// A play is under way.
  bool playing() const { return playing_; }
  /// The scale the element has now.
  float scale() const;

  void describe(FieldVisitor& v) override;

 protected:
  void on_frame() override;

 private:
  void apply();
  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace platform::ui
