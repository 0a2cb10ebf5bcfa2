// "SampleScene", the battle: the battle state, the floor, the player and seven bots, and the
// battle interface on "Canvas".
#include <string>
#include <vector>

#include "arena/battle_maps.h"
#include "flow/battle_back.h"
#include "flow/count_down_script.h"
#include "flow/game_scene_canvas_script_holder.h"
#include "results/enemy_counting.h"
#include "battle/in_game_manager.h"
#include "combatants/bullet.h"
#include "combatants/camera_look_at.h"
#include "combatants/floor_marker.h"
#include "combatants/joy_stick.h"
#include "combatants/joy_stick_view.h"
#include "combatants/paint_on_landing.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/trail.h"
#include "platform/ui/button.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hidden_under.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/pointer_area.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/combatant_body.h"
#include "scenes/sample_scene.h"
#include "scenes/sample_scene_arena.h"
#include "scenes/sample_scene_board.h"
#include "scenes/sample_scene_end_screens.h"
#include "scenes/sample_scene_overhead.h"
#include "scenes/sample_scene_results.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scene_parts.h"
#include "scenes/widget_parts.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Vec2;
using platform::Vec3;

// The bullet that every combatant fires: a small unlit sphere with a short tail in its colour,
// whose decal paints where it lands and leaves a small splash there.
platform::TemplateRef BulletTemplate(platform::World& world, const SampleSceneValues& values) {
  const BulletLookValues look = values.bulletLook;
  const platform::TemplateRef splash =
      BurstTemplate(world, "LandingParticle", values.bulletLook.landingBurst, Color::white());
  return platform::make_scene_template(
      world.scene_load_serial(), "Bullet", [look, splash](platform::World& w) -> platform::GameObject& {
        auto& o = w.create_object("Bullet");
        o.set_layer("Bullet");
        o.transform().set_local_scale({look.scale, look.scale, look.scale});
        o.add<Bullet>().speed = look.speed;
        auto& body = o.add<platform::RigidBody>();
        body.set_is_kinematic(true);
        body.set_use_gravity(false);
        auto& collider = o.add<platform::SphereCollider>();
        collider.set_radius(0.5f);
        collider.set_is_trigger(true);
        auto& sphere = o.add<platform::render::MeshRenderer>(platform::render::MeshKind::Sphere);
        sphere.unlit = true;
        auto& tail = o.add<platform::render::Trail>();
        tail.copies = look.trailCopies;
        tail.seconds = look.trailSeconds;
        tail.end_scale = look.trailEndScale;
        auto& decal = o.add<platform::render::PaintDecal>();
        decal.size = look.decalSize;
        o.add<PaintOnLanding>().LandingParticle = splash;
        return o;
      });
}

// The ring under the player: a white rim round a disc in the player's colour, both unlit so that
// light and shadow never dull them, following the player's feet.
void BuildPlayerMarker(platform::World& world, platform::GameObject& player, const SampleSceneValues& v) {
  const PlayerMarkerValues& m = v.marker;
  auto& marker = world.create_object("PlayerMarker");
  auto& follow = marker.add<FloorMarker>();
  follow.Target = &player.transform();
  follow.Lift = m.lift;
  marker.transform().set_position(player.transform().position() + Vec3{0, m.lift, 0});
  // The unit cylinder is one across and two tall.
  const auto disc = [&](const char* name, float radius, Color color, float height) {
    Part(world, marker, name, platform::render::MeshKind::Cylinder, color, {0, height, 0},
         {2 * radius, 0.5f * m.thickness, 2 * radius})
        .get<platform::render::MeshRenderer>()
        ->unlit = true;
  };
  disc("Rim", m.rimRadius, m.rimColor, 0);
  disc("Disc", m.discRadius, v.playerColor, m.thickness);
}

