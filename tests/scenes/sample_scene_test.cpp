#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/battle_outcome.h"
#include "battle/game_manager.h"
#include "flow/game_scene_canvas_script_holder.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/camera_look_at.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/app/app_pause.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "app/game_services.h"
#include "scenes/paused_overlay.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scenes.h"
#include "tests/scenes/game_world.h"

using namespace platform;

namespace {

// The game's world with its services, headless, seeded.
struct Game : scene_test::GameWorld {
  int PaintedFloorTexels() {
    int n = 0;
    if (GameObject* floor = world.find("Floor"))
      for (GameObject* tile : floor->children())
        if (auto* s = tile->get<render::PaintSurface>()) n += s->painted_texels();
    return n;
  }
};

}  // namespace

TEST(SampleScene, OpensAfterTheCountdownAndItsVolleysPaintTheFloor) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(1.0f);
  EXPECT_FALSE(InGameManager::instance.in(g.world)->GameStart);
  EXPECT_EQ(g.PaintedFloorTexels(), 0) << "nobody fires before the battle opens";
  g.Run(1.5f);
  EXPECT_TRUE(InGameManager::instance.in(g.world)->GameStart);
  EXPECT_EQ(InGameManager::instance.in(g.world)->Targets.size(), 8u);
  EXPECT_TRUE(g.world.find("JoyStickArea")) << "the joystick area is shown once the battle opens";
  g.Run(2.0f);
  EXPECT_GT(g.PaintedFloorTexels(), 0) << "bullets that land leave paint";
  EXPECT_EQ(BattleOutcome(g.world), "");
  EXPECT_EQ(g.errors, "");
}

TEST(SampleScene, APlayerWhoWalksOffTheFloorFallsAndLoses) {
  Game g;
  g.world.load_scene("SampleScene");
  g.Run(2.0f);
  JoyStick* joy = JoyStick::instance.in(g.world);
  ASSERT_NE(joy, nullptr);
  // Steer straight down the screen (world -z) until off the edge.
  joy->PointDown({540, 600});
  joy->Drag({540, 300});
  g.Run(8.0f);
  EXPECT_EQ(BattleOutcome(g.world), "Defeat (fell)");
  GameObject* death = g.world.find("DeathPanel");
  ASSERT_NE(death, nullptr) << "the defeat panel is shown";
  EXPECT_TRUE(GameManager::instance.in(g.world)->DieCheck);
  EXPECT_EQ(g.world.find("Player"), nullptr);
  auto& played = static_cast<haptics::RecordingHaptics&>(g.world.system<haptics::Haptics>()->backend()).played;
  EXPECT_EQ(std::count(played.begin(), played.end(), haptics::HapticType::Failure), 1);
}

TEST(SampleScene, AFallReadsAsAFallAndTheHintStepsAsideForTheDefeatPanel) {
  Game g;
  g.world.load_scene("SampleScene");
  g.Run(2.0f);
  JoyStick* joy = JoyStick::instance.in(g.world);
  ASSERT_NE(joy, nullptr);
  joy->PointDown({540, 600});
  joy->Drag({540, 300});
  Handle<GameObject> player(g.world.find("Player"));
  ASSERT_TRUE(player);
  Handle<GameObject> body(player->child(1));
  GameObject* hint = g.world.find("Tutorial");
  ASSERT_NE(hint, nullptr) << "the joystick's own calls are no press: the hint stays";
  auto* camera = render::Camera::main(g.world);
  ASSERT_NE(camera, nullptr);
  std::vector<Quat> turns;
  float lowest_view = 1e9f, lowest_camera = 1e9f;
  int puff_frames = 0;
  for (int i = 0; i < 8 * 50 && BattleOutcome(g.world).empty(); ++i) {
    g.world.frame(0.02f);
    if (!player) break;  // gone with the defeat
    if (player->transform().position().y < -1) turns.push_back(body->transform().local_rotation());
    lowest_view = std::min(lowest_view, camera->eye().y);
    if (g.world.find("FallPuff")) ++puff_frames;
    lowest_camera = std::min(lowest_camera, camera->transform().position().y);
    EXPECT_TRUE(hint->shown_self()) << "no panel covers the battle before the defeat";
  }
  ASSERT_EQ(BattleOutcome(g.world), "Defeat (fell)");
  g.world.frame(0.02f);
  // The body tumbles on through the fall instead of starting its tumble afresh every frame.
  ASSERT_GT(turns.size(), 10u);
  EXPECT_GT(angle_between(turns.front(), turns.back()), 30.0f);
  // The camera follows the player down, but the view stops at its lowest height.
  const scenes::SampleSceneValues values;
  EXPECT_LT(lowest_camera, values.cameraLowestHeight - 1);
  EXPECT_NEAR(lowest_view, values.cameraLowestHeight, 1e-4f);
  // Going over the edge leaves a puff that clears by itself.
  EXPECT_GT(puff_frames, 5);
  EXPECT_LT(puff_frames, 60);
  EXPECT_FALSE(hint->shown_self()) << "the hint is hidden once the defeat panel covers the battle";
}

