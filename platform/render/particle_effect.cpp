#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform::render {

void ParticleEffect::on_first_frame() {
  // The burst waits for the first frame so that whoever spawned the effect can set its colour.
  // The effect draws from its own generator so that showing effects never shifts the game's draws.
  const Vec3 origin = transform().position();
  Random random(world().time().frame() * 0x9E3779B97F4A7C15ull ^
                static_cast<std::uint64_t>(static_cast<std::int64_t>(origin.x * 1000 + origin.z * 7919 + origin.y * 104729)));
  particles_.clear();
  pending_steps_.clear();
  for (int i = 0; i < std::max(0, burst_count); ++i) {
    Vec3 dir{random.range(-1.0f, 1.0f), random.range(0.2f, 1.0f), random.range(-1.0f, 1.0f)};
    dir = dir.normalized();
    Particle p;
    p.position = origin;
    p.velocity = dir * (speed * random.range(0.5f, 1.0f));
    p.lifetime = std::max(0.01f, lifetime * random.range(0.6f, 1.0f));
    p.size = size * random.range(0.6f, 1.2f);
    p.spin = random.range(0.0f, 360.0f);
    particles_.push_back(p);
  }
  age_ = 0;
  shortest_ = ShortestLifetime();
  emitted_ = true;
}

float ParticleEffect::ShortestLifetime() const {
  float shortest = std::numeric_limits<float>::infinity();
  for (const Particle& p : particles_) shortest = std::min(shortest, p.lifetime);
  return shortest;
}

void ParticleEffect::on_frame() {
  const float dt = world().time().delta();
  // The pieces of a burst are born together and age alike: one sum is every piece's age, and only
  // when it reaches the shortest life left does any piece go.
  age_ += dt;
  if (age_ >= shortest_) {
    std::erase_if(particles_, [this](const Particle& p) { return age_ >= p.lifetime; });
    shortest_ = ShortestLifetime();
  }
  if (particles_.empty()) pending_steps_.clear();
  else pending_steps_.push_back({dt, gravity});
  if (finished() && top_effect() && everything_below_finished() && !object().destroying())
    world().destroy(&object());
}

void ParticleEffect::fly() const {
  // The same operations in the same order as a step taken every frame, so every piece ends where it would have.
  for (Particle& p : particles_) {
    p.age = age_;
    for (const Step& s : pending_steps_) {
      p.velocity.y -= s.gravity * s.dt;
      p.position += p.velocity * s.dt;
      p.spin += 400 * s.dt;
    }
  }
  pending_steps_.clear();
}

Color ParticleEffect::particle_color(const Particle& p) const {
  // Alpha falls linearly: at age 0.35 of a 0.7 lifetime, half is left.
  Color c = start_color;
  c.a *= 1 - clamp01(p.age / p.lifetime);
  return c;
}

bool ParticleEffect::top_effect() const {
  for (GameObject* o = object().parent(); o; o = o->parent())
    if (o->get<ParticleEffect>()) return false;
  return true;
}

bool ParticleEffect::everything_below_finished() const {
  std::vector<ParticleEffect*> effects;
  object().get_all_in_children(effects, true);
  return std::all_of(effects.begin(), effects.end(), [](ParticleEffect* e) { return e->finished() || !e->active(); });
}

void ParticleEffect::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, start_color);
  TILEFALL_FIELD_IN(v, burst_count, 0, 1000);
  TILEFALL_FIELD_IN(v, lifetime, 0, 60);
  TILEFALL_FIELD_IN(v, speed, 0, 1000);
  TILEFALL_FIELD_IN(v, size, 0, 100);
  TILEFALL_FIELD_IN(v, gravity, -1000, 1000);
}

}  // namespace platform::render
