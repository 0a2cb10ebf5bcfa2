#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet.h"
#include "combatants/bullet_stater.h"
#include "combatants/off_screen_indicator.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

const Color kBody{0.1f, 0.6f, 0.9f, 1};
constexpr float kDt = 0.02f;

struct Options {
  bool navigation = true;
  bool open = false;      // the battle is open from the start
  int player_level = 0;
  int registered = 5;     // entries of the registry: the player, the bot and stand-ins
  std::uint64_t seed = 1;
};

/// A tiny battle: a 20 by 20 walkable floor, the battle state, the profile, the player, one bot
/// (MyNum 3, two muzzles aimed at the floor ahead) and stand-ins that fill the registry.
struct BotScene {
  World world;
  InGameManager* battle = nullptr;
  AIMovement* bot = nullptr;
  GameObject* floor = nullptr;
  std::vector<Vec3> tiles{{-6, 0, -6}, {6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {0, 0, 0}};

  explicit BotScene(const Options& o) {
    set_log_quiet(true);
    // Seeded before the load, because tile, heading and level are drawn as the bot is set up.
    world.random().reseed(o.seed);
    world.add_system<PhysicsSystem>();
    if (o.navigation) world.add_system<NavigationSystem>();
    world.register_scene("Tiny", [this, o](World& w) { Build(w, o); });
    world.load_scene("Tiny");
    // The floor exists only after the load has run Build, and the surface must be ready before the
    // first frame moves the agent.
    if (o.navigation) floor->get<NavSurface>()->rebuild();
  }
  // The quiet flag is global, so it is put back here, which also covers a test left early by an
  // ASSERT.
  ~BotScene() { set_log_quiet(false); }

  static TemplateRef BulletTemplate() {
    return make_template("TestBullet", [](World& w) -> GameObject& {
      // Not the name the tests count: a fired copy carries the bot's MyNum as its name, hence
      // BulletsNamed("3").
      auto& b = w.create_object("Bullet");
      b.set_layer("Bullet");
      b.add<Bullet>();
      auto& body = b.add<RigidBody>();
      body.set_is_kinematic(true);
      body.set_use_gravity(false);
      auto& c = b.add<SphereCollider>();
      c.set_radius(0.2f);
      c.set_is_trigger(true);
      return b;
    });
  }

  void Build(World& w, const Options& o) {
    w.settings().set_int("Level", o.player_level);  // the profile reads it when created
    w.create_object("GameManager").add<GameManager>();
    auto& state = w.create_object("InGameManager");
    battle = &state.add<InGameManager>();
    battle->GameStart = o.open;

    floor = &w.create_object("RealMap");
    floor->set_layer("Floor");
    floor->transform().set_position({0, -0.5f, 0});
    floor->transform().set_local_scale({20, 1, 20});
    floor->add<BoxCollider>();
    floor->add<NavSurface>();

    auto& player = w.create_object("Player");
    player.transform().set_position({-3, 0, 2});
    battle->RegisterPlayer(player.transform());

    auto& obj = w.create_object("Bot3");
    obj.set_tag("Player");
    auto& cannon = w.create_object("Cannon", &obj);
    auto& cannon_look = cannon.add<render::MeshRenderer>();
    auto& body = w.create_object("Body", &obj);
    body.add<render::MeshRenderer>(render::MeshKind::Capsule, kBody);
    auto& label = w.create_object("Level", &obj).add<ui::Text>();
    obj.add<NavAgent>().speed = 4;
    obj.add<render::Animator>();
    obj.add<BulletStater>().speed = 0.5f;
    obj.add<OffScreenIndicator>();
    bot = &obj.add<AIMovement>();
    bot->MyNum = 3;
    bot->MultiShotCount = 2;
    bot->levelText = &label;
    bot->CannonRenderer = &cannon_look;
    bot->BulletObj = BulletTemplate();
    bot->layerMask = w.layers().mask({"Floor"});
    for (int i = 0; i < 2; ++i) {
      auto& m = w.create_object("Muzzle" + std::to_string(i), &obj);
      m.transform().set_local_position({0.3f * i, 1, 0.5f});
      m.transform().set_local_euler_angles({20, 0, 0});
      bot->BulletTransform.emplace_back(&m.transform());
    }
    for (const Vec3& p : tiles) {
      auto& tile = w.create_object("Tile");
      tile.transform().set_position(p);
      bot->Map.emplace_back(&tile.transform());
    }
    battle->Targets.emplace_back(&obj.transform());
    for (int i = 2; i < o.registered; ++i) {
      auto& other = w.create_object("StandIn" + std::to_string(i));
      other.transform().set_position({8.0f, 0, -8.0f + i});
      battle->Targets.emplace_back(&other.transform());
    }
  }

  NavAgent& Agent() { return *bot->object().get<NavAgent>(); }
  render::Animator& Anim() { return *bot->object().get<render::Animator>(); }
  // Bullets already marked for destruction can still be listed in the world, so they are left out
  // of the count.
  int BulletsNamed(const std::string& name) {
    int n = 0;
    for (auto& o : world.objects())
      if (o->name() == name && o->get<Bullet>() && !o->destroying()) ++n;
    return n;
  }
  // Heights are ignored: tiles lie at 0 while picked destinations are at 0.3.
  bool OnATile(Vec3 p) const {
    for (const Vec3& t : tiles)
      if (std::abs(t.x - p.x) < 1e-4f && std::abs(t.z - p.z) < 1e-4f) return true;
    return false;
  }
  void Run(float seconds) {
    // Rounded, since a quotient such as 3 / 0.02 in float may fall just below 150 and truncation
    // would drop a frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) world.frame(kDt);
  }
};

}  // namespace

