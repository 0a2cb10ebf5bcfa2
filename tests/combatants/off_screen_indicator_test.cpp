#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "combatants/off_screen_arrow.h"
#include "battle/in_game_manager.h"
#include "combatants/off_screen_indicator.h"
#include "combatants/screen_projection.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

using namespace platform;

TEST(OffScreenIndicator, PlacesItsArrowOnTheEdgeTowardsTheTargetOnlyWhileItIsOffScreen) {
  const Vec2 screen{1000, 2000};
  const float margin = 50;
  struct Case {
    const char* what;
    Vec3 projected;
    bool off;
    Vec2 position;
    Vec2 direction;
  };
  // The arrow lies on the line from the centre (500, 1000) to the target, where that line first
  // meets the inset edges. For (-500, 4000) the offset is (-1000, 3000): the top edge is met at
  // 950/3000 = 0.317 of the way, the left at 450/1000 = 0.45, so the top wins and x is 500 - 317 =
  // 183. Behind the camera the offset is negated, so (200, 0) points left. A target straight
  // behind has no offset at all and gets the downward direction. A point exactly on the border
  // still counts as on screen.
  const Case cases[] = {
      {"on screen", {400, 700, 10}, false, {}, {}},
      {"on the very edge", {1000, 2000, 3}, false, {}, {}},
      {"right of the screen", {3000, 1000, 10}, true, {950, 1000}, {1, 0}},
      {"below the screen", {500, -500, 10}, true, {500, 50}, {0, -1}},
      {"up and left, the top edge is met first", {-500, 4000, 10}, true, {500 - 1000 * 950.0f / 3000, 1950}, {-1000 / 3162.2776f, 3000 / 3162.2776f}},
      {"behind the camera, seen mirrored", {700, 1000, -5}, true, {50, 1000}, {-1, 0}},
      {"straight behind", {500, 1000, -5}, true, {500, 50}, {0, -1}},
  };
  // Below the panels along the top: the top edge is taken 200 pixels in.
  {
    // The last argument replaces the margin at the top edge only: 2000 - 200 = 1800, while the
    // bottom stays at 50.
    const auto p = OffScreenIndicator::Place({500, 5000, 10}, screen, margin, 200);
    EXPECT_NEAR(p.position.y, 1800, 0.01f);
    const auto q = OffScreenIndicator::Place({500, -5000, 10}, screen, margin, 200);
    EXPECT_NEAR(q.position.y, 50, 0.01f) << "the other edges keep the margin";
  }
  for (const Case& c : cases) {
    const auto p = OffScreenIndicator::Place(c.projected, screen, margin);
    EXPECT_EQ(p.off_screen, c.off) << c.what;
    // A target on screen needs no arrow, so its position and direction are left unchecked.
    if (!c.off) continue;
    EXPECT_NEAR(p.position.x, c.position.x, 0.01f) << c.what;
    EXPECT_NEAR(p.position.y, c.position.y, 0.01f) << c.what;
    EXPECT_NEAR(p.direction.x, c.direction.x, 1e-4f) << c.what;
    EXPECT_NEAR(p.direction.y, c.direction.y, 1e-4f) << c.what;
  }
}

TEST(OffScreenIndicator, ShowsAnArrowInItsColourOnlyWhileTheBotIsOffScreenAndRemovesItWithTheBot) {
  World world;
  // A camera looking down -z from the origin, 100 pixels per unit around the screen centre.
  world.add_system<ScreenProjection>([](Vec3 p) { return Vec3{500 + p.x * 100, 1000 + p.y * 100, p.z}; }, Vec2{1000, 2000});
  auto& bot = world.create_object("Bot 3");
  auto& indicator = bot.add<OffScreenIndicator>();
  indicator.OffScreenSpriteColor = Color{0, 0.6f, 1, 1};

  bot.transform().set_position({1, 1, 5});
  world.frame(0.02f);
  ASSERT_NE(indicator.arrow(), nullptr);
  EXPECT_FALSE(indicator.arrow()->shown_self());

  bot.transform().set_position({40, 0, 5});
  world.frame(0.02f);
  GameObject* arrow = indicator.arrow();
  ASSERT_TRUE(arrow->shown_self());
  EXPECT_EQ(arrow->get<OffScreenArrow>()->color, (Color{0, 0.6f, 1, 1}));
  EXPECT_GT(arrow->get<OffScreenArrow>()->direction.x, 0.99f);

  world.destroy(&bot);
  world.frame(0.02f);
  EXPECT_EQ(world.find("Bot 3 Arrow", true), nullptr);
}

