// The interface service: lays out every canvas, draws it into a list for the renderer, routes
// pointer events to the topmost element under the pointer, runs tweens and the focused text field.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/system.h"
#include "platform/core/ui_draw.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text_engine.h"
#include "platform/ui/text_input.h"
#include "platform/ui/tween.h"

namespace platform::ui {

class Canvas;
class FadeUnderBand;
class Graphic;
class InputField;
class KeepApart;
class Painter;

/// A world position seen on screen: x, y in screen pixels (y up) and the distance from the
/// camera in z; nothing when it is behind the camera.
using WorldToScreen = std::function<std::optional<Vec3>(Vec3)>;

/// Something drawn over every canvas that sees the pointer before them (an ad shown over the game).
class Overlay {
 public:
  virtual ~Overlay() = default;
  /// Draws after every canvas, on a screen of `screen` pixels.
  virtual void paint(Painter& painter, Vec2 screen) = 0;
  /// Sees each pointer event before the canvases; true keeps it from them.
  virtual bool take_pointer(const PointerEvent& e) = 0;
  /// What the player sees of it where it took the last pointer-down ("the full-screen app open
  /// ad"), for whoever has to say what took a tap.
  virtual std::string name() const { return "an overlay"; }
};

/// What one tap met, from the overlays down to the canvases.
struct TapOutcome {
  /// The overlay that took it, by its name; empty when none did.
  std::string overlay;
  /// The element's handler that the tap went down on (a button, a pointer area, a field), or none.
  Handle<Component> target;
  /// The element that the hit test found under the point (the handler's object or a child of it).
  Handle<Component> hit;
  /// A button was under it while buttons take no tap (see hold_buttons), so nothing was pressed.
  bool held = false;
};

/// Where an element ended up in the last layout.
struct Placed {
  Rect screen;               // screen pixels, y up
  float pixels_per_unit = 1;
  bool world_space = false;
};

class UiSystem : public System {
 public:
  struct Options {
    /// Metrics lays text out without a font (tests, or machines without one).
    TextEngine::Mode text = TextEngine::Mode::Font;
  };
  explicit UiSystem(World& world) : UiSystem(world, Options{}) {}
  UiSystem(World& world, Options options);
  ~UiSystem() override;

  void input(World& world) override;
  void frame(World& world, float dt) override;
  void object_removed(World& world, GameObject& object) override;
  /// Looks up the bindings of every widget that a scene load or spawn built (see binding.h).
  void objects_added(World& world, const std::vector<GameObject*>& objects) override;
  /// Drops the glyph atlas; the next layout draws the text again.
  void low_memory(World& world) override;

  /// Lays out and draws every canvas now. The frame hook only marks the last layout as old; it is
  /// redone when something reads it (the window's drawing, a screenshot, the driver, a test), so a
  /// run nobody watches lays nothing out. The input hook lays out again before each press and
  /// release, so they meet what is shown at that moment.
  void refresh();
  /// The quads of the interface as it stands since the last frame, back to front.
  const UiDrawList& draw_list() const;
  /// Where `object` is placed in the layout since the last frame, or nothing if it is not laid out
  /// (hidden, no canvas above it, or a world-space panel behind the camera).
  std::optional<Placed> placement(const GameObject& object) const;

  /// Adds an overlay for as long as its owner keeps it; overlays draw in the order they were added.
  void add_overlay(std::weak_ptr<Overlay> overlay) { overlays_.push_back(std::move(overlay)); }

  /// How world-space canvases reach the screen (set by the app from the camera).
  void set_world_to_screen(WorldToScreen fn) { world_to_screen_ = std::move(fn); }
  /// The topmost shown pointer-catching element under `screen` (pixels, y up) in the layout since
  /// the last frame, or null.
  Graphic* hit_test(Vec2 screen) const;
  /// A finger's tap at `screen` (pixels, y up) now, between frames: a down and an up at that spot
  /// routed exactly as the input phase routes a player's, overlays first (the driver's click).
  TapOutcome tap(Vec2 screen);

  /// Buttons take no tap for the next `seconds` of real time (time_scale does not stop it), so
  /// that a tap meant for what was just on screen does not press what is there now. A tap whose
  /// press comes in that time presses nothing, even when it is let go after. A shorter hold never
  /// cuts a longer one short.
  void hold_buttons(float seconds);
  /// Real seconds until buttons take taps again; 0 when they do.
  float buttons_held_for() const;

  // --- text input ----------------------------------------------------------------------------

  void set_text_input(std::unique_ptr<TextInputControl> control);
  TextInputControl& text_input() { return *text_input_; }
  /// The field that has focus, or null.
  InputField* focused_field() const;
  /// Gives a field focus (null takes it away; the old field's editing ends).
  void focus(InputField* field);
  /// Keyboard events for the focused field; each returns whether a field took it.
  bool text_typed(std::string_view utf8);
  bool text_composing(std::string_view utf8);
  bool key_backspace();
  bool key_submit();

  // --- services ------------------------------------------------------------------------------

  TextEngine& text() { return *text_; }
  SpriteLibrary& sprites() { return sprites_; }

  /// Used by tween_anchored_y and kill_tween.
  TweenId add_tween(RectTransform& rect, float to, float duration, float delay);
  void kill_tween(TweenId id);
  std::size_t tween_count() const { return tweens_.size(); }

 private:
  struct Item;
  struct Tween {
    TweenId id;
    Handle<RectTransform> rect;
    float from = 0, to = 0, duration = 0, delay = 0, elapsed = 0;
    bool started = false;
  };
  void run_tweens(float dt);
  void lay_out();
  void draw();
  // Readers are const; bringing the cached layout up to date does not change what is shown.
  void lay_out_if_old() const;
  void draw_if_old() const;
  /// Lays out one canvas; with `visited`, notes every object it placed.
  void layout_canvas(Canvas& canvas, std::size_t canvas_index, std::vector<GameObject*>* visited = nullptr);
  /// One world-space panel that makes way for others: its items and objects in the layout.
  struct Apart {
    KeepApart* keep;
    std::size_t first, last;
    std::vector<GameObject*> objects;
    float depth;
  };
  /// Raises and fades the panels of `panels` so that none covers another (see KeepApart).
  void keep_apart(std::vector<Apart>& panels);
  /// Fades the items [first, last) of `fade`'s panel by how far the panel reaches into its band.
  void fade_under_band(FadeUnderBand& fade, std::size_t first, std::size_t last);
  void route(const PointerEvent& e);
  void deliver(const PointerEvent& e, std::string* taken_by);

  World& world_;
  std::unique_ptr<TextEngine> text_;
  SpriteLibrary sprites_;
  std::unique_ptr<TextInputControl> text_input_;
  WorldToScreen world_to_screen_;
  UiDrawList draw_list_;
  std::vector<Item> items_;  // drawing order of the last refresh
  std::map<const GameObject*, Placed> placed_;
  std::map<int, Handle<Component>> captured_;  // pointer id -> the handler that got the down
  Handle<InputField> focused_;
  std::vector<Tween> tweens_;
  TweenId next_tween_ = 1;
  std::vector<std::weak_ptr<Overlay>> overlays_;
  double buttons_held_until_ = 0;  // on the world's real clock
  bool layout_old_ = true;   // items_ and placed_ are from before the last frame
  bool drawing_old_ = true;  // draw_list_ is from before the last layout
};

}  // namespace platform::ui
