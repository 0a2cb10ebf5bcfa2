// A button target that loads a scene by name.
#pragma once

#include <string>

#include "platform/core/component.h"

/// Interface buttons call `LoadScene` with a scene name, such as the start button of "Main".
class SceneLoader : public platform::Component {
  TILEFALL_COMPONENT(SceneLoader)
 public:
  /// Loads `name` at the end of the frame; an unknown name logs and changes nothing.
  void LoadScene(const std::string& name);

  void describe(platform::FieldVisitor& v) override;
};
