/*
 * Queues pointer events, runs a frame to have them handled, and reads which bound methods a
 * recording target was called with. The tests cover which element a press reaches, how a drag
 * stays with the area that took the down, and when a button counts a click. Screen y grows
 * upwards, and elements are placed by their centre.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/pointer_area.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

struct PointerScene : ui_test::UiScene {
  // Initialised after the UiScene base, so element() already has a world and canvas to work with.
  // The element is one unit wide in the corner, out of the way of the presses.
  ui_test::Target& target = element("Manager", {0, 0}, {1, 1}).add<ui_test::Target>();

  Button& button(const char* name, Vec2 center, Vec2 size, const char* method) {
    auto& o = element(name, center, size);
    // The image gives the button a graphic that the pointer can hit.
    o.add<ImageWidget>();
    auto& b = o.add<Button>();
    // The bound argument shows up in the record, as in "ReturnGame(true)".
    b.bind_click(target, method, {true});
    return b;
  }
  // Both events are queued before one frame, which handles them in order, so the click has been
  // recorded when this returns.
  void tap(Vec2 p) {
    world.input().queue(PointerEvent{PointerEvent::Kind::Down, p});
    world.input().queue(PointerEvent{PointerEvent::Kind::Up, p});
    world.frame(0.02f);
  }
};

TEST(Pointer, ATapReachesOnlyTheTopmostElementUnderIt) {
  PointerScene s;
  s.button("Under", {540, 960}, {400, 400}, "ReturnGame");
  auto& over = s.button("Over", {540, 960}, {100, 100}, "Named");
  // Replaces the argument bound by button(), so a call from this button can be told from the
  // other's.
  over.on_click[0].args = {std::string("over")};
  s.world.frame(0.02f);  // lay out once: events go to what was on screen

  // "Over" spans 490 to 590 across and "Under" 340 to 740. The first tap is inside both, the
  // second just inside "Under", and the third outside both, so two calls are expected.
  s.tap({540, 960});
  s.tap({700, 960});
  s.tap({10, 10});
  EXPECT_EQ(s.target.calls, (std::vector<std::string>{"Named over", "ReturnGame(true)"}));

  // A hidden element catches nothing; the one below it gets the tap.
  over.object().set_shown(false);
  s.world.frame(0.02f);
  s.tap({540, 960});
  EXPECT_EQ(s.target.calls.back(), "ReturnGame(true)");
}

TEST(Pointer, ALabelOnAButtonPassesTheTapToTheButtonButAnImageAboveBlocksIt) {
  PointerScene s;
  auto& b = s.button("Btn", {540, 960}, {300, 100}, "ReturnGame");
  // Being a child of the button is what lets the tap through; the label covers the whole button.
  auto& label_obj = s.element("Label", {150, 50}, {300, 100}, &b.object());
  label_obj.add<Text>().text = "Retry";
  auto& label_img = label_obj.add<ImageWidget>();  // catches the pointer, but belongs to the button
  (void)label_img;
  s.world.frame(0.02f);
  s.tap({540, 960});
  EXPECT_EQ(s.target.calls.size(), 1u);

  // The blocker is no child of the button and comes later on the canvas, so it takes the tap and
  // the count stays at one.
  auto& blocker = s.element("Blocker", {540, 960}, {1080, 1920});
  blocker.add<ImageWidget>().color = Color{0, 0, 0, 0.5f};
  s.world.frame(0.02f);
  s.tap({540, 960});
  EXPECT_EQ(s.target.calls.size(), 1u);
}

TEST(Pointer, DragAndUpGoToTheAreaThatGotTheDown) {
  PointerScene s;
  auto& o = s.element("Joystick", {540, 300}, {1080, 600});
  // Alpha zero makes the image invisible, yet it still catches the pointer.
  o.add<ImageWidget>().color = Color{1, 1, 1, 0};
  auto& area = o.add<PointerArea>();
  area.on_down.push_back({Handle<Component>(&s.target), "Down", {}});
  area.on_drag.push_back({Handle<Component>(&s.target), "Drag", {}});
  area.on_up.push_back({Handle<Component>(&s.target), "Up", {}});
  s.button("Other", {540, 1500}, {400, 400}, "RetryButton");
  s.world.frame(0.02f);

  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {500, 200}});
  // The area ends at y 600, so this drag and the later events lie outside it. They still go to the
  // area, and the up over the other button makes no click.
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Drag, {520, 900}});
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Drag, {540, 1500}});  // over the other button
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {540, 1500}});
  s.world.frame(0.02f);
  EXPECT_EQ(s.target.calls, (std::vector<std::string>{"Down 500,200", "Drag 520,900", "Drag 540,1500", "Up 540,1500"}));

  // A drag with no down before it, or after the area is gone, reaches nobody.
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {500, 200}});
  // This frame delivers the down while the area still exists, which makes the fifth call. The drag
  // and up after the destroy must add none.
  s.world.frame(0.02f);
  s.world.destroy(&o);
  s.world.frame(0.02f);
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Drag, {510, 210}});
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {510, 210}});
  s.world.frame(0.02f);
  EXPECT_EQ(s.target.calls.size(), 5u);
}

TEST(Pointer, APressHitsWhatIsShownWhenItIsHandledNotWhatTheLastFrameLaidOut) {
  // Each change happens after a frame's layout, as a timed routine's would, and the press comes
  // in the next frame's input.
  struct Case {
    const char* what;
    bool shown_before;
    std::function<void(GameObject&)> change;
    Vec2 press;
    bool reaches;
  };
  const auto move_up = [](GameObject& o) { o.get<RectTransform>()->anchored_position = {540, 1500}; };
  const Case cases[] = {
      {"shown since", false, [](GameObject& o) { o.set_shown(true); }, {500, 200}, true},
      {"hidden since", true, [](GameObject& o) { o.set_shown(false); }, {500, 200}, false},
      {"moved under the pointer since", true, move_up, {540, 1500}, true},
      {"moved away from the pointer since", true, move_up, {500, 200}, false},
  };
  for (const Case& c : cases) {
    // A new scene for each case keeps calls and visibility from carrying over.
    PointerScene s;
    auto& o = s.element("Joystick", {540, 300}, {1080, 600});
    o.add<ImageWidget>().color = Color{1, 1, 1, 0};
    o.add<PointerArea>().on_down.push_back({Handle<Component>(&s.target), "Down", {}});
    // Set before the first frame, so that frame sees the old state and the change below comes
    // after it.
    o.set_shown(c.shown_before);
    s.world.frame(0.02f);

    c.change(o);
    s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, c.press});
    s.world.frame(0.02f);
    EXPECT_EQ(s.target.calls.size(), c.reaches ? 1u : 0u) << c.what;
  }
}

TEST(Pointer, DragsBoundToATargetThatIsGoneLogOneLineAndStillReachTheOtherBindings) {
  PointerScene s;
  auto& gone_obj = s.element("Gone", {0, 0}, {1, 1});
  auto& gone = gone_obj.add<ui_test::Target>();
  auto& o = s.element("Joystick", {540, 300}, {1080, 600});
  o.add<ImageWidget>().color = Color{1, 1, 1, 0};
  auto& area = o.add<PointerArea>();
  // The binding to the lost target comes first, so the test also shows that its failure does not
  // stop the one after it.
  area.on_drag.push_back({Handle<Component>(&gone), "Drag", {}});
  area.on_drag.push_back({Handle<Component>(&s.target), "Drag", {}});
  s.world.frame(0.02f);
  // Destroyed while the area still holds a handle to it; the drags below must cope with that.
  s.world.destroy(&gone_obj);
  s.world.frame(0.02f);

  ui_test::LogCapture log;
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {500, 200}});
  s.world.frame(0.02f);
  for (int i = 0; i < 30; ++i) {
    // One drag per frame, from x 500 to 529, so a log line for each failed call would give 30
    // lines.
    s.world.input().queue(PointerEvent{PointerEvent::Kind::Drag, {500.0f + static_cast<float>(i), 200}});
    s.world.frame(0.02f);
  }
  EXPECT_EQ(s.target.calls.size(), 30u);
  EXPECT_EQ(s.target.calls.back(), "Drag 529,200");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("\"Drag\""), std::string::npos) << log.lines[0];
}

TEST(Pointer, AButtonClicksOnlyWhenTheUpIsOverIt) {
  PointerScene s;
  s.button("Btn", {540, 960}, {300, 100}, "ReturnGame");
  s.world.frame(0.02f);
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {540, 960}});
  // The button spans 390 to 690 across and 910 to 1010 up, so this point is well outside.
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {900, 100}});
  s.world.frame(0.02f);
  EXPECT_TRUE(s.target.calls.empty());
}

}  // namespace
