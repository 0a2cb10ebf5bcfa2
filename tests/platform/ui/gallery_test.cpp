/*
 * Builds the preview scene in a world with no window, runs one frame, then checks the result
 * through placements, the draw list and the widgets' own text.
 */
#include <gtest/gtest.h>

#include "platform/ui/input_field.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "tools/ui_preview/widget_gallery.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

TEST(Gallery, EveryWidgetOfThePreviewSceneIsLaidOutAndDrawn) {
  World w;
  set_log_quiet(true);
  // Metrics mode uses fixed character widths, so the result does not depend on an installed font.
  auto& ui = w.add_system<UiSystem>(w, UiSystem::Options{TextEngine::Mode::Metrics});
  tools::build_widget_gallery(w);
  w.frame(0.02f);
  for (const char* path : {"Canvas/Clock/Time", "Canvas/KillFeed/Line", "Canvas/Bars/Front/Fill", "Canvas/NameField",
                           "Canvas/StartButton", "Canvas/Joystick/Knob"})
    EXPECT_TRUE(w.find_path(path) && ui.placement(*w.find_path(path))) << path;

  int flags = 0, placeholders = 0;
  for (const auto& q : ui.draw_list().quads) {
    // A negative index stands for a quad without a texture, which has no name to look up.
    if (q.texture < 0) continue;
    const std::string& name = w.textures().name(q.texture);
    flags += name.starts_with("img_netional_flag/");
    // A missing flag draws the shared placeholder, so it is recognised by texture index and not by
    // the flag name it asked for.
    placeholders += q.texture == ui.sprites().placeholder();
  }
  EXPECT_EQ(flags, 4);
  EXPECT_EQ(placeholders, 1);  // flag 246 does not exist
  auto* line = w.find_path("Canvas/KillFeed/Line")->get<RichText>();
  EXPECT_EQ(line->shown_text(), "You Killed <color=#00ff00>Hacker</color>");
  auto* field = w.find_path("Canvas/NameField")->get<InputField>();
  EXPECT_EQ(field->text(), "플레이어 Kim");
}

}  // namespace
