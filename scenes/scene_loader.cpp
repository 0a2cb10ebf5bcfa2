/*
 * Passes a scene name, given directly or as a described method's first text argument, to the
 * world's loader.
 */
#include "scenes/scene_loader.h"

#include "platform/core/fields.h"
#include "platform/core/world.h"

void SceneLoader::LoadScene(const std::string& name) { world().load_scene(name); }

void SceneLoader::describe(platform::FieldVisitor& v) {
  v.method("LoadScene", [this](const platform::MethodCall& c) { LoadScene(c.text(0)); });
}
