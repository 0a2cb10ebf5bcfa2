// The menu as a player holding a phone upright sees it: every word large enough and in a colour
// that stands out from what it is drawn on, every button on the screen and apart from the others,
// in each of the menu's states.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/text.h"
#include "tests/menu/menu_fixture.h"

using namespace platform;
using namespace menu_test;

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
float Luminance(Color c) {
  const auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

struct Drawn {
  GameObject* object;
  ui::Rect screen;
};

// The interface's shown objects in drawing order (each before its children, siblings in order).
std::vector<Drawn> InDrawingOrder(Menu& m) {
  std::vector<Drawn> out;
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (!o.shown_in_hierarchy()) return;
    if (auto placed = m.Ui().placement(o)) out.push_back({&o, placed->screen});
    for (GameObject* child : o.children()) visit(*child);
  };
  visit(*m.At(kCanvas));
  return out;
}

// The three states of the menu a player can reach.
struct State {
  const char* name;
  std::vector<std::string> taps;
};
const State kStates[] = {
    {"the menu", {}},
    {"the settings panel", {kSettingsButton}},
    {"the skin panel and its notice", {kSkins, kSkinPanel + "/Face/Skin0"}},
};

}  // namespace

TEST(MainScene, EveryWordIsLargeEnoughForAPhoneAndStandsOutFromWhatItIsDrawnOn) {
  for (const State& state : kStates) {
    SCOPED_TRACE(state.name);
    Menu m;
    m.Load();
    m.Run(kPastTheTapGuard);
    for (const auto& tap : state.taps) ASSERT_TRUE(m.Tap(tap)) << tap;
    const Color sky = render::Camera::main(m.world)->background;
    const std::vector<Drawn> drawn = InDrawingOrder(m);
    int words = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const auto* label = drawn[i].object->get<ui::Text>();
      if (!label || label->shown_text().empty()) continue;
      ++words;
      // 40 of the 1080 units across the screen is about 2.5 mm on a phone.
      EXPECT_GE(label->font_size, 40.0f) << drawn[i].object->name() << " \"" << label->shown_text() << "\"";
      // What lies under the label's middle: the sky, then each image drawn before it over it.
      Color under = sky;
      const Vec2 middle = drawn[i].screen.center();
      for (std::size_t j = 0; j < i; ++j) {
        const auto* image = drawn[j].object->get<ui::ImageWidget>();
        if (!image || !image->sprite.empty() || !drawn[j].screen.contains(middle)) continue;
        const float a = image->color.a;
        under = Color{under.r * (1 - a) + image->color.r * a, under.g * (1 - a) + image->color.g * a,
                      under.b * (1 - a) + image->color.b * a, 1};
      }
      EXPECT_GE(Contrast(label->color, under), 4.5f) << drawn[i].object->name() << " \"" << label->shown_text() << "\"";
    }
    EXPECT_GT(words, 5);
  }
}

TEST(MainScene, EveryShownButtonLiesWhollyOnThePortraitScreenAndNoTwoOverlap) {
  for (const State& state : kStates) {
    SCOPED_TRACE(state.name);
    Menu m;
    m.Load();
    m.Run(kPastTheTapGuard);
    for (const auto& tap : state.taps) ASSERT_TRUE(m.Tap(tap)) << tap;
    const Vec2 screen = m.world.input().screen_size();
    ASSERT_LT(screen.x, screen.y) << "held upright";
    // The buttons a tap on their middle reaches; those under an open panel are out of reach.
    std::vector<Drawn> buttons;
    for (const Drawn& d : InDrawingOrder(m)) {
      if (!d.object->get<ui::Button>()) continue;
      const ui::Graphic* hit = m.Ui().hit_test(d.screen.center());
      for (const GameObject* o = hit ? &hit->object() : nullptr; o; o = o->parent())
        if (o == d.object) {
          buttons.push_back(d);
          break;
        }
    }
    EXPECT_GE(buttons.size(), 4u);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const ui::Rect& r = buttons[i].screen;
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y)
          << buttons[i].object->name();
      // Big enough for a thumb: 110 of the 1920 units up the screen is about 7 mm.
      EXPECT_GE(std::min(r.size().x, r.size().y), 110.0f * screen.y / 1920.0f) << buttons[i].object->name();
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        const ui::Rect& o = buttons[j].screen;
        const bool apart = r.max.x <= o.min.x || o.max.x <= r.min.x || r.max.y <= o.min.y || o.max.y <= r.min.y;
        EXPECT_TRUE(apart) << buttons[i].object->name() << " and " << buttons[j].object->name();
      }
    }
  }
}
