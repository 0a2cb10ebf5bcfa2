// Colours shared parts from whichever variant of a model is shown.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform::render {

class MeshRenderer;

/// Whenever its object is shown, sets "_Color" of every renderer in `renderers` to `color`. Lets
/// the hidden variants of one model share parts: each variant colours them as it is shown, so the
/// parts need not be built once per variant. Renderers that are gone are passed over.
class Tint : public Component {
  TILEFALL_COMPONENT(Tint)
 public:
  /// The colour given to the renderers.
  Color color = Color::white();
  /// The renderers coloured, usually outside this object.
  std::vector<Handle<MeshRenderer>> renderers;

  void describe(FieldVisitor& v) override;

 protected:
  void on_shown() override;
};

}  // namespace platform::render
