// Gives a bot's body its palette colour the moment it is created.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class ColorsParent;
namespace platform::render {
class PaintSurface;
}

/// On a bot's body (the object with the body renderer and its paintable surface). When created it
/// puts palette entry `value` - 1 on the body material's "_Color" and on the surface's base
/// colour, so every reader of the bot's colour sees it from then on.
class ColorChanager : public platform::Component {
  TILEFALL_COMPONENT(ColorChanager)
 public:
  /// The palette.
  platform::Handle<ColorsParent> colorparent;
  /// The paintable surface on the same object; taken when created.
  platform::Handle<platform::render::PaintSurface> paintTexture;
  /// The bot's palette number, 1 and up.
  int value = 1;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
};
