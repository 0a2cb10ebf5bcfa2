#include <gtest/gtest.h>

#include <cmath>

#include "arena/rain_object_pool.h"
#include "arena/rain_script.h"
#include "platform/core/contact.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"

using namespace platform;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 0.5f};

// The drop carries the script alone, so the pool must manage with drops that have neither renderer
// nor decal.
TemplateRef DropTemplate() {
  return make_template("RainDrop", [](World& w) -> GameObject& {
    auto& drop = w.create_object("RainDrop");
    drop.add<RainScript>();
    return drop;
  });
}

struct RainPool : ::testing::Test {
  World world;
  GameObject& floor = world.create_object("RealMap");

  RainObjectPool& MakePool(int count, std::vector<Color> colors = {kRed, kBlue}) {
    // The pool is filled from its creation hook, so its fields are set on a hidden object first.
    auto& obj = world.create_object("RainPool");
    obj.set_shown(false);
    auto& pool = obj.add<RainObjectPool>();
    pool.poolingObjectPrefab = DropTemplate();
    pool.RainCount = count;
    pool.colors = std::move(colors);
    obj.set_shown(true);
    return pool;
  }
};

}  // namespace

TEST_F(RainPool, CreatesItsCountOfHiddenDropsUnderItselfInColoursOfItsList) {
  struct Case { int count; std::size_t expected; };
  // A negative count acts like zero. Each pass adds another pool to the same world, and the parent
  // check proves that the queued drops belong to the newest one.
  for (Case c : {Case{0, 0}, Case{-2, 0}, Case{5, 5}}) {
    RainObjectPool& pool = MakePool(c.count);
    ASSERT_EQ(pool.poolingObjectQueue.size(), c.expected) << "RainCount " << c.count;
    EXPECT_EQ(pool.object().child_count(), c.expected);
    for (auto& h : pool.poolingObjectQueue) {
      ASSERT_TRUE(h);
      EXPECT_FALSE(h->object().shown_self());
      EXPECT_EQ(h->object().parent(), &pool.object());
      EXPECT_TRUE(h->rainColor == kRed || h->rainColor == kBlue);
    }
  }
}

TEST_F(RainPool, HandsOutDropsFrontFirstDetachedAndShown) {
  RainObjectPool& pool = MakePool(2);
  RainScript* first = pool.poolingObjectQueue.front().get();
  RainScript* got = RainObjectPool::GetObject(world);
  EXPECT_EQ(got, first);
  EXPECT_TRUE(got->object().shown_in_hierarchy());
  EXPECT_EQ(got->object().parent(), nullptr);
  EXPECT_EQ(pool.poolingObjectQueue.size(), 1u);
}

TEST_F(RainPool, GetObjectOnAnEmptyQueueStillReturnsAFreshColouredDrop) {
  MakePool(0, {kBlue});
  RainScript* got = RainObjectPool::GetObject(world);
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->object().shown_in_hierarchy());
  EXPECT_EQ(got->object().parent(), nullptr);
  EXPECT_EQ(got->rainColor, kBlue);
}

TEST_F(RainPool, TheMostRecentPoolIsTheOneDrawnFrom) {
  MakePool(1);
  RainObjectPool& second = MakePool(1);
  EXPECT_EQ(RainObjectPool::Instance.in(world), &second);
  RainScript* got = RainObjectPool::GetObject(world);
  EXPECT_TRUE(second.poolingObjectQueue.empty());
  EXPECT_NE(got, nullptr);
}

TEST(RainPoolWithoutScene, GetObjectWithNoPoolOrABrokenTemplateGivesNoneInsteadOfCrashing) {
  {
    World emptied;
    auto& gone = emptied.create_object("Pool");
    gone.add<RainObjectPool>();
    emptied.destroy(&gone);
    emptied.frame(0.02f);
    // That pool's object is gone: its registration reads as none.
    EXPECT_EQ(RainObjectPool::GetObject(emptied), nullptr);
  }

  World world;
  auto& obj = world.create_object("Pool");
  obj.set_shown(false);
  auto& pool = obj.add<RainObjectPool>();
  pool.RainCount = 3;
  pool.poolingObjectPrefab = make_template("Plain", [](World& w) -> GameObject& { return w.create_object("Plain"); });
  obj.set_shown(true);
  EXPECT_TRUE(pool.poolingObjectQueue.empty());
  EXPECT_EQ(RainObjectPool::GetObject(world), nullptr);
}