// The player: the combatant body with a physics body of its own, steered by the joystick and
// followed by the camera.
platform::GameObject& BuildPlayer(platform::World& world, const SampleSceneValues& v) {
  CombatantBody built = BuildCombatantBody(world, {"Player", v.playerStart, v.playerColor, true}, v.combatant);
  if (auto* paint = built.body.get<platform::render::PaintSurface>()) paint->paint_strength = v.playerPaintStrength;
  auto& move = built.object.add<PlayerMovement>();
  move.moveSpeed = v.moveSpeed;
  move.MultiShotCount = v.combatant.MultiShotCount;
  move.CameraPositions = v.CameraPositions;
  move.CameraRotation = v.CameraRotation;
  move.VictoryCameraRotation = v.victoryCameraRotation;
  move.VictoryCameraHeight = v.victoryCameraHeight;
  move.VictoryCameraDistance = v.victoryCameraDistance;
  move.PickupClip = v.pickupClip;
  move.CannonRenderer = &built.cannon;
  move.BulletObj = BulletTemplate(world, v);
  move.layerMask = world.layers().mask({"Floor", "Default"});
  move.animator = &built.animator;
  move.BulletTransform = built.muzzles;
  BuildPlayerMarker(world, built.object, v);
  return built.object;
}

// Returns the ranking board's panel.
platform::GameObject& BuildInterface(platform::World& world, platform::GameObject& player, InGameManager& battle,
                                     BattleMaps& map, const SampleSceneValues& v) {
  const RankingBoardValues& board = v.rankingBoard;
  const BattleInterfaceValues& ui = v.canvas;
  auto& root = world.create_object("Canvas");
  // Every phone's shape shows the whole interface, inside the safe area.
  root.add<platform::ui::Canvas>().fit_reference = true;
  root.add<platform::ui::RectTransform>().stretch();
  auto& joy = root.add<JoyStick>();
  joy.Player = &player;
  auto& holder = root.add<GameSceneCanvasScriptHolder>();
  holder.Map = &map;
  holder.FirstShrinkDelay = v.firstShrinkDelay;
  holder.ShrinkInterval = v.shrinkInterval;
  auto& back = root.add<BattleBack>();
  auto* move = player.get<PlayerMovement>();

  // The battle panel: clock and kill counter.
  auto& hud = world.create_object("GameScenePanel", &root);
  hud.add<platform::ui::RectTransform>().stretch();
  const Color ink = ui.topRowInk;
  const Color pill = ui.topRowPill;
  // The clock is one object, its pill drawn under its label, so that the victory removes both.
  auto& clock = world.create_object("Timer", &hud);
  Element(clock, {0.5f, 1}, ui.clockSize, {0, ui.topRowOffset});
  clock.add<platform::ui::ImageWidget>().color = pill;
  auto& clockLabel = clock.add<platform::ui::Text>();
  clockLabel.text = ui.clockFirstText;
  clockLabel.font_size = ui.clockFontSize;
  clockLabel.bold = true;
  clockLabel.wrap = false;
  clockLabel.color = ink;
  holder.TimerTxT = &clockLabel;
  auto& killPill = world.create_object("KillPill", &hud);
  Element(killPill, {0, 1}, ui.killPillSize, {ui.killPillLeft, ui.topRowOffset});
  killPill.add<platform::ui::ImageWidget>().color = pill;
  // The skull says what the count counts: the left third of the pill, the count in the rest.
  auto& skull = world.create_object("KillIcon", &killPill);
  Element(skull, {0, 0.5f}, {ui.killIconSize, ui.killIconSize}, {0.5f * ui.killPillSize.y, 0});
  auto& skullImage = skull.add<platform::ui::ImageWidget>();
  skullImage.sprite = ui.killIcon;
  skullImage.color = ink;
  skullImage.raycast_target = false;
  auto& kills = world.create_object("KillCount", &hud);
  Element(kills, {0, 1}, {ui.killPillSize.x - ui.killPillSize.y, ui.killPillSize.y},
          {ui.killPillLeft + 0.5f * ui.killPillSize.y, ui.topRowOffset});
  auto& killLabel = kills.add<platform::ui::RichText>();
  killLabel.font_size = ui.killFontSize;
  killLabel.bold = true;
  killLabel.text = ui.killFirstText;
  killLabel.color = ink;
  holder.KillCountText = &killLabel;
  move->GameScenePanel = &hud;

  // The joystick area covers the lower two thirds; its view draws the ring and knob.
  auto& area = world.create_object("JoyStickArea", &root);
  auto& areaRect = area.add<platform::ui::RectTransform>();
  areaRect.anchor_min = {0, 0};
  areaRect.anchor_max = {1, ui.joystickAreaTop};
  areaRect.size_delta = {0, 0};
  area.add<platform::ui::ImageWidget>().color = Color{1, 1, 1, 0};
  auto& pointer = area.add<platform::ui::PointerArea>();
  pointer.on_down.push_back({&joy, "PointDown", {}});
  pointer.on_drag.push_back({&joy, "Drag", {}});
  pointer.on_up.push_back({&joy, "Drop", {}});
  auto& view = world.create_object("JoyStickView", &area);
  view.add<platform::ui::RectTransform>().stretch();
  view.add<JoyStickView>();
  area.set_shown(false);

  auto& tutorial = Label(world, root, "Tutorial", ui.tutorialText, ui.tutorialAnchor, ui.tutorialSize,
                         ui.tutorialFontSize, ui.tutorialOffset);
  tutorial.color = ui.tutorialInk;
  tutorial.outline = ui.hintOutline;
  tutorial.outline_width = ui.outlineWidth;
  move->Tutorial = &tutorial.object();
  auto& hint_hider = tutorial.object().add<platform::ui::HiddenUnder>();

  auto& countdown = world.create_object("CountDown", &root);
  Element(countdown, ui.countdownAnchor, ui.countdownSize);
  auto& count = countdown.add<CountDownScript>();
  count.CountDownText = &countdown.add<platform::ui::Text>();
  count.CountDownText->font_size = ui.countdownFontSize;
  count.CountDownText->bold = true;
  count.CountDownText->color = ui.countdownInk;
  count.CountDownText->outline = ui.textOutline;
  count.CountDownText->outline_width = ui.outlineWidth * ui.bigOutlineScale;
  count.JoyStickPanel = &area;
  count.ReadyText = Texts::Of(world).Say(ui.readyText);
  count.ReadySeconds = ui.readySeconds;
  count.GoText = Texts::Of(world).Say(ui.goText);
  count.GoSeconds = ui.goSeconds;
  count.ReadyClip = ui.readyClip;
  count.GoClip = ui.goClip;

  move->HitPanel = &Panel(world, root, "HitPanel", ui.hitFlash, false);
  move->hitcolor = move->HitPanel->get<platform::ui::ImageWidget>();

  // The defeat panel's parts come with the end-of-battle screens.
  auto& death = Panel(world, root, "DeathPanel", ui.defeatVeil, false);
  move->DeathPanel = &death;
  hint_hider.panels.emplace_back(&death);

  // The end of battle: the victory view and the ranking board.
  auto& end = Panel(world, root, "GameEnd", Color{0, 0, 0, 0}, false);
  holder.GameEnd = &end;
  hint_hider.panels.emplace_back(&end);
  // The view dims the won battle behind it; after a defeat the defeat panel has dimmed it already,
  // and the board that opens over it must not dim the retry button that stays the way out.
  auto& veil = Panel(world, end, "Veil", ui.endVeil, true);
  veil.add<platform::ui::HiddenUnder>().panels.emplace_back(&death);
  auto& rank = BuildRankingBoard(world, end, board);
  holder.Rank = &rank;
  auto& victory = world.create_object("Victory", &end);
  victory.add<platform::ui::RectTransform>().stretch();
  auto& title = Label(world, victory, "Title", ui.victoryTitle, ui.victoryTitleAnchor, ui.victoryTitleSize,
                      ui.victoryTitleFontSize);
  title.color = ui.victoryTitleInk;
  title.outline = ui.textOutline;
  title.outline_width = ui.outlineWidth * ui.bigOutlineScale;
  auto& leave = ButtonUnder(world, victory, "Continue", ui.continueText, ui.continueAnchor, {});
  leave.bind_click(holder, "ReturnGame", {true});
  back.WayOutButtons.emplace_back(&leave);
  victory.set_shown(false);
  holder.Victory = &victory;

  battle.VictoryParticleTransform = &player.transform();
  return rank;
}

}  // namespace

