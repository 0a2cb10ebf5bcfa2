// A character on the menu with a name plate floating over it.
#pragma once

#include "battle/names_monobehaviour.h"
#include "platform/core/handle.h"

namespace platform::ui {
class RichText;
}

/// Fires its animator's "_One" when it is created. `NameCheck`, called by the scene's content,
/// shows the plate (the label's parent's parent) and writes on it the player's own name when this
/// object is "RealPlayer", else a nickname from the roster.
class MainScenePlayer : public NamesMonobehaviour {
  TILEFALL_COMPONENT(MainScenePlayer)
 public:
  /// The name plate's label.
  platform::Handle<platform::ui::RichText> NameText;

  /// Shows the name plate and fills it.
  void NameCheck();

  /// The object name of the character that shows the player's own name.
  static constexpr const char* kRealPlayer = "RealPlayer";

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
};