namespace {

struct Drop : ::testing::Test {
  World world;
  GameObject& floor = world.create_object("RealMap");
  GameObject& other = world.create_object("Tile");
  RainScript& drop = world.create_object("RainDrop").add<RainScript>();
  Drop() {
    // The sides differ so that swapped axes would show: half of 20 allows 10 in x, half of 30
    // allows 15 in z.
    floor.transform().set_local_scale({20, 1, 30});
    // Set by hand because the contact tests run no frame before they use the floor.
    drop.Map = Handle<Transform>(&floor.transform());
  }
  // Delivers the contact directly, without a physics step, so the drop moves only by its own
  // reaction to it.
  void Touch() {
    Contact c;
    c.other = &other;
    c.other_handle = Handle<GameObject>(&other);
    world.send_contact(drop.object(), c);
  }
};

}  // namespace

TEST_F(Drop, EachContactJumpsToHeight15WithinHalfTheFloorScaleOfTheLandingPoint) {
  world.random().reseed(7);
  Vec3 landing{3, 0.5f, -4};
  float widest_x = 0, widest_z = 0;
  for (int i = 0; i < 300; ++i) {
    // Put back each time, since a jump starts from the drop's current place and the offsets would
    // otherwise add up.
    drop.transform().set_position(landing);
    Touch();
    const Vec3 p = drop.transform().position();
    EXPECT_FLOAT_EQ(p.y, 15);
    widest_x = std::max(widest_x, std::abs(p.x - landing.x));
    widest_z = std::max(widest_z, std::abs(p.z - landing.z));
    ASSERT_LE(std::abs(p.x - landing.x), 10.0f + 1e-4f);
    ASSERT_LE(std::abs(p.z - landing.z), 15.0f + 1e-4f);
  }
  // The jump really spreads over that range: measured from the landing point, not the centre.
  EXPECT_GT(widest_x, 7.0f);
  EXPECT_GT(widest_z, 10.0f);
}

TEST_F(Drop, RandomSphereInPointRisesFiveTimesItsHorizontalReach) {
  world.random().reseed(11);
  drop.transform().set_position({1, 2, 3});
  for (int i = 0; i < 100; ++i) {
    const Vec3 p = drop.RandomSphereInPoint(4);
    // The height gained over the starting y of 2. A gain of 10 means r = 2, so the drop may then
    // be at most 2 away sideways; with radius 4 the gain ends at 5 * 4 = 20.
    const float dy = p.y - 2;
    ASSERT_GE(dy, 0.0f);
    ASSERT_LE(dy, 20.0f + 1e-4f);
    // u.x^2 + u.z^2 <= 1, so the horizontal reach is at most r = dy / 5.
    EXPECT_LE(std::hypot(p.x - 1, p.z - 3), dy / 5 + 1e-4f);
  }
}

TEST_F(Drop, ThatHasFallenBelowTheArenaIsPutBackAboveTheFloor) {
  // The floor is off the origin and the drop far from both, so only a jump centred on the floor
  // passes the checks below.
  floor.transform().set_position({100, 0, -50});
  drop.transform().set_position({500, drop.FallLimit - 1, 500});
  world.frame(0.02f);
  const Vec3 p = drop.transform().position();
  EXPECT_FLOAT_EQ(p.y, 15);
  EXPECT_LE(std::abs(p.x - 100), 10.0f);
  EXPECT_LE(std::abs(p.z + 50), 15.0f);
  // A drop still above the limit is left alone.
  drop.transform().set_position({500, drop.FallLimit + 1, 500});
  world.frame(0.02f);
  EXPECT_EQ(drop.transform().position(), (Vec3{500, drop.FallLimit + 1, 500}));
}

TEST(DropColour, KeepsItsAlphaOnTheMaterialAndPaintsFullyOpaque) {
  World world;
  auto& obj = world.create_object("RainDrop");
  auto& renderer = obj.add<render::MeshRenderer>(render::MeshKind::Sphere);
  auto& decal = obj.add<render::PaintDecal>();
  // The colour is set after the script is added, so it has to be applied during the frame and not
  // on adding.
  obj.add<RainScript>().rainColor = Color{0.1f, 0.7f, 0.3f, 0.2f};
  world.frame(0.02f);
  EXPECT_EQ(renderer.material().color("_Color"), (Color{0.1f, 0.7f, 0.3f, 0.2f}));
  EXPECT_EQ(decal.color, (Color{0.1f, 0.7f, 0.3f, 1}));
  EXPECT_EQ(obj.get<RainScript>()->paintDecal.get(), &decal);
}