void BuildSampleScene(platform::World& world) {
  const SampleSceneValues v;
  // Bullets of one volley start side by side; they must not cut each other short.
  if (auto* physics = world.system<platform::PhysicsSystem>()) {
    const int bullets = world.layers().id("Bullet");
    physics->set_layers_collide(bullets, bullets, false);
  }

  // The battle state first, its registry filled before the arena reads it when created.
  auto& state = world.create_object("InGameManager");
  auto& battle = state.add<InGameManager>();
  battle.VictoryParticle = BurstTemplate(world, "VictoryParticle", v.victoryBurst, v.victoryColor);
  BuildProfile(world, v.botCount);
  // The camera starts where it follows the player from; offsets left out are the player's defaults.
  const auto offset = [&v](std::size_t axis) {
    return axis < v.CameraPositions.size() ? v.CameraPositions[axis] : PlayerMovement::kDefaultCameraPositions[axis];
  };
  auto& camera = BuildCameraAndLight(world, v.playerStart + Vec3{offset(0), offset(1), offset(2)}, {v.CameraRotation, 0, 0}, v.view);
  if (auto* view = camera.get<platform::render::Camera>()) {
    view->field_of_view = v.cameraFieldOfView;
    view->lowest_eye = v.cameraLowestHeight;
  }

  auto tiles = build_floor(world, v.floor);
  auto& player = BuildPlayer(world, v);
  battle.RegisterPlayer(player.transform());
  // The bots start evenly round a circle about the middle, facing it.
  for (int i = 0; i < v.botCount; ++i) {
    const float angle = 360.0f / static_cast<float>(v.botCount) * static_cast<float>(i) + v.botFirstAngle;
    const Vec3 at = platform::Quat::euler(0, angle, 0) * Vec3{0, 0, v.botCircleRadius};
    auto& bot = build_bot(world, i + 1, {at.x, 0, at.z}, v, player.get<PlayerMovement>()->BulletObj);
    battle.Targets.emplace_back(&bot.transform());
  }
  auto& map = build_map(world, tiles, v);
  auto& board = BuildInterface(world, player, battle, map, v);
  BuildOverheadDisplays(world, battle.Targets, v);
  // The victory view looks the player in the face, where its own overhead display would stand
  // among the board's rows: the display steps aside once the end of the battle shows.
  if (auto* move = player.get<PlayerMovement>(); move && move->cameraLookAt)
    if (platform::GameObject* canvas = world.find("Canvas"))
      if (auto* holder = canvas->get<GameSceneCanvasScriptHolder>(); holder && holder->GameEnd)
        move->cameraLookAt->object().add<platform::ui::HiddenUnder>().panels.emplace_back(holder->GameEnd.get());
  BuildPlayerEffects(world, player, v);
  const SampleSceneResults results = BuildSampleSceneResults(world, player, v.results);
  if (results.board) WireRankingBoard(board, *results.board);
  {
    // The displays fade out under the top row (the kill count, the clock and the counter of
    // those left) instead of mixing with it when their combatants stand at the top of the view.
    std::vector<platform::Handle<platform::GameObject>> top_row;
    auto* move = player.get<PlayerMovement>();
    if (platform::GameObject* hud = move ? move->GameScenePanel.get() : nullptr) {
      for (const char* name : {"KillPill", "Timer"})
        for (platform::GameObject* child : hud->children())
          if (child->name() == name) top_row.emplace_back(child);
    }
    if (results.counter) top_row.emplace_back(&results.counter->object());
    KeepOverheadDisplaysClearOf(battle.Targets, top_row);
  }
  BuildSampleSceneEndScreens(world, player, v.endScreens);
  world.templates().add(player.get<PlayerMovement>()->BulletObj);
  world.templates().add(battle.VictoryParticle);
}

}  // namespace scenes