TEST(OffScreenIndicator, LeavesTheInterfaceSoundWhenItsBotGoes) {
  World world;
  world.add_system<ui::UiSystem>(world);
  world.add_system<ScreenProjection>([](Vec3 p) { return Vec3{5000 + p.x, 1000, 10}; });
  std::vector<GameObject*> bots;
  for (int i = 0; i < 3; ++i) {
    bots.push_back(&world.create_object("Bot" + std::to_string(i)));
    bots.back()->add<OffScreenIndicator>();
  }
  world.frame(0.02f);
  world.destroy(bots[0]);
  world.frame(0.02f);
  world.destroy(bots[1]);
  world.destroy(bots[2]);
  world.frame(0.02f);
  world.frame(0.02f);
  EXPECT_EQ(world.find("IndicatorCanvas", true)->child_count(), 0u);
}

TEST(OffScreenIndicator, SeesTheBotThroughTheMainCameraByDefault) {
  World world;
  auto& cam = world.create_object("Main Camera");
  cam.set_tag("MainCamera");
  cam.add<render::Camera>();  // at the origin, looking along +z
  auto& bot = world.create_object("Bot 5");
  auto& indicator = bot.add<OffScreenIndicator>();
  struct Case { const char* what; Vec3 at; bool off; Vec2 towards; };
  const Case cases[] = {
      {"ahead", {0, 0, 10}, false, {}},
      {"far to the right", {60, 0, 10}, true, {1, 0}},
      {"far to the left", {-60, 0, 10}, true, {-1, 0}},
      {"high above", {0, 80, 10}, true, {0, 1}},
      {"behind and to the right", {5, 0, -10}, true, {1, 0}},
  };
  // The same bot and arrow serve all cases, so the arrow has to switch between hidden and shown as
  // the bot moves.
  for (const Case& c : cases) {
    bot.transform().set_position(c.at);
    world.frame(0.02f);
    EXPECT_EQ(indicator.placement().off_screen, c.off) << c.what;
    ASSERT_NE(indicator.arrow(), nullptr) << c.what;
    EXPECT_EQ(indicator.arrow()->shown_self(), c.off) << c.what;
    if (!c.off) continue;
    const Vec2 d = indicator.placement().direction;
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.7 accepts
    // directions within about 45 degrees of the expected one.
    EXPECT_GT(d.x * c.towards.x + d.y * c.towards.y, 0.7f) << c.what;
  }
  // The camera goes (the arrow was showing): the arrow goes with it.
  world.destroy(&cam);
  // The last case left the arrow showing. Without a camera it must be hidden, though the arrow
  // object still exists.
  world.frame(0.02f);
  world.frame(0.02f);
  EXPECT_FALSE(indicator.arrow()->shown_self());
}

TEST(OffScreenIndicator, NeverDrawsItsArrowOverACombatantThatShows) {
  World world;
  // 100 pixels per unit around the screen centre; up on screen is world y.
  world.add_system<ScreenProjection>([](Vec3 p) { return Vec3{500 + p.x * 100, 1000 + p.y * 100, 10}; }, Vec2{1000, 2000});
  auto& state = world.create_object("InGameManager");
  auto& battle = state.add<InGameManager>();
  auto& other = world.create_object("Bot 1");
  auto& bot = world.create_object("Bot 2");
  battle.Targets = {Handle<Transform>(&other.transform()), Handle<Transform>(&bot.transform())};
  auto& indicator = bot.add<OffScreenIndicator>();
  const float half = 0.5f * indicator.ArrowSize;  // at most: the canvas scales it to the screen

  // Far to the right, level with the middle: the arrow stands at the right edge.
  bot.transform().set_position({40, -1, 0});
  world.frame(0.02f);
  ASSERT_TRUE(indicator.placement().off_screen);
  const Vec2 alone = indicator.placement().position;
  EXPECT_GT(alone.x, 1000 - indicator.EdgeMargin - half) << "its square at the very edge";
  EXPECT_LT(alone.x, 1000 - 0.4f * indicator.ArrowSize);
  EXPECT_NEAR(alone.y, 1000 - (alone.x - 500) / 40, 0.5f) << "on the way from the middle to the bot";

  // Another combatant stands where the arrow was (its box 360 pixels tall from its feet): the
  // arrow moves along the edge until it is clear of it, still on the edge.
  other.transform().set_position({4.6f, -2.5f, 0});
  world.frame(0.02f);
  ASSERT_TRUE(indicator.placement().off_screen);
  const Vec2 moved = indicator.placement().position;
  EXPECT_NEAR(moved.x, alone.x, 0.01f);
  const float other_bottom = 1000 - 250 - 4, other_top = 1000 - 250 + 360 + 4;
  EXPECT_TRUE(moved.y - half >= other_top || moved.y + half <= other_bottom) << moved.y;

  // A bot whose feet are below the screen but whose body shows gets no arrow.
  other.transform().set_position({-100, 0, 0});
  bot.transform().set_position({0, -10.5f, 0});
  world.frame(0.02f);
  EXPECT_FALSE(indicator.placement().off_screen);
  EXPECT_FALSE(indicator.arrow()->shown_self());
}

