// "Main", the menu scene: the profile, the sound manager and a start button that loads the battle.
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "battle/player_name_script.h"
#include "scenes/main_scene.h"
#include "scenes/sample_scene.h"
#include "scenes/sample_scene_results.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scenes.h"
#include "scenes/scene_loader.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

// Every designer value of the menu scene.
struct MainSceneValues {
  platform::Vec3 cameraPosition{0, 6, -10};
  platform::Vec3 cameraAngles{25, 0, 0};  // degrees: looking slightly down
  // The profile made here, when the game starts in the menu, names every bot of the battle.
  int nicknameSlots = SampleSceneValues{}.botCount;
  SoundValues sounds{};  // the same clip table as the battle's
};

}  // namespace

void BuildMainScene(platform::World& world) {
  using platform::Color;
  const MainSceneValues v;
  BuildProfile(world, v.nicknameSlots);
  BuildSoundManager(world, v.sounds);
  BuildCameraAndLight(world, v.cameraPosition, v.cameraAngles);
  auto& root = world.create_object("MenuCanvas");
  root.add<platform::ui::Canvas>();
  root.add<platform::ui::RectTransform>().stretch();
  auto& loader = root.add<SceneLoader>();
  Label(world, root, "Title", "Tilefall", {0.5f, 0.75f}, {1000, 240}, 170).color = Color::rgb8(255, 214, 0);
  auto& name = Label(world, root, "PlayerName", "", {0.5f, 0.6f}, {900, 120}, 70);
  name.object().add<PlayerNameScript>();
  auto& start = world.create_object("StartButton", &root);
  Element(start, {0.5f, 0.3f}, {520, 170});
  start.add<platform::ui::ImageWidget>().color = Color::rgb8(255, 196, 0);
  start.add<platform::ui::Button>().bind_click(loader, "LoadScene", {std::string("SampleScene")});
  Label(world, start, "Label", "Start", {0.5f, 0.5f}, {520, 170}, 80).color = Color::rgb8(40, 30, 10);
}

void RegisterScenes(platform::World& world) {
  world.register_scene("Main", BuildMainScene);
  world.register_scene("SampleScene", BuildSampleScene);
}

}  // namespace scenes