TEST(SampleScene, WithThePlayerAloneRunsTheVictoryAndReturnsToTheMenu) {
  Game g;
  g.world.load_scene("SampleScene");
  InGameManager::instance.in(g.world)->Targets.resize(1);  // as the driver does: the player alone
  g.Run(0.1f);
  EXPECT_EQ(BattleOutcome(g.world), "Victory");
  EXPECT_NE(g.world.find("Victory"), nullptr);
  g.Run(2.0f);
  auto* button = g.world.find("Continue");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->get<ui::Button>()->press());
  EXPECT_TRUE(GameManager::instance.in(g.world)->GetExp) << "the win waits for the menu";
  g.Run(0.1f);
  EXPECT_EQ(g.world.scene_name(), "Main");
  EXPECT_FALSE(GameManager::instance.in(g.world)->GetExp) << "the menu has taken the win";
  EXPECT_NE(g.world.find("StartButton"), nullptr);
  g.Run(1.0f);
  EXPECT_NEAR(g.world.settings().get_float("EXP"), 0.34f, 1e-5f) << "and credited it";
  EXPECT_EQ(g.errors, "");
}

TEST(SampleScene, ThePlayersOwnOverheadDisplayStepsAsideForTheVictoryView) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(3.0f);
  GameObject* player = g.world.find("Player");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->get<PlayerMovement>()->cameraLookAt.get(), nullptr);
  Handle<GameObject> panel(&player->get<PlayerMovement>()->cameraLookAt->object());
  EXPECT_TRUE(panel->shown_in_hierarchy()) << "the player's display floats over it through the battle";
  // The bots gone at once, as the driver takes them away: the player has won.
  for (auto& target : InGameManager::instance.in(g.world)->Targets)
    if (target && &target->object() != player) g.world.destroy(&target->object());
  InGameManager::instance.in(g.world)->Targets.resize(1);
  g.Run(0.1f);
  ASSERT_EQ(BattleOutcome(g.world), "Victory");
  // The camera swings round to the player's face; the board's rows and the display would stand
  // in one place, so the display goes while the victory shows.
  for (int i = 0; i < 150; ++i) {
    g.world.frame(0.02f);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->shown_in_hierarchy()) << "frame " << i;
  }
  GameObject* end = g.world.find("GameEnd");
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->shown_in_hierarchy());
  EXPECT_NE(g.world.find("Player"), nullptr) << "the player stays in the view";
  EXPECT_EQ(g.errors, "");
}

