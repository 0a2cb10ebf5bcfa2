// Bindings are looked up once, when their widget joins the scene, and then called directly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/binding.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/pointer_area.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

using namespace platform;
using namespace platform::ui;

namespace {

// A binding target that counts the walks through its describe() and records its calls (in a
// record that outlives it, so that a test can tell that nothing reached it after it went).
class Counted : public Component {
  TILEFALL_COMPONENT(Counted)

 public:
  // Goes up once per walk, whatever name is being sought, so comparing two readings tells whether
  // a lookup by name took place in between.
  int describes = 0;
  // Shared so that a test can copy the pointer before the component is destroyed and still read
  // the calls afterwards.
  std::shared_ptr<std::vector<std::string>> record = std::make_shared<std::vector<std::string>>();
  const std::vector<std::string>& calls() const { return *record; }
  void describe(FieldVisitor& v) override {
    ++describes;
    // Each handler captures this, so a method found here is tied to this one instance and cannot
    // serve another Counted.
    v.method("Down", [this](const MethodCall& c) { note("Down", c); });
    v.method("Drag", [this](const MethodCall& c) { note("Drag", c); });
    v.method("Up", [this](const MethodCall& c) { note("Up", c); });
  }

 private:
  // Writes the first two arguments as integers, so a down at (540, 600) is recorded as "Down
  // 540,600".
  void note(const char* what, const MethodCall& c) {
    record->push_back(std::string(what) + " " + std::to_string(c.integer(0)) + "," + std::to_string(c.integer(1)));
  }
};

// Every log line with its level while it lives.
struct Lines {
  std::vector<std::pair<LogLevel, std::string>> all;
  int id;
  // The listener captures this, so a Lines must stay where it was built. The text arrives as a
  // view and is copied to outlast the call. Since all is declared before id, the vector exists by
  // the time the listener is registered.
  Lines() : id(add_log_listener([this](LogLevel l, std::string_view t) { all.emplace_back(l, std::string(t)); })) {}
  ~Lines() { remove_log_listener(id); }
  int errors() const {
    int n = 0;
    for (auto& [level, text] : all) n += level == LogLevel::Error;
    return n;
  }
};

// A world with the interface service on a 1080x1920 screen.
struct Stage {
  World world;
  Stage() {
    set_log_quiet(true);
    world.add_system<UiSystem>(world, UiSystem::Options{TextEngine::Mode::Metrics});
    // The points used by the tests, such as (540, 600), lie inside this size, so a stretched area
    // covers them.
    world.input().set_screen_size({1080, 1920});
  }
  // Nothing is delivered here; the event waits for the next world.frame(), and several may be
  // queued for the same frame.
  void queue(PointerEvent::Kind kind, Vec2 at) { world.input().queue(PointerEvent{kind, at}); }
};

// "Canvas/Area": a full-screen pointer area whose down, drag and up go to `target`.
GameObject& BuildArea(World& w, Handle<Component> target, const std::string& drag_method, bool hidden) {
  auto& root = w.create_object("Canvas");
  root.add<Canvas>();
  root.add<RectTransform>().stretch();
  auto& area = w.create_object("Area", &root);
  area.add<RectTransform>().stretch();
  area.add<ImageWidget>().color = Color{1, 1, 1, 0};
  auto& pointer = area.add<PointerArea>();
  // Only the drag's method name varies between callers. An empty target handle leaves all three
  // bindings without a target.
  pointer.on_down.push_back({target, "Down", {}});
  pointer.on_drag.push_back({target, drag_method, {}});
  pointer.on_up.push_back({target, "Up", {}});
  area.set_shown(!hidden);
  return root;
}

// Returns the first report for the event, or null when there is none. The pointer leads into the
// caller's vector, which has to outlive it.
const BindingReport* Report(const std::vector<BindingReport>& all, std::string_view event) {
  for (const BindingReport& r : all)
    if (r.event == event) return &r;
  return nullptr;
}

TEST(Binding, IsLookedUpOnceWhenItsWidgetJoinsTheSceneAndFailsLoudlyThereWhenItCannotBe) {
  struct Case {
    const char* what;
    std::string drag_method;
    bool has_target;
    bool hidden_at_load;
    bool target_destroyed_after_load;
    std::vector<std::string> errors_at_load;
    bool drag_resolved;
    std::vector<std::string> calls;
  };
  const std::string misspelt = R"(ui: object "Canvas/Area": PointerArea on_drag binding "Dragg" on Counted: no such method)";
  // One down, three drags and one up, matching the events sent below. With "Dragg" the three drags
  // fall out and the other two calls remain.
  const std::vector<std::string> every_call = {"Down 540,600", "Drag 600,650", "Drag 700,700", "Drag 800,750", "Up 800,750"};
  const Case cases[] = {
      {"a good binding", "Drag", true, false, false, {}, true, every_call},
      {"a misspelt method", "Dragg", true, false, false, {misspelt}, false, {"Down 540,600", "Up 800,750"}},
      {"a misspelt method on an area hidden at load", "Dragg", true, true, false, {misspelt}, false,
       {"Down 540,600", "Up 800,750"}},
      {"a missing target", "Drag", false, false, false,
       {R"(ui: object "Canvas/Area": PointerArea on_down binding "Down": no target)",
        R"(ui: object "Canvas/Area": PointerArea on_drag binding "Drag": no target)",
        R"(ui: object "Canvas/Area": PointerArea on_up binding "Up": no target)"},
       false, {}},
      {"a target destroyed after load", "Drag", true, false, true, {}, true, {}},
  };
  for (const Case& c : cases) {
    // Each case runs in a fresh Stage both ways, since a load and a spawn must give the same
    // results.
    for (const bool by_spawn : {false, true}) {
      const std::string label = std::string(c.what) + (by_spawn ? ", spawned" : ", loaded");
      Stage s;
      Lines at_load;
      GameObject* manager = nullptr;
      Counted* target = nullptr;
      // Stays null when the case has no target, which later skips the check of the calls.
      std::shared_ptr<std::vector<std::string>> calls;
      // The down and up bindings share the drag's target; without one, the area has none at all.
      auto build = [&](World& w) -> GameObject& {
        Handle<Component> to;
        if (c.has_target) {
          manager = &w.create_object("Manager");
          target = &manager->add<Counted>();
          // Taken while the component is alive; the case that destroys it reads the record through
          // this copy.
          calls = target->record;
          to = Handle<Component>(target);
        }
        return BuildArea(w, to, c.drag_method, c.hidden_at_load);
      };
      if (by_spawn) {
        // build fills in manager, target and calls through its reference captures, so it must have
        // run by the time the spawn or the load returns.
        ASSERT_NE(s.world.spawn(make_template("Area", build)), nullptr) << label;
      } else {
        s.world.register_scene("Test", [&](World& w) { build(w); });
        ASSERT_TRUE(s.world.load_scene("Test")) << label;
      }

      // The error comes at load, before any event, however the area is shown.
      std::vector<std::string> load_lines;
      for (auto& [level, text] : at_load.all) load_lines.push_back(text);
      // Compares lines of every level, so an extra warning fails too. The count of errors that
      // follows then proves that each expected line is an error.
      EXPECT_EQ(load_lines, c.errors_at_load) << label;
      EXPECT_EQ(at_load.errors(), static_cast<int>(c.errors_at_load.size())) << label;
      const std::vector<BindingReport> listed = list_bindings(s.world);
      // Bindings that could not be resolved are still listed, so the count is three even with a
      // misspelt method or no target.
      ASSERT_EQ(listed.size(), 3u) << label;
      const BindingReport* drag = Report(listed, "on_drag");
      ASSERT_NE(drag, nullptr) << label;
      EXPECT_EQ(drag->object, "Canvas/Area") << label;
      EXPECT_EQ(drag->widget, "PointerArea") << label;
      EXPECT_EQ(drag->target, c.has_target ? "Counted" : "") << label;
      EXPECT_EQ(drag->method, c.drag_method) << label;
      EXPECT_EQ(drag->resolved, c.drag_resolved) << label;
      // A snapshot, not a fixed number: the test does not depend on how many walks the load makes,
      // just on none being added by the events.
      const int describes_at_load = target ? target->describes : 0;

      // The area has to be shown before the events, as this case still expects its down and up
      // calls.
      if (c.hidden_at_load) s.world.find_path("Canvas/Area")->set_shown(true);
      if (c.target_destroyed_after_load) {
        // The raw pointer would dangle after this, so it is cleared, which also skips the describe
        // count below. The record remains readable through calls and must stay empty.
        s.world.destroy(manager);
        target = nullptr;
      }
      s.world.frame(0.02f);
      // Created after the frame above, so that lines logged while showing or destroying objects do
      // not count as lines from the events.
      Lines at_events;
      s.queue(PointerEvent::Kind::Down, {540, 600});
      s.world.frame(0.02f);
      // One frame per drag, so that each position gives its own recorded call.
      for (Vec2 at : {Vec2{600, 650}, Vec2{700, 700}, Vec2{800, 750}}) {
        s.queue(PointerEvent::Kind::Drag, at);
        s.world.frame(0.02f);
      }
      s.queue(PointerEvent::Kind::Up, {800, 750});
      s.world.frame(0.02f);

      EXPECT_EQ(at_events.errors(), 0) << label << ": nothing is reported again at the events";
      if (calls) {
        EXPECT_EQ(*calls, c.calls) << label;
      }
      if (target) {
        EXPECT_EQ(target->describes, describes_at_load) << label << ": no lookup by name at any event";
      }
      if (c.target_destroyed_after_load) {
        // Each of the three bindings is dropped with its one line, at its first event.
        ASSERT_EQ(at_events.all.size(), 3u) << label;
        // The error count above is zero, so these three lines were logged at a level other than
        // Error.
        for (auto& [level, text] : at_events.all)
          EXPECT_NE(text.find("is gone; the binding is dropped"), std::string::npos) << label << ": " << text;
        // A binding whose target has gone leaves the list, whereas an unresolved one stays in it.
        EXPECT_TRUE(list_bindings(s.world).empty()) << label;
      } else {
        EXPECT_TRUE(at_events.all.empty()) << label;
      }
    }
  }
}

TEST(Binding, AddedToAWidgetAlreadyInTheSceneIsLookedUpAtItsFirstEventOnly) {
  Stage s;
  // Built outside any load or spawn, as a tool or a test builds: every object is in the scene at
  // once, before its bindings are written.
  auto& target = s.world.create_object("Manager").add<Counted>();
  GameObject& root = BuildArea(s.world, &target, "Drag", false);
  // Appended after the good "Drag" binding, so one event runs both and shows that the bad one does
  // not stop the good one.
  root.find_child("Area")->get<PointerArea>()->on_drag.push_back({&target, "Dragg", {}});
  s.world.frame(0.02f);
  // A frame without pointer events looks nothing up.
  EXPECT_EQ(target.describes, 0);

  Lines lines;
  // Both events go into one frame: one lookup for on_down plus two for on_drag make the three
  // walks expected below. The up binding has not been needed yet.
  s.queue(PointerEvent::Kind::Down, {540, 600});
  s.queue(PointerEvent::Kind::Drag, {600, 600});
  s.world.frame(0.02f);
  EXPECT_EQ(target.describes, 3) << "the down's binding and the drag's two, once each";
  ASSERT_EQ(lines.all.size(), 1u);
  EXPECT_EQ(lines.all[0].second, R"(ui: object "Canvas/Area": PointerArea on_drag binding "Dragg" on Counted: no such method)");
  // Five more drags, x from 610 to 614, each in its own frame; none may add a walk or a log line.
  for (int i = 0; i < 5; ++i) {
    s.queue(PointerEvent::Kind::Drag, {610.0f + static_cast<float>(i), 600});
    s.world.frame(0.02f);
  }
  s.queue(PointerEvent::Kind::Up, {620, 600});
  s.world.frame(0.02f);
  EXPECT_EQ(target.calls(), (std::vector<std::string>{"Down 540,600", "Drag 600,600", "Drag 610,600", "Drag 611,600",
                                                    "Drag 612,600", "Drag 613,600", "Drag 614,600", "Up 620,600"}));
  // Three walks from the first frame plus one for the first up.
  EXPECT_EQ(target.describes, 4) << "later events call what the first of each found";
  EXPECT_EQ(lines.all.size(), 1u) << "an unresolved binding is reported once";
}

TEST(Binding, GivenAnotherTargetAfterItsLookupCallsOnlyTheNewTarget) {
  Stage s;
  auto& first_obj = s.world.create_object("First");
  auto& first = first_obj.add<Counted>();
  auto& second = s.world.create_object("Second").add<Counted>();
  // The list belongs to the test and is handed to call_bindings directly, so no pointer events are
  // needed.
  std::vector<MethodBinding> list;
  list.push_back({&first, "Drag", {}});
  auto& widget = s.world.create_object("Widget").add<PointerArea>();
  const MethodArg xy[] = {1.0, 2.0};
  // This first call makes the lookup, leaving a found method that belongs to the first target.
  call_bindings(widget, "on_drag", list, xy);
  ASSERT_EQ(first.calls().size(), 1u);
  // Copies the shared pointer, because the reference to the first component is no longer usable
  // once its object is destroyed.
  const auto first_record = first.record;

  // The method found on the first target captures it: it must never be called for the second.
  list[0].target = Handle<Component>(&second);
  s.world.destroy(&first_obj);
  s.world.frame(0.02f);
  // Called twice to cover both the new lookup after the change of target and the reuse of its
  // result.
  call_bindings(widget, "on_drag", list, xy);
  call_bindings(widget, "on_drag", list, xy);
  EXPECT_EQ(second.calls(), (std::vector<std::string>{"Drag 1,2", "Drag 1,2"}));
  // Still the one call made before the target changed.
  EXPECT_EQ(first_record->size(), 1u);
  // The binding survives the loss of its old target because it now points at a live one.
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
