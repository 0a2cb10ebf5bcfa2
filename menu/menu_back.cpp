/*
 * Closes one layer of the menu per Escape press, and asks about quitting once no panel is left to
 * close.
 */
#include "menu/menu_back.h"

#include "menu/main_scene_canvas_script_holder.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace {

bool Shown(const platform::Handle<platform::GameObject>& o) {
  const platform::GameObject* g = o.get();
  return g && g->shown_in_hierarchy();
}

}  // namespace

void MenuBack::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, QuitPanel);
  v.method("AskQuit", [this](const platform::MethodCall&) { AskQuit(); });
  v.method("Quit", [this](const platform::MethodCall&) { Quit(); });
  v.method("Stay", [this](const platform::MethodCall&) { Stay(); });
}

void MenuBack::AskQuit() {
  if (auto* panel = QuitPanel.get()) panel->set_shown(true);
}

void MenuBack::Quit() { world().request_quit(); }

void MenuBack::Stay() {
  if (auto* panel = QuitPanel.get()) panel->set_shown(false);
}

void MenuBack::on_frame() {
  if (!world().input().take_key_press("Escape")) return;
  // The question comes first, so with it open over the settings panel one press removes the
  // question and the next closes the panel.
  if (Shown(QuitPanel)) return Stay();
  if (auto* menu = object().get<MainSceneCanvasScriptHolder>()) {
    // Goes through the controller instead of hiding the panel directly, because its method also
    // brings back what was hidden when the panel opened.
    if (Shown(menu->SettingPanel)) return menu->BtnSettingPanel(false);
    if (Shown(menu->SkinPanel)) return menu->BtnSkinPanel(false);
  }
  AskQuit();
}