TEST(Bots, StandStillAndHoldFireUntilTheBattleOpens) {
  BotScene s({});
  s.world.frame(kDt);
  const Vec3 placed = s.bot->transform().position();
  s.Run(3);
  EXPECT_EQ(s.bot->transform().position(), placed);
  EXPECT_EQ(s.BulletsNamed("3"), 0);
  EXPECT_FALSE(s.Agent().has_destination());
  EXPECT_TRUE(s.bot->AttackDelay);
  EXPECT_TRUE(s.bot->startGame) << "the wander routine has not started";
  EXPECT_FALSE(s.Anim().get_bool("_Run"));
}

TEST(Bots, AreSetUpOnATileWithAWholeHeadingUnder180ALevelBesideThePlayersAndTheirOwnColour) {
  struct Case { int player_level; std::vector<std::string> shown; };
  // Player level 4 gives level 3 or 5, shown one higher as 4 or 6. At level 0 the lower choice
  // stays at 0, so 1 or 2 is shown.
  const Case cases[] = {{0, {"1", "2"}}, {4, {"4", "6"}}};
  for (const Case& c : cases)
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      Options o;
      o.navigation = false;  // the agent would take the bot onto the surface's nearest point
      o.player_level = c.player_level;
      o.seed = seed;
      BotScene s(o);
      s.world.frame(kDt);
      EXPECT_TRUE(s.OnATile(s.bot->transform().position())) << "seed " << seed;
      const Vec3 f = s.bot->transform().forward();
      // Angle from the z axis towards x: a forward of (1, 0, 0) gives 90.
      const float heading = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
      EXPECT_GE(heading, -1e-3f) << "seed " << seed;
      EXPECT_LT(heading, 179.0f + 1e-3f) << "seed " << seed;
      EXPECT_NEAR(heading, std::round(heading), 1e-2f) << "seed " << seed;
      const std::string text = s.bot->levelText->text;
      EXPECT_TRUE(text == c.shown[0] || text == c.shown[1]) << "player level " << c.player_level << ": " << text;
      EXPECT_EQ(text, std::to_string(s.bot->Level + 1));
      EXPECT_EQ(s.bot->CannonRenderer->material().color("_Color"), kBody);
      // The arrow takes the colour a tenth of a second after set-up.
      auto* indicator = s.bot->object().get<OffScreenIndicator>();
      EXPECT_EQ(indicator->OffScreenSpriteColor, Color::white());
      s.Run(0.12f);
      EXPECT_EQ(indicator->OffScreenSpriteColor, kBody);
    }
}

