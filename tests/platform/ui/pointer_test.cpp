#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/pointer_area.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

struct PointerScene : ui_test::UiScene {
  ui_test::Target& target = element("Manager", {0, 0}, {1, 1}).add<ui_test::Target>();

  Button& button(const char* name, Vec2 center, Vec2 size, const char* method) {
    auto& o = element(name, center, size);
    o.add<ImageWidget>();
    auto& b = o.add<Button>();
    b.bind_click(target, method, {true});
    return b;
  }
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
  over.on_click[0].args = {std::string("over")};
  s.world.frame(0.02f);  // lay out once: events go to what was on screen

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
  auto& label_obj = s.element("Label", {150, 50}, {300, 100}, &b.object());
  label_obj.add<Text>().text = "Retry";
  auto& label_img = label_obj.add<ImageWidget>();  // catches the pointer, but belongs to the button
  (void)label_img;
  s.world.frame(0.02f);
  s.tap({540, 960});
  EXPECT_EQ(s.target.calls.size(), 1u);

  auto& blocker = s.element("Blocker", {540, 960}, {1080, 1920});
  blocker.add<ImageWidget>().color = Color{0, 0, 0, 0.5f};
  s.world.frame(0.02f);
  s.tap({540, 960});
  EXPECT_EQ(s.target.calls.size(), 1u);
}

TEST(Pointer, DragAndUpGoToTheAreaThatGotTheDown) {
  PointerScene s;
  auto& o = s.element("Joystick", {540, 300}, {1080, 600});
  o.add<ImageWidget>().color = Color{1, 1, 1, 0};
  auto& area = o.add<PointerArea>();
  area.on_down.push_back({Handle<Component>(&s.target), "Down", {}});
  area.on_drag.push_back({Handle<Component>(&s.target), "Drag", {}});
  area.on_up.push_back({Handle<Component>(&s.target), "Up", {}});
  s.button("Other", {540, 1500}, {400, 400}, "RetryButton");
  s.world.frame(0.02f);

  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {500, 200}});
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Drag, {520, 900}});
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Drag, {540, 1500}});  // over the other button
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {540, 1500}});
  s.world.frame(0.02f);
  EXPECT_EQ(s.target.calls, (std::vector<std::string>{"Down 500,200", "Drag 520,900", "Drag 540,1500", "Up 540,1500"}));

  // A drag with no down before it, or after the area is gone, reaches nobody.
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {500, 200}});
  s.world.frame(0.02f);
  s.world.destroy(&o);
  s.world.frame(0.02f);
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Drag, {510, 210}});
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {510, 210}});
  s.world.frame(0.02f);
  EXPECT_EQ(s.target.calls.size(), 5u);
}

TEST(Pointer, AButtonClicksOnlyWhenTheUpIsOverIt) {
  PointerScene s;
  s.button("Btn", {540, 960}, {300, 100}, "ReturnGame");
  s.world.frame(0.02f);
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {540, 960}});
  s.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {900, 100}});
  s.world.frame(0.02f);
  EXPECT_TRUE(s.target.calls.empty());
}

}  // namespace
