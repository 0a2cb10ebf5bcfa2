/*
 * Builds one fixed scene into the given world: a screen canvas whose children are placed by anchor
 * and offset, then a separate canvas placed in 3D. Each child starts as an object with a rect,
 * made under its parent, and then gets a picture, text or control. Nothing is returned; the world
 * holds the objects, and a later frame turns them into draw data.
 */
#include "tools/ui_preview/widget_gallery.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_area.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"

namespace tools {

using namespace platform;
using namespace platform::ui;

namespace {
// Adds the RectTransform that callers later fetch with get() and dereference unchecked. The
// position is an offset from the anchor with y up, so elements anchored at the top (y = 1) use
// negative offsets to move down.
GameObject& element(World& w, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto& o = w.create_object(name, &parent);
  auto& rt = o.add<RectTransform>();
  rt.set_anchor(anchor);
  rt.anchored_position = pos;
  rt.size_delta = size;
  return o;
}

ImageWidget& image(GameObject& o, Color c, std::string sprite = {}) {
  auto& i = o.add<ImageWidget>();
  i.color = c;
  i.sprite = std::move(sprite);
  return i;
}

// T cannot be deduced from the arguments, so callers name Text or RichText. Returning the concrete
// type lets them set further fields, such as bold, on the result.
template <class T>
T& label(GameObject& o, std::string text, float size, Color c = Color::white()) {
  auto& t = o.add<T>();
  t.text = std::move(text);
  t.font_size = size;
  t.color = c;
  return t;
}
}  // namespace

void build_widget_gallery(World& w) {
  auto& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();

  auto& bg = element(w, "Background", canvas, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  bg.get<RectTransform>()->stretch();
  image(bg, Color::rgb8(38, 44, 66));

  // The clock at the top.
  auto& clock = element(w, "Clock", canvas, {0.5f, 1}, {0, -110}, {360, 120});
  image(clock, Color{0, 0, 0, 0.45f});
  label<Text>(element(w, "Time", clock, {0.5f, 0.5f}, {0, 0}, {360, 120}), "01:23", 80).bold = true;

  // A kill feed line: the game's markup around a player's name that itself holds tags.
  auto& feed = element(w, "KillFeed", canvas, {0.5f, 1}, {0, -260}, {980, 90});
  image(feed, Color{0, 0, 0, 0.35f});
  // Only the name goes through markup_literal, so its tags show as plain text. Unescaped, its own
  // closing tag would end the red colour early.
  label<RichText>(element(w, "Line", feed, {0.5f, 0.5f}, {0, 0}, {960, 90}),
                  "<color=#ffd23f><b>You Killed</b></color> <color=#ff5a5f>" + markup_literal("<color=#00ff00>Hacker</color>") +
                      "</color>",
                  44);

  // Health bars: the trailing bar behind the front bar.
  auto& bars = element(w, "Bars", canvas, {0.5f, 1}, {0, -420}, {700, 60});
  image(bars, Color::rgb8(20, 20, 20));
  // Front is made after Back and covers it up to 0.6, so Back shows between 0.6 and 0.8: 140 of
  // the 700 units of width.
  for (auto [name, value, color] : {std::tuple{"Back", 0.8f, Color::rgb8(240, 240, 240)}, std::tuple{"Front", 0.6f, Color::rgb8(90, 220, 90)}}) {
    auto& s = element(w, name, bars, {0.5f, 0.5f}, {0, 0}, {700, 60});
    s.get<RectTransform>()->stretch();
    auto& fill = element(w, "Fill", s, {0, 0}, {0, 0}, {0, 0});
    fill.get<RectTransform>()->stretch();
    image(fill, color);
    auto& slider = s.add<Slider>();
    slider.fill = Handle<RectTransform>(fill.get<RectTransform>());
    slider.set_value(value);
  }

  // Flags: Korea, the United States, the first and last, and a missing one.
  const int flags[] = {119, 229, 0, kFlagCount - 1, kFlagCount};
  // The x offsets run from -320 to 320, centring the row; a step of 160 leaves gaps of 32 between
  // flags 128 wide. The bound must match the length of the array.
  for (int i = 0; i < 5; ++i)
    image(element(w, "Flag", canvas, {0.5f, 1}, {-320.0f + 160 * i, -580}, {128, 88}), Color::white(), flag_resource(flags[i]));

  // The name field with Hangul and a composition in progress.
  auto& field_obj = element(w, "NameField", canvas, {0.5f, 0.5f}, {0, 180}, {700, 110});
  image(field_obj, Color::rgb8(250, 250, 250));
  auto& field = field_obj.add<InputField>();
  // Set before any typing. The text below has 8 characters and the composition adds one, so
  // counted in characters both fit within 12.
  field.character_limit = 12;
  auto& field_text = label<Text>(element(w, "Text", field_obj, {0.5f, 0.5f}, {0, 0}, {660, 110}), "", 48, Color::rgb8(30, 30, 30));
  field_text.h_align = HAlign::Left;
  field.text_label = Handle<TextGraphic>(&field_text);
  field.type_text("플레이어 Kim");
  // A lone consonant is a syllable still being composed, so it is passed separately from the typed
  // text.
  field.set_composition("ㅎ");

  // Buttons, one of them shining.
  auto& start = element(w, "StartButton", canvas, {0.5f, 0.5f}, {0, -60}, {520, 150});
  image(start, Color::rgb8(255, 170, 40));
  start.add<Button>();
  label<Text>(element(w, "Label", start, {0.5f, 0.5f}, {0, 0}, {520, 150}), "START", 64).bold = true;
  start.add<ShineEffect>().set_effect_factor(0.35f);

  auto& retry = element(w, "RetryButton", canvas, {0.5f, 0.5f}, {0, -260}, {420, 120});
  image(retry, Color::rgb8(70, 130, 230));
  retry.add<Button>();
  label<Text>(element(w, "Label", retry, {0.5f, 0.5f}, {0, 0}, {420, 120}), "다시 하기", 52);

  // The joystick area along the bottom, with its knob.
  auto& joy = element(w, "Joystick", canvas, {0.5f, 0}, {0, 300}, {1080, 600});
  image(joy, Color{1, 1, 1, 0.06f});
  joy.add<PointerArea>();
  image(element(w, "Ring", joy, {0.5f, 0.5f}, {0, 0}, {300, 300}), Color{1, 1, 1, 0.25f});
  // The knob is pushed off centre but stays inside the ring: 40 + 65 = 105 across, against the
  // ring's half-width of 150.
  image(element(w, "Knob", joy, {0.5f, 0.5f}, {40, 30}, {130, 130}), Color{1, 1, 1, 0.8f});

  // A world-space panel (drawn only when the UiSystem has a world-to-screen function).
  auto& panel = w.create_object("EnemyCanvas");
  panel.add<Canvas>().world_space = true;
  // This root object is not made by element(), so it needs its rect added by hand.
  panel.add<RectTransform>().size_delta = {300, 90};
  // Turns interface units into world units: 300 by 90 becomes 3 by 0.9.
  panel.transform().set_local_scale({0.01f, 0.01f, 0.01f});
  // Depth 6 is in front of ui_preview's camera, which drops points at 0.1 or nearer. At its
  // default height of 960 the scale is 864 / 6 = 144 pixels per unit, so the panel is 432 pixels
  // wide.
  panel.transform().set_position({0, 1.5f, 6});
  image(panel, Color{0, 0, 0, 0.4f});
  label<Text>(element(w, "Name", panel, {0.5f, 0.5f}, {0, 0}, {300, 90}), "Bot 한글", 40);
}

}  // namespace tools
