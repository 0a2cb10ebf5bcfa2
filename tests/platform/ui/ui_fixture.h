// A tiny interface scene for the widget tests: a world with a UiSystem laying text out by
// metrics, a 1080x1920 screen (one pixel per canvas unit) and helpers to add elements.
#pragma once

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ui_test {

struct UiScene {
  platform::World world;
  platform::ui::UiSystem& ui;
  platform::GameObject& canvas;

  UiScene()
      : ui(world.add_system<platform::ui::UiSystem>(world, platform::ui::UiSystem::Options{platform::ui::TextEngine::Mode::Metrics})),
        canvas(world.create_object("Canvas")) {
    platform::set_log_quiet(true);
    world.input().set_screen_size({1080, 1920});
    canvas.add<platform::ui::Canvas>();
  }

  /// An element under `parent` (the canvas when null) at a centre point with a size, in canvas units.
  platform::GameObject& element(std::string name, platform::Vec2 center, platform::Vec2 size,
                                platform::GameObject* parent = nullptr) {
    auto& o = world.create_object(std::move(name), parent ? parent : &canvas);
    auto& rt = o.add<platform::ui::RectTransform>();
    rt.set_anchor({0, 0});
    rt.pivot = {0.5f, 0.5f};
    rt.anchored_position = center;
    rt.size_delta = size;
    return o;
  }
};

/// Counts log lines while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() : id(platform::add_log_listener([this](platform::LogLevel, std::string_view t) { lines.emplace_back(t); })) {}
  ~LogCapture() { platform::remove_log_listener(id); }
};

/// A component with public methods that record their calls, as scene bindings would reach them.
class Target : public platform::Component {
  TILEFALL_COMPONENT(Target)

 public:
  std::vector<std::string> calls;
  void describe(platform::FieldVisitor& v) override {
    v.method("ReturnGame", [this](const platform::MethodCall& c) { calls.push_back(c.boolean(0) ? "ReturnGame(true)" : "ReturnGame(false)"); });
    v.method("RetryButton", [this](const platform::MethodCall&) { calls.push_back("RetryButton"); });
    v.method("Down", [this](const platform::MethodCall& c) { calls.push_back("Down " + xy(c, 0)); });
    v.method("Drag", [this](const platform::MethodCall& c) { calls.push_back("Drag " + xy(c, 0)); });
    v.method("Up", [this](const platform::MethodCall& c) { calls.push_back("Up " + xy(c, 0)); });
    v.method("Named", [this](const platform::MethodCall& c) { calls.push_back("Named " + c.text(0)); });
  }

 private:
  static std::string xy(const platform::MethodCall& c, std::size_t i) {
    return std::to_string(c.integer(i)) + "," + std::to_string(c.integer(i + 1));
  }
};

}  // namespace ui_test
