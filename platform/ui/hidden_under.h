// A hint that steps aside once a panel covers what it points at.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace platform::ui {

/// Hides its object, for good, in the first frame in which any of `panels` shows.
class HiddenUnder : public Component {
  TILEFALL_COMPONENT(HiddenUnder)
 public:
  std::vector<Handle<GameObject>> panels;

  void describe(FieldVisitor& v) override;

 protected:
  void on_frame() override;
};

}  // namespace platform::ui