TEST(SampleScene, ThePlayersYouTagDrawsOverABotsDisplayThatStandsInFrontOfIt) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(3.0f);
  // The world-space displays reach the screen through the camera, as in the game's window.
  auto* ui = g.world.system<ui::UiSystem>();
  ui->set_world_to_screen([w = &g.world](Vec3 p) -> std::optional<Vec3> {
    auto* camera = render::Camera::main(*w);
    if (!camera) return std::nullopt;
    return camera->world_to_screen(p, w->input().screen_size());
  });
  GameObject* player = g.world.find("Player");
  GameObject* bot = g.world.find("Bot1");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(bot, nullptr);
  auto* camera = render::Camera::main(g.world);
  ASSERT_NE(camera, nullptr);
  // The bot a step from the player towards the camera: its display is the nearer one.
  const Vec3 at = player->transform().position();
  Vec3 towards = camera->transform().position() - at;
  towards.y = 0;
  bot->transform().set_position(at + towards * (0.8f / towards.length()));
  ui->refresh();
  const auto index_of = [&](const char* path) -> int {
    GameObject* o = g.world.find_path(path);
    if (!o) return -1;
    const auto placed = g.OnScreen(*o);
    if (!placed) return -1;
    const auto& quads = ui->draw_list().quads;
    for (std::size_t i = 0; i < quads.size(); ++i)
      if (std::abs(quads[i].min.x - placed->min.x) < 0.5f && std::abs(quads[i].min.y - placed->min.y) < 0.5f &&
          std::abs(quads[i].max.x - placed->max.x) < 0.5f && std::abs(quads[i].max.y - placed->max.y) < 0.5f)
        return static_cast<int>(i);
    return -1;
  };
  const int tag = index_of("Player/LieCanvas/NameBox/YouTag");
  const int bars = index_of("Bot1/HpCanvas/Bars");
  const int name = index_of("Bot1/HpCanvas/NameBox");
  ASSERT_GE(tag, 0);
  ASSERT_GE(bars, 0);
  ASSERT_GE(name, 0);
  EXPECT_GT(tag, bars) << "the player's tag is drawn after the bot's bars";
  EXPECT_GT(tag, name) << "and after its nickname";
  EXPECT_EQ(g.errors, "");
}

TEST(SampleScene, ThePlayerFacesTheDragWhileSteeringAndHoldsItsHeadingOnceReleased) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(2.0f);
  JoyStick* joy = JoyStick::instance.in(g.world);
  PlayerMovement* player = PlayerMovement::instance.in(g.world);
  ASSERT_NE(joy, nullptr);
  ASSERT_NE(player, nullptr);
  // Bullets do not end this player's steering: it is the heading that is watched here.
  player->HealthCount = 1000;

  // Twelve seconds of a drag swept round at one turn every three seconds: a circle of about
  // 3.6 units that stays on the floor, bumping the tiles the whole way.
  const Vec2 press{540, 600};
  joy->PointDown(press);
  float worst_while_steering = 0;
  for (int i = 0; i < 600; ++i) {
    const float angle = 2.1f * 0.02f * static_cast<float>(i);
    joy->Drag({press.x + 200 * std::cos(angle), press.y + 200 * std::sin(angle)});
    g.world.frame(0.02f);
    const Quat drag = Quat::look_rotation({joy->joyVec.x, 0, joy->joyVec.y});
    worst_while_steering = std::max(worst_while_steering, angle_between(player->transform().rotation(), drag));
  }
  EXPECT_LT(worst_while_steering, 0.5f) << "degrees between the heading and the drag";

  joy->Drop();
  g.world.frame(0.02f);
  const Quat released = player->transform().rotation();
  float worst_turn = 0;
  for (int i = 0; i < 250; ++i) {
    g.world.frame(0.02f);
    ASSERT_TRUE(PlayerMovement::instance.in(g.world)) << "the player is still in the battle";
    worst_turn = std::max(worst_turn, angle_between(player->transform().rotation(), released));
  }
  EXPECT_LT(worst_turn, 0.5f) << "degrees turned in five seconds after the release";
  EXPECT_EQ(g.errors, "");
}

TEST(SampleScene, BotsStandWithTheirFeetOnTheTileTops) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(3.0f);  // the battle has been open for a while; the first ring goes only at 6 s
  const auto& targets = InGameManager::instance.in(g.world)->Targets;
  ASSERT_EQ(targets.size(), 8u);
  // The run bob lifts the body off the floor twice a stride: its lowest point over two seconds is
  // where the feet stand.
  std::vector<float> lowest(targets.size(), 1e9f);
  for (int frame = 0; frame < 100; ++frame) {
    g.world.frame(0.02f);
    for (std::size_t i = 1; i < targets.size(); ++i) {
      const Transform* bot = targets[i].get();
      ASSERT_NE(bot, nullptr);
      const GameObject* body = bot->object().child(1);
      const auto* look = body ? body->get<render::MeshRenderer>() : nullptr;
      ASSERT_NE(look, nullptr) << bot->object().name() << " draws its body on child 1";
      Vec3 low, high;
      render::mesh_bounds(look->mesh, low, high);
      const float feet = body->transform().local_to_world().transform_point({0, low.y, 0}).y;
      lowest[i] = std::min(lowest[i], feet);
    }
  }
  for (std::size_t i = 1; i < targets.size(); ++i)
    EXPECT_NEAR(lowest[i], 0.0f, 0.02f) << targets[i]->object().name() << "'s feet against the tile tops at 0";
}