TEST(Bots, OnceOpenFireNamedVolleysAndAlternateRunningWithShortStops) {
  BotScene s({});
  s.Run(0.1f);
  s.battle->GameStart = true;  // "Go!"
  s.world.frame(kDt);
  EXPECT_EQ(s.BulletsNamed("3"), 2) << "a volley of MultiShotCount bullets in the first frame";
  EXPECT_TRUE(s.Agent().has_destination());
  EXPECT_TRUE(s.Anim().get_bool("_Run"));
  EXPECT_FALSE(s.Anim().get_bool("_Idle"));

  // Run and stop spells from the agent's stopped flag, frame by frame.
  std::vector<std::pair<bool, float>> spells{{false, kDt}};
  int volleys = 0;
  for (int f = 0; f < static_cast<int>(40 / kDt); ++f) {
    const int before = s.BulletsNamed("3");
    s.world.frame(kDt);
    if (s.BulletsNamed("3") > before) ++volleys;
    const bool stopped = s.Agent().is_stopped();
    EXPECT_EQ(s.Anim().get_bool("_Idle"), stopped);
    if (spells.back().first == stopped) spells.back().second += kDt;
    else spells.push_back({stopped, kDt});
  }
  spells.pop_back();  // cut short by the end of the run
  // The longest run and stop, 5 s and 1 s, fit over six times into 40 s, so eight full spells is a
  // low bound; it keeps the loop below from passing on an empty list.
  ASSERT_GE(spells.size(), 8u);
  for (auto [stopped, length] : spells) {
    if (stopped) {
      EXPECT_GE(length, 0.5f - 1e-3f);
      EXPECT_LE(length, 1.0f + 2 * kDt);
    } else {
      EXPECT_GE(length, 2.0f - 1e-3f);
      EXPECT_LE(length, 5.0f + 2 * kDt);
    }
  }
  // One volley per fire interval plus at most a frame: 40 s / 0.52 s.
  EXPECT_GE(volleys, 74);
  // 40 s / 0.5 s is the ceiling of 80; about 77 are expected at 0.52 s each.
  EXPECT_LE(volleys, 80);
}

TEST(Bots, TakeANewDestinationInTheFrameTheyArriveEvenWhileStopped) {
  Options o;
  o.navigation = false;  // the agent measures its way in a straight line
  o.open = true;
  BotScene s(o);
  s.world.frame(kDt);
  const Vec3 here = s.bot->transform().position();
  struct Case { const char* what; Vec3 destination; bool renewed; };
  const Case cases[] = {
      {"far away", here + Vec3{5, 0, 0}, false},
      {"within one unit", here + Vec3{0.6f, 0, 0.6f}, true},
      {"right there", here, true},
  };
  for (const Case& c : cases) {
    // Stopped, so the bot keeps its place and the arrival check alone can change the destination.
    // The diagonal case lies about 0.85 units away, the far one 5.
    s.Agent().set_stopped(true);
    s.Agent().set_destination(c.destination);
    s.world.frame(kDt);
    const Vec3 d = s.Agent().destination();
    EXPECT_EQ(d != c.destination, c.renewed) << c.what;
    if (c.renewed) {
      EXPECT_TRUE(s.OnATile(d)) << c.what;
      EXPECT_FLOAT_EQ(d.y, 0.3f) << c.what;
    }
  }
}

TEST(Bots, PickTheirDestinationsFromCombatantPositionsOnceThreeAreLeft) {
  Options o;
  o.navigation = false;
  o.registered = 3;
  BotScene s(o);
  s.world.frame(kDt);
  // Entries 0 (the player at -3, 2) and 1 (the bot itself) are drawn; entry 2 never.
  for (int i = 0; i < 50; ++i) {
    const Vec3 bot = s.bot->transform().position();
    const Vec3 p = s.bot->RandomPos();
    EXPECT_TRUE(p.x == -3 || p.x == bot.x) << p.x;
    EXPECT_TRUE(p.z == 2 || p.z == bot.z) << p.z;
    EXPECT_FLOAT_EQ(p.y, 0.3f);
  }
}
