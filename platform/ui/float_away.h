// A label that shows a short text, rises and fades, then hides itself.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::ui {

/// On a label's element (with a RectTransform and a text label): each `play` shows the object with
/// the given text and colour, and over `duration` seconds of game time it rises `rise` canvas units
/// from where it was placed, fading out over the last `fade_share` of that time; then it hides
/// itself and goes back to its place.
class FloatAway : public Component {
  TILEFALL_COMPONENT(FloatAway)
 public:
  /// Canvas units risen by the end of a play.
  float rise = 60;
  /// Seconds from a play's start until the label is gone.
  float duration = 1.0f;
  /// The share of `duration`, at its end, over which the label fades out.
  float fade_share = 0.5f;
  /// Plays started so far, for whoever checks that something was said.
  int plays = 0;

  /// Shows `text` in `color` now, from the label's own place; a play under way starts over.
  void play(const std::string& text, Color color);
  /// A play is under way (the label shows).
  bool playing() const { return playing_; }
  /// The opacity the label has now, 0 to 1.
  float opacity() const;

  void describe(FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;

 private:
  void apply();
  void remember_place();
  float elapsed_ = 0;
  bool playing_ = false;
  bool placed_ = false;  // start_y_ holds the label's own place
  float start_y_ = 0;
  Color color_ = Color::white();
  float outline_alpha_ = 0;
};

}  // namespace platform::ui