TEST(SampleScene, ItsPhysicsLooksOnlyAtTheBodiesThatMovedOrChanged) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(3.0f);  // volleys are flying; the first ring of tiles goes at 6 s
  auto& physics = *g.world.system<PhysicsSystem>();
  const std::size_t bodies = physics.body_count();
  ASSERT_GT(bodies, 150u) << "the floor's tiles are bodies";
  // Across a shrink too: the falling ring is looked at, the floor that stays is not.
  const std::uint64_t before = physics.bodies_checked();
  const int steps = 5 * 50;
  g.Run(5.0f);
  const double per_step = double(physics.bodies_checked() - before) / steps;
  EXPECT_GT(per_step, 8) << "at least the eight combatants move each step";
  EXPECT_LT(per_step, double(bodies) / 4) << "of " << bodies << " bodies";
  EXPECT_EQ(g.errors, "");
}

TEST(SampleScene, LeavesNothingOfTheClockOnScreenAfterTheVictory) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(0.5f);
  auto* ui = g.world.system<ui::UiSystem>();
  auto* holder = GameSceneCanvasScriptHolder::instance.in(g.world);
  ASSERT_TRUE(ui && holder && holder->TimerTxT);
  const auto clock = ui->placement(holder->TimerTxT->object());
  ASSERT_TRUE(clock);
  // Everything drawn over the clock's middle before the victory is the clock's look.
  const Vec2 middle = (clock->screen.min + clock->screen.max) * 0.5f;
  std::vector<Handle<ui::Graphic>> look;
  for (auto& o : g.world.objects())
    for (auto& c : o->components())
      if (auto* graphic = dynamic_cast<ui::Graphic*>(c.get()); graphic && graphic->active())
        if (auto at = ui->placement(*o); at && at->screen.contains(middle)) look.emplace_back(graphic);
  ASSERT_GE(look.size(), 2u) << "the clock's pill and its label";

  InGameManager::instance.in(g.world)->Targets.resize(1);  // the player alone
  g.Run(0.5f);
  ASSERT_EQ(BattleOutcome(g.world), "Victory");
  for (auto& graphic : look)
    EXPECT_FALSE(graphic && graphic->active() && ui->placement(graphic->object()))
        << graphic->object().name() << " is still drawn";
  EXPECT_EQ(g.errors, "");
}

TEST(SampleScene, ItsTemplatesCannotBeSpawnedOnceTheMenuHasLoaded) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(0.1f);
  // Copies kept past the battle, as a tool or a forgotten field might keep them.
  std::vector<TemplateRef> kept;
  for (const char* name : {"Bullet", "RainDrop", "ItemBox", "VictoryParticle"}) {
    TemplateRef t = g.world.templates().find(name);
    ASSERT_NE(t, nullptr) << name;
    GameObject* made = g.world.spawn(t);
    ASSERT_NE(made, nullptr) << name << " spawns while the battle is loaded";
    g.world.destroy(made);
    kept.push_back(t);
  }
  kept.push_back(g.world.find("Bot1")->get<AIMovement>()->hitParticle);
  g.Run(0.1f);

  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(0.1f);
  for (const TemplateRef& t : kept) {
    EXPECT_EQ(g.world.templates().find(t->name), nullptr) << t->name << " left the library with its scene";
    EXPECT_EQ(g.world.spawn(t), nullptr) << t->name;
  }
  g.Run(0.5f);
  EXPECT_EQ(g.world.scene_name(), "Main");
  EXPECT_EQ(g.errors, "");
}

TEST(MainScene, StartsTheBattleFromItsButtonWithOneProfile) {
  Game g;
  g.world.load_scene("Main");
  g.Run(0.1f);
  ASSERT_TRUE(g.world.find("StartButton")->get<ui::Button>()->press());
  g.Run(0.1f);
  EXPECT_EQ(g.world.scene_name(), "SampleScene");
  int profiles = 0;
  for (auto& o : g.world.objects())
    if (o->get<GameManager>() && !o->destroying()) ++profiles;
  EXPECT_EQ(profiles, 1) << "the battle's own profile copy removed itself";
}

