/*
 * Pushes one start colour to a list of particle effects, either from code or through a method
 * registered by name.
 */
#include "arena/get_effect_color.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/render/particle_effect.h"

void GetEffectColor::GetParticleColor(platform::Color color) {
  for (auto& handle : particles)
    if (platform::GameObject* holder = handle.get())
      if (auto* effect = holder->get<platform::render::ParticleEffect>()) effect->start_color = color;
}

void GetEffectColor::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, particles);
  // Takes r, g, b and an optional alpha; with three numbers the colour is fully opaque.
  v.method("GetParticleColor", [this](const platform::MethodCall& c) {
    GetParticleColor({static_cast<float>(c.number(0)), static_cast<float>(c.number(1)),
                      static_cast<float>(c.number(2)), c.size() > 3 ? static_cast<float>(c.number(3)) : 1.0f});
  });
}