TEST(OffScreenIndicator, TheArrowShapeIsAHeadOverAShaftPointingUp) {
  // Shape is negative inside the arrow, positive outside it and zero on the outline.
  EXPECT_LT(OffScreenArrow::Shape({0, 0.3f}), 0) << "the head";
  EXPECT_LT(OffScreenArrow::Shape({0, -0.3f}), 0) << "the shaft";
  EXPECT_GT(OffScreenArrow::Shape({0.3f, -0.3f}), 0) << "beside the shaft";
  EXPECT_GT(OffScreenArrow::Shape({0, 0.49f}), 0) << "past the tip";
  EXPECT_NEAR(OffScreenArrow::Shape({0, -0.44f}), 0, 1e-5f) << "the shaft's end is on the outline";
}

TEST(OffScreenIndicator, ArrowsToBotsInOneDirectionStandSideBySideInsteadOfOnTopOfEachOther) {
  World world;
  world.add_system<ScreenProjection>([](Vec3 p) { return Vec3{500 + p.x * 100, 1000 + p.y * 100, 10}; }, Vec2{1000, 2000});
  auto& battle = world.create_object("InGameManager").add<InGameManager>();
  std::vector<OffScreenIndicator*> indicators;
  for (int i = 0; i < 3; ++i) {
    auto& bot = world.create_object("Bot " + std::to_string(i));
    bot.transform().set_position({40, static_cast<float>(i) * 0.01f, 0});  // all far to the right
    battle.Targets.emplace_back(&bot.transform());
    indicators.push_back(&bot.add<OffScreenIndicator>());
  }
  world.frame(0.02f);
  for (std::size_t i = 0; i < indicators.size(); ++i) {
    ASSERT_TRUE(indicators[i]->placement().off_screen) << i;
    for (std::size_t j = 0; j < i; ++j) {
      const Vec2 a = indicators[i]->placement().position, b = indicators[j]->placement().position;
      EXPECT_NEAR(a.x, b.x, 0.01f) << "all on the right edge";
      EXPECT_GE(std::abs(a.y - b.y), 0.45f * indicators[i]->ArrowSize) << i << " and " << j << " overlap";
    }
  }
}

TEST(OffScreenIndicator, TwoWorldsOnThreadsPlaceTheirArrowsOnTheirOwnScreens) {
  struct Screen {
    Vec2 size;
    OffScreenIndicator::Placement placement;
  };
  Screen screens[] = {{{1000, 2000}, {}}, {{600, 800}, {}}};
  const auto play = [](Screen& s) {
    World world;
    const Vec2 centre = s.size * 0.5f;
    world.add_system<ScreenProjection>([centre](Vec3 p) { return Vec3{centre.x + p.x * 100, centre.y + p.y * 100, 10}; },
                                       s.size);
    auto& bot = world.create_object("Bot 1");
    bot.transform().set_position({40, 0, 0});  // far to the right, level with the middle
    auto& indicator = bot.add<OffScreenIndicator>();
    for (int i = 0; i < 30; ++i) world.frame(0.02f);
    s.placement = indicator.placement();
  };
  std::thread first(play, std::ref(screens[0])), second(play, std::ref(screens[1]));
  first.join();
  second.join();
  for (const Screen& s : screens) {
    ASSERT_TRUE(s.placement.off_screen) << s.size.x;
    EXPECT_LT(s.placement.position.x, s.size.x) << "inside its own screen's right edge";
    EXPECT_GT(s.placement.position.x, s.size.x - 0.5f * 100 - 10) << "at its own screen's right edge";
    EXPECT_NEAR(s.placement.position.y, s.size.y * 0.5f, 0.01f) << "level with its own screen's middle";
  }
}

