/*
 * Polls the panels each frame and hides its own object at the first one showing; empty handles are
 * skipped, and nothing here shows the object again.
 */
#include "platform/ui/hidden_under.h"

#include "platform/core/fields.h"

namespace platform::ui {

void HiddenUnder::describe(FieldVisitor& v) { TILEFALL_FIELD(v, panels); }

void HiddenUnder::on_frame() {
  for (const Handle<GameObject>& panel : panels)
    if (const GameObject* p = panel.get(); p && p->shown_in_hierarchy()) {
      object().set_shown(false);
      return;
    }
}

}  // namespace platform::ui
