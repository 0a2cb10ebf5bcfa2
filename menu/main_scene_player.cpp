/*
 * Fills a menu character's name plate on request, from the profile for the player's own character
 * and from the inherited roster for the others.
 */
#include "menu/main_scene_player.h"

#include "battle/game_manager.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/ui/text.h"

void MainScenePlayer::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, NameText);
  v.method("NameCheck", [this](const platform::MethodCall&) { NameCheck(); });
}

void MainScenePlayer::on_created() {
  if (auto* animator = object().get<platform::render::Animator>()) animator->set_trigger("_One");
}

void MainScenePlayer::NameCheck() {
  platform::ui::RichText* label = NameText.get();
  if (!label) return;
  if (platform::GameObject* box = label->object().parent())
    if (platform::GameObject* plate = box->parent()) plate->set_shown(true);
  // The object's name decides, so renaming it in the scene would give the player a random
  // nickname.
  if (object().name() == kRealPlayer) {
    // A player's name is shown as typed, never read as markup.
    if (const GameManager* profile = GameManager::instance.in(world())) label->set_literal_text(profile->PlayerName);
    return;
  }
  // Drawn anew on each call, and nothing here keeps two characters from getting the same nickname.
  const int pick = world().random().range(0, static_cast<int>(names.size()));
  label->set_literal_text(names[static_cast<std::size_t>(pick)]);
}
