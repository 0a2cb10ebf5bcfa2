// A tiny battle built in the test: the battle state, a player on a small floor, the joystick on
// "Canvas", a clock label and a board. Each test asks only for what it needs.
#pragma once

#include <string>
#include <vector>

#include "flow/count_down_script.h"
#include "flow/game_scene_canvas_script_holder.h"
#include "battle/in_game_manager.h"
#include "combatants/bullet.h"
#include "combatants/bullet_stater.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include "results/kill_the_enemy.h"
#include "results/ranking_check.h"

namespace fixture {

struct Options {
  int bots = 0;               // bot bodies registered after the player
  bool countdown = false;     // a countdown (the battle opens 1.5 s in); otherwise open at once
  bool physics = true;        // a physics system, a floor and a body for the player
  int muzzles = -1;           // muzzles on the player, aiming down at the floor ahead; -1: multishot + 6
  int multishot = 1;
  float fire_interval = 0.5f;
  std::vector<float> camera_positions{0, 12, -9};
};

struct Battle {
  platform::World world;
  InGameManager* battle = nullptr;
  PlayerMovement* player = nullptr;
  JoyStick* joy = nullptr;
  GameSceneCanvasScriptHolder* holder = nullptr;
  platform::ui::Text* clock = nullptr;
  RankingCheck* board = nullptr;
  platform::GameObject* rank = nullptr;
  std::vector<platform::GameObject*> bots;
};

/// The floor layer the muzzle rays strike.
inline constexpr const char* kFloorLayer = "Floor";

/// A bullet template: a small sphere on the layer "Bullet" with a Bullet component.
inline platform::TemplateRef BulletTemplate() {
  return platform::make_template("TestBullet", [](platform::World& w) -> platform::GameObject& {
    auto& o = w.create_object("BulletCopy");
    o.set_layer("Bullet");
    o.add<Bullet>().speed = 10;
    o.add<platform::SphereCollider>().set_radius(0.2f);
    return o;
  });
}

inline void Build(Battle& b, const Options& opt) {
  platform::World& w = b.world;
  if (opt.physics) {
    w.add_system<platform::PhysicsSystem>();
    auto& floor = w.create_object("Floor");
    floor.set_layer(kFloorLayer);
    floor.transform().set_position({0, -0.5f, 0});
    floor.add<platform::BoxCollider>().set_size({20, 1, 20});
  }

  auto& state = w.create_object("InGameManager");
  b.battle = &state.add<InGameManager>();
  b.battle->GameStart = !opt.countdown;

  auto& kill = w.create_object("KilltheEnemy");
  kill.add<KilltheEnemy>();

  // The player: named "Player", body as child 1, muzzles under the cannon.
  auto& player = w.create_object("Player");
  player.set_tag("Player");
  player.transform().set_position({0, 0.5f, 0});
  w.create_object("Model", &player);
  w.create_object("Body", &player);
  auto& cannon = w.create_object("Cannon", &player);
  b.player = &player.add<PlayerMovement>();
  b.player->MultiShotCount = opt.multishot;
  b.player->CameraPositions = opt.camera_positions;
  b.player->BulletObj = BulletTemplate();
  b.player->layerMask = w.layers().mask({kFloorLayer});
  player.add<BulletStater>().speed = opt.fire_interval;
  const int muzzles = opt.muzzles >= 0 ? opt.muzzles : opt.multishot + 6;
  for (int i = 0; i < muzzles; ++i) {
    auto& m = w.create_object("Muzzle" + std::to_string(i), &cannon);
    m.transform().set_local_position({-1.5f + 0.5f * static_cast<float>(i), 1.0f, 1.0f});
    m.transform().set_local_euler_angles({20, 0, 0});  // pitched down: the ray meets the floor ahead
    b.player->BulletTransform.emplace_back(&m.transform());
  }
  if (opt.physics) {
    auto& body = player.add<platform::RigidBody>();
    body.set_freeze_rotation({true, false, true});
    player.add<platform::CapsuleCollider>().set_height(1.0f);
  }
  b.battle->RegisterPlayer(player.transform());
  for (int i = 0; i < opt.bots; ++i) {
    auto& bot = w.create_object("Bot" + std::to_string(i + 1));
    bot.set_tag("Player");
    bot.transform().set_position({3.0f + 2.0f * static_cast<float>(i), 0.5f, 5});
    b.bots.push_back(&bot);
    b.battle->Targets.emplace_back(&bot.transform());
  }

  // The interface root carries the joystick.
  auto& canvas = w.create_object("Canvas");
  b.joy = &canvas.add<JoyStick>();
  b.joy->Player = &player;
  b.holder = &canvas.add<GameSceneCanvasScriptHolder>();
  auto& clock = w.create_object("Timer", &canvas);
  b.clock = &clock.add<platform::ui::Text>();
  b.holder->TimerTxT = b.clock;
  auto& end = w.create_object("GameEnd", &canvas);
  end.set_shown(false);
  b.holder->GameEnd = &end;
  auto& victory = w.create_object("Victory", &canvas);
  victory.set_shown(false);
  b.holder->Victory = &victory;
  b.rank = &w.create_object("Rank", &canvas);
  b.board = &b.rank->add<RankingCheck>();
  w.create_object("Title", b.rank);
  auto& rows = w.create_object("Rows", b.rank);
  for (int i = 0; i < 8; ++i) w.create_object("Row" + std::to_string(i), &rows);
  w.create_object("Footer", b.rank);
  b.holder->Rank = b.rank;

  if (opt.countdown) {
    auto& panel = w.create_object("JoyStickPanel", &canvas);
    panel.set_shown(false);
    auto& count = w.create_object("CountDown", &canvas);
    auto& script = count.add<CountDownScript>();
    script.CountDownText = &count.add<platform::ui::Text>();
    script.JoyStickPanel = &panel;
  }
}

/// Builds the tiny battle as a scene load, so hooks run in the order of a real load.
inline void Load(Battle& b, const Options& opt = {}) {
  b.world.register_scene("Tiny", [&b, opt](platform::World&) { Build(b, opt); });
  b.world.load_scene("Tiny");
}

/// Runs whole frames of a fixed frame time.
inline void Run(platform::World& w, float seconds, float dt = 0.02f) {
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) w.frame(dt);
}

}  // namespace fixture
