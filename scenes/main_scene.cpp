// "Main", the menu scene: the profile, the sound manager, the menu that starts the battle and its ads.
#include <string>

#include "battle/scene_names.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "scenes/main_scene.h"
#include "scenes/main_scene_ads.h"
#include "scenes/main_scene_menu.h"
#include "scenes/sample_scene.h"
#include "scenes/sample_scene_results.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scenes.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

// Every designer value of the menu scene.
struct MainSceneValues {
  platform::Vec3 cameraPosition{0, 3, -8};
  platform::Vec3 cameraAngles{10, 0, 0};  // degrees: looking slightly down at the characters
  ViewValues view{};                      // the camera's field of view and the sun
  // The profile made here, when the game starts in the menu, names every bot of the battle.
  int nicknameSlots = kBotCount;
  SoundValues sounds{};  // the same clip table as the battle's
  MenuValues menu{};     // the interface and the characters
  AdsValues ads{};       // the bottom banner and the interstitial
};

}  // namespace

void BuildMainScene(platform::World& world) {
  const MainSceneValues v;
  BuildProfile(world, v.nicknameSlots);
  BuildSoundManager(world, v.sounds);
  BuildCameraAndLight(world, v.cameraPosition, v.cameraAngles, v.view);
  BuildMenu(world, v.menu, v.cameraAngles);
  BuildAds(world, v.ads);
}

void RegisterScenes(platform::World& world) {
  world.register_scene(std::string(kMainScene), BuildMainScene);
  world.register_scene(std::string(kSampleScene), BuildSampleScene);
}

}  // namespace scenes
