#include "scenes/scene_parts.h"

#include "battle/game_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/sample_scene_values.h"
#include "scenes/widget_parts.h"

namespace scenes {

platform::render::Animator& AddGameAnimator(platform::GameObject& object) {
  using Motion = platform::render::Animator::Motion;
  auto& a = object.add<platform::render::Animator>();
  // The strings are the names callers use, so they must match exactly, including the leading
  // underscore that "KillAnim" lacks. The two flags are bound separately: nothing here clears one
  // when the other is set.
  a.bind_flag("_Run", Motion::RunBob);
  a.bind_flag("_Idle", Motion::IdleBreath);
  a.bind_trigger("_Fall", Motion::Tumble);
  a.bind_trigger("_Dance", Motion::Dance);
  a.bind_trigger("_One", Motion::PopIn);
  a.bind_trigger("KillAnim", Motion::Pulse);
  return a;
}

platform::GameObject& BuildProfile(platform::World& world, int nickname_slots) {
  auto& o = world.create_object("GameManager");
  // Replaces the whole list, so 3 leaves exactly three slots, at indexes 0 to 2. The count must
  // not be negative, since the cast to an unsigned size would turn -1 into an enormous length.
  o.add<GameManager>().AINames.assign(static_cast<std::size_t>(nickname_slots), "");
  return o;
}

platform::GameObject& Part(platform::World& world, platform::GameObject& parent, const char* name,
                           platform::render::MeshKind kind, platform::Color color, platform::Vec3 at,
                           platform::Vec3 scale) {
  auto& o = world.create_object(name, &parent);
  o.transform().set_local_position(at);
  o.transform().set_local_scale(scale);
  o.add<platform::render::MeshRenderer>(kind, color);
  return o;
}

platform::GameObject& BuildCameraAndLight(platform::World& world, platform::Vec3 position, platform::Vec3 euler,
                                          const ViewValues& values) {
  auto& cam = world.create_object("Main Camera");
  cam.set_tag("MainCamera");
  cam.transform().set_position(position);
  cam.transform().set_euler_angles(euler);
  auto& view = cam.add<platform::render::Camera>();
  view.field_of_view = values.fieldOfView;
  // A phone taller than the reference screen (9:16) sees as far to the sides as it does, so that
  // the menu's characters and their plates, and the battle's flanks, stay in sight.
  view.narrowest_aspect = 9.0f / 16.0f;
  auto& sun = world.create_object("Directional Light");
  sun.transform().set_euler_angles(values.sunAngles);
  auto& light = sun.add<platform::render::DirectionalLight>();
  light.intensity = values.sunIntensity;
  light.ambient_intensity = values.ambientIntensity;
  return cam;
}

platform::TemplateRef BurstTemplate(platform::World& world, const std::string& name, const BurstValues& v,
                                    platform::Color color) {
  // The template is tied to the scene load current at this call. The builder captures the name,
  // values and colour by copy, so it does not depend on the caller's arguments still existing when
  // it runs, and it creates objects in the world handed to it.
  return platform::make_scene_template(
      world.scene_load_serial(), name, [name, v, color](platform::World& w) -> platform::GameObject& {
        auto& o = w.create_object(name);
        auto& fx = o.add<platform::render::ParticleEffect>();
        fx.start_color = color;
        fx.burst_count = v.count;
        fx.lifetime = v.lifetime;
        fx.speed = v.speed;
        fx.size = v.size;
        // A count of zero or less adds no child, so code reaching for child 0 must allow for its
        // absence. The core shares the outer burst's colour and lifetime but has its own count,
        // speed and size: counts of 20 and 5 give two effects, 25 particles together.
        if (v.coreCount > 0) {
          auto& core = w.create_object("Core", &o);
          auto& spark = core.add<platform::render::ParticleEffect>();
          spark.start_color = color;
          spark.burst_count = v.coreCount;
          spark.lifetime = v.lifetime;
          spark.speed = v.coreSpeed;
          spark.size = v.coreSize;
        }
        return o;
      });
}

platform::ui::RectTransform& Element(platform::GameObject& object, platform::Vec2 anchor, platform::Vec2 size,
                                     platform::Vec2 offset) {
  auto& rect = object.add<platform::ui::RectTransform>();
  rect.set_anchor(anchor);
  rect.size_delta = size;
  rect.anchored_position = offset;
  return rect;
}

platform::ui::Text& Label(platform::World& world, platform::GameObject& parent, const std::string& name,
                          const std::string& text, platform::Vec2 anchor, platform::Vec2 size, float font_size,
                          platform::Vec2 offset) {
  auto& o = world.create_object(name, &parent);
  Element(o, anchor, size, offset);
  auto& label = o.add<platform::ui::Text>();
  label.font_size = font_size;
  SayIn(label, text, font_size);
  label.bold = true;
  return label;
}

}  // namespace scenes