TEST(PausedOverlay, CoversTheBattleWithItsSignUntilItIsTakenAwayAndOutlastsASceneLoad) {
  Game g;
  g.world.input().set_screen_size({540, 960});
  g.world.load_scene("SampleScene");
  g.Run(3.0f);
  GameObject& overlay = scenes::ShowPausedOverlay(g.world);
  EXPECT_EQ(&scenes::ShowPausedOverlay(g.world), &overlay) << "a second pause puts up no second sign";
  g.world.frame(0);
  auto* ui = g.world.system<ui::UiSystem>();
  ui->refresh();
  const auto veil = g.OnScreen(overlay);
  ASSERT_TRUE(veil);
  EXPECT_NEAR(veil->size().x, 540, 1);
  EXPECT_NEAR(veil->size().y, 960, 1);
  GameObject* label = overlay.child(0);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->get<ui::Text>(), nullptr);
  EXPECT_EQ(label->get<ui::Text>()->text, "Paused");
  const auto sign = g.OnScreen(*label);
  ASSERT_TRUE(sign);
  EXPECT_NEAR(sign->center().x, 270, 1);
  // Near the top, where it hides nobody who stands by the player in the middle of the view.
  EXPECT_GT(sign->min.y, 960 * 0.6f);
  GameObject* hint = overlay.child(1);
  ASSERT_NE(hint, nullptr);
  ASSERT_NE(hint->get<ui::Text>(), nullptr);
  EXPECT_EQ(hint->get<ui::Text>()->text, "Tap to continue");
  const auto how = g.OnScreen(*hint);
  ASSERT_TRUE(how);
  EXPECT_NEAR(how->center().x, 270, 1);
  EXPECT_LE(how->max.y, sign->min.y) << "the line that says how to go on comes under the word";
  // Over the battle's own interface: the veil over the whole screen comes after every quad of
  // the battle's, and only the sign's own glyphs (none in a headless world) after it.
  const UiDrawList& list = ui->draw_list();
  std::size_t veil_at = list.quads.size();
  for (std::size_t i = 0; i < list.quads.size(); ++i) {
    const UiQuad& q = list.quads[i];
    if (q.min.x <= 0.5f && q.min.y <= 0.5f && q.max.x >= 539.5f && q.max.y >= 959.5f && q.color.a > 0.5f &&
        q.color.a < 0.6f)
      veil_at = i;
  }
  ASSERT_LT(veil_at, list.quads.size()) << "the veil is drawn";
  for (std::size_t i = veil_at + 1; i < list.quads.size(); ++i)
    EXPECT_TRUE(sign->contains(list.quads[i].min) || how->contains(list.quads[i].min))
        << "only the sign is drawn over the veil";
  ASSERT_TRUE(g.world.load_scene("Main"));
  EXPECT_EQ(g.world.find(scenes::kPausedOverlayName, true), &overlay) << "still up on the next scene";
  scenes::HidePausedOverlay(g.world);
  g.world.frame(0);
  EXPECT_EQ(g.world.find(scenes::kPausedOverlayName, true), nullptr);
}

TEST(PausedOverlay, TheBackButtonInABattlePutsUpTheSignAndATapTakesItDown) {
  Game g;
  g.world.load_scene("SampleScene");
  g.Run(3.0f);
  EXPECT_EQ(g.world.find(scenes::kPausedOverlayName, true), nullptr);
  g.world.input().queue(KeyEvent{"Escape", true});
  g.world.frame(0.02f);
  g.world.input().queue(KeyEvent{"Escape", false});
  g.world.frame(0.02f);
  auto* pause = g.world.system<AppPause>();
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(pause->paused_by_player());
  GameObject* sign = g.world.find(scenes::kPausedOverlayName, true);
  ASSERT_NE(sign, nullptr) << "the sign is up while the battle is paused";
  const auto clock = g.world.time().now();
  g.Run(1.0f);
  EXPECT_EQ(g.world.time().now(), clock) << "the battle stands still under it";
  g.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {540, 900}});
  g.world.frame(0.02f);
  g.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {540, 900}});
  g.world.frame(0.02f);
  EXPECT_FALSE(pause->paused());
  g.world.frame(0.02f);
  EXPECT_EQ(g.world.find(scenes::kPausedOverlayName, true), nullptr) << "the sign comes down with the pause";
}