TEST(OffScreenIndicator, InAWorldNobodyWatchesNoArrowIsMadeAndTheFirstWatchedFramePlacesThemAsEver) {
  // Three bots off to the right, in a world watched throughout and one watched only from frame 4.
  struct Scene {
    World world;
    std::vector<OffScreenIndicator*> indicators;
    Scene() {
      world.add_system<ScreenProjection>([](Vec3 p) { return Vec3{500 + p.x * 100, 1000 + p.y * 100, 10}; },
                                         Vec2{1000, 2000});
      auto& battle = world.create_object("InGameManager").add<InGameManager>();
      for (int i = 0; i < 3; ++i) {
        auto& bot = world.create_object("Bot " + std::to_string(i));
        bot.transform().set_position({40, static_cast<float>(i) * 0.01f, 0});
        battle.Targets.emplace_back(&bot.transform());
        indicators.push_back(&bot.add<OffScreenIndicator>());
      }
    }
  };
  Scene watched, unwatched;
  unwatched.world.set_watched(false);
  for (int frame = 0; frame < 3; ++frame) {
    watched.world.frame(0.02f);
    unwatched.world.frame(0.02f);
    for (const OffScreenIndicator* i : unwatched.indicators) {
      EXPECT_FALSE(i->placement().off_screen);
      EXPECT_EQ(i->arrow(), nullptr);
    }
  }
  EXPECT_EQ(unwatched.world.find("IndicatorCanvas", true), nullptr);
  unwatched.world.set_watched(true);
  watched.world.frame(0.02f);
  unwatched.world.frame(0.02f);
  for (std::size_t k = 0; k < watched.indicators.size(); ++k) {
    const OffScreenIndicator& seen = *watched.indicators[k];
    const OffScreenIndicator& now = *unwatched.indicators[k];
    ASSERT_TRUE(seen.placement().off_screen) << k;
    EXPECT_TRUE(now.placement().off_screen) << k;
    EXPECT_EQ(now.placement().position, seen.placement().position) << k;
    EXPECT_EQ(now.placement().direction, seen.placement().direction) << k;
    ASSERT_NE(now.arrow(), nullptr) << k;
    EXPECT_TRUE(now.arrow()->shown_self()) << k;
  }
  // Nobody watching again: the arrows go out of sight.
  unwatched.world.set_watched(false);
  unwatched.world.frame(0.02f);
  for (const OffScreenIndicator* i : unwatched.indicators) EXPECT_FALSE(i->arrow()->shown_self());
}

TEST(OffScreenIndicator, EachFrameSeesEveryCombatantOnScreenOnceHoweverManyArrowsAvoidIt) {
  for (const int bots : {2, 6, 12}) {
    SCOPED_TRACE(bots);
    World world;
    int projected = 0;
    world.add_system<ScreenProjection>(
        [&projected](Vec3 p) {
          ++projected;
          return Vec3{500 + p.x * 100, 1000 + p.y * 100, 10};
        },
        Vec2{1000, 2000});
    auto& battle = world.create_object("InGameManager").add<InGameManager>();
    std::vector<OffScreenIndicator*> indicators;
    for (int i = 0; i < bots; ++i) {
      auto& bot = world.create_object("Bot " + std::to_string(i));
      bot.transform().set_position({40, static_cast<float>(i) * 0.5f, 0});  // all far to the right
      battle.Targets.emplace_back(&bot.transform());
      indicators.push_back(&bot.add<OffScreenIndicator>());
    }
    for (int frame = 0; frame < 3; ++frame) {
      projected = 0;
      world.frame(0.02f);
      for (const OffScreenIndicator* i : indicators) ASSERT_TRUE(i->placement().off_screen);
      // Each bot's own point, and its box's feet and head, which every other arrow reads too.
      EXPECT_LE(projected, 3 * bots) << "frame " << frame;
    }
  }
}
