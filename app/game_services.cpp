#include "app/game_services.h"

#include "platform/ads/simulated_ads.h"
#include "platform/app/app_pause.h"
#include "platform/audio/audio_system.h"
#include "platform/haptics/haptics.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "scenes/paused_overlay.h"
#include "scenes/scenes.h"
#include "services/ad_services.h"

namespace tilefall {

void install_game(platform::World& world, ServiceChoice choice) {
  // Rendering state, animation and paint; headless runs keep the paint on the CPU.
  world.add_system<platform::render::RenderSystem>();
  world.add_system<platform::PhysicsSystem>();
  world.add_system<platform::NavigationSystem>();
  world.add_system<platform::ui::UiSystem>(
      world, platform::ui::UiSystem::Options{choice.font_text ? platform::ui::TextEngine::Mode::Font
                                                              : platform::ui::TextEngine::Mode::Metrics});
  world.add_system<platform::haptics::Haptics>(world, choice.window ? platform::haptics::make_rumble_backend() : nullptr);
  // Headless runs record what would have played; the window plays it.
  world.add_system<platform::audio::AudioSystem>(choice.window ? platform::audio::make_mixer_backend() : nullptr);
  // The simulated ad services counting game time, and the game's ads over them; services already
  // on the world (the app's configured ones, a test's) are kept.
  if (!world.system<platform::ads::AdService>()) world.add_system<platform::ads::SimulatedAds>(world);
  if (!world.system<Ads>()) world.add_system<AdServices>(world);
  // The one pause of the game: the background's (the window loop, a phone's lifecycle), the lost
  // focus's (the desktop's window loop) and the player's (the back button in a battle). Sound
  // stops with game time.
  auto& pause = world.add_system<platform::AppPause>(world);
  pause.add_listener([audio = world.system<platform::audio::AudioSystem>()](bool paused) {
    if (paused) audio->pause();
    else audio->resume();
  });
  // A paused game says so: the sign goes up with the pause and comes down with it. Under a
  // full-screen ad the ad says enough; a pause that outlasts the ad puts the sign up after it.
  pause.add_listener([w = &world, p = &pause](bool) {
    if (p->shown()) scenes::ShowPausedOverlay(*w);
    else scenes::HidePausedOverlay(*w);
  });
  scenes::RegisterScenes(world);
}

}  // namespace tilefall