TEST(SampleScene, TheBlinkingRingNearestThePlayerIsOnScreenBelowTheTopPanels) {
  // At each of the first three stages, while the ring blinks, the doomed tile nearest the player
  // (it stands where it started, as a new player might) is in view on a phone-shaped screen, and
  // clear of the pills along the top.
  Game g;
  const Vec2 screen{540, 960};
  g.world.input().set_screen_size(screen);
  g.world.load_scene("SampleScene");
  // Held up, so that the bots' shots cannot end the battle before the third stage.
  g.world.find("Player")->get<PlayerMovement>()->HealthCount = 1000;
  auto* ui = g.world.system<ui::UiSystem>();
  for (const float at : {7.0f, 17.0f, 27.0f}) {
    g.Run(at - g.world.time().now());
    GameObject* player = g.world.find("Player");
    ASSERT_NE(player, nullptr) << at;
    GameObject* floor = g.world.find("Floor");
    ASSERT_NE(floor, nullptr);
    const Vec3 feet = player->transform().position();
    const GameObject* nearest = nullptr;
    float best = 1e9f;
    for (GameObject* tile : floor->children()) {
      auto* paint = tile->get<render::PaintSurface>();
      if (!paint || paint->enabled() || tile->destroying()) continue;  // doomed tiles take no paint
      const Vec3 p = tile->transform().position();
      const float d = Vec2{p.x - feet.x, p.z - feet.z}.length();
      if (d < best) best = d, nearest = tile;
    }
    ASSERT_NE(nearest, nullptr) << "a ring blinks at " << at << " s";
    const auto seen = render::Camera::main(g.world)->world_to_screen(nearest->transform().position(), screen);
    ASSERT_TRUE(seen) << at;
    EXPECT_GT(seen->x, 0) << at;
    EXPECT_LT(seen->x, screen.x) << at;
    EXPECT_GT(seen->y, 0) << at;
    // Below every pill of the battle panel.
    ui->refresh();
    float lowest_pill = screen.y;
    for (const char* pill : {"Timer", "KillPill", "EnemyCounting"})
      if (GameObject* o = g.world.find(pill))
        if (const auto r = g.OnScreen(*o)) lowest_pill = std::min(lowest_pill, r->min.y);
    ASSERT_LT(lowest_pill, screen.y);
    EXPECT_LT(seen->y, lowest_pill) << "the nearest blinking tile at " << at << " s is under a top pill";
  }
}

TEST(SampleScene, ItsInterfaceShowsTheTextsAndKeepsTheShrinkScheduleOfItsValues) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  const scenes::BattleInterfaceValues& ui = scenes::SampleSceneDefaults().canvas;
  const auto text = [&g](const char* name) -> std::string {
    GameObject* o = g.world.find(name, true);
    const ui::Text* label = o ? o->get<ui::Text>() : nullptr;
    return label ? label->text : "(none)";
  };
  EXPECT_EQ(text("Tutorial"), ui.tutorialText);
  EXPECT_EQ(text("Timer"), ui.clockFirstText);
  // The victory view's own title; the board has one of its own.
  GameObject* victory = g.world.find("Victory", true);
  ASSERT_NE(victory, nullptr);
  std::string title = "(none)";
  for (GameObject* child : victory->children())
    if (child->name() == "Title" && child->get<ui::Text>()) title = child->get<ui::Text>()->text;
  EXPECT_EQ(title, ui.victoryTitle);
  GameObject* button = g.world.find("Continue", true);
  ASSERT_NE(button, nullptr);
  ASSERT_GT(button->child_count(), 0u);
  ASSERT_NE(button->child(0)->get<ui::Text>(), nullptr);
  EXPECT_EQ(button->child(0)->get<ui::Text>()->text, ui.continueText);
  auto* holder = g.world.find("Canvas")->get<GameSceneCanvasScriptHolder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->FirstShrinkDelay, scenes::SampleSceneDefaults().firstShrinkDelay);
  EXPECT_EQ(holder->ShrinkInterval, scenes::SampleSceneDefaults().shrinkInterval);
}
