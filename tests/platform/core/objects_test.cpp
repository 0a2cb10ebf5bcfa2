#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "test_components.h"

using namespace platform;
using core_test::Recorder;

namespace {

TEST(Objects, FindByNameTagAndPathWithIndexedSiblings) {
  World w;
  auto& canvas = w.create_object("Canvas");
  auto& rank = w.create_object("Rank", &canvas);
  w.create_object("Row", &rank).set_tag("first");
  auto& second = w.create_object("Row", &rank);
  auto& a = w.create_object("A");
  a.set_tag("Player");
  auto& b = w.create_object("B");
  b.set_tag("Player");
  EXPECT_EQ(w.find("Rank"), &rank);
  // Indices count from 0 among siblings of the same name, so [1] is the second Row and a path
  // without an index gives the first.
  EXPECT_EQ(w.find_path("Canvas/Rank/Row[1]"), &second);
  EXPECT_EQ(w.find_path("Canvas/Rank/Row"), rank.child(0));
  EXPECT_EQ(w.find_path("Canvas/Rank/Row[2]"), nullptr);
  EXPECT_EQ(w.find_path("Canvas/Nope"), nullptr);
  // An index that is not a number finds nothing; it does not fall back to the first Row.
  EXPECT_EQ(w.find_path("Canvas/Rank/Row[x]"), nullptr);
  EXPECT_EQ(w.find_all_with_tag("Player"), (std::vector<GameObject*>{&a, &b}));
  // path() leaves the index out, so for a second sibling of the same name it does not lead back:
  // find_path() with this text gives the first Row.
  EXPECT_EQ(second.path(), "Canvas/Rank/Row");
  EXPECT_EQ(rank.child(5), nullptr);
}

TEST(Objects, HidingAParentHidesItsChildrenInTheHierarchy) {
  World w;
  auto& p = w.create_object("P");
  auto& c = w.create_object("C", &p);
  p.set_shown(false);
  EXPECT_FALSE(c.shown_in_hierarchy());
  // A plain search skips objects hidden through a parent, not only those hidden themselves.
  EXPECT_EQ(w.find("C"), nullptr);
  EXPECT_EQ(w.find("C", true), &c);
}

TEST(Objects, ChildTransformsFollowTheirParent) {
  World w;
  auto& p = w.create_object("P");
  auto& c = w.create_object("C", &p);
  c.transform().set_local_position({0, 0, 2});
  p.transform().set_position({1, 0, 0});
  p.transform().set_euler_angles({0, 90, 0});
  const Vec3 pos = c.transform().position();
  // A yaw of 90 turns the local offset (0, 0, 2) into (2, 0, 0), and the parent at (1, 0, 0)
  // brings it to x = 3.
  EXPECT_NEAR(pos.x, 3, 1e-4);
  EXPECT_NEAR(pos.z, 0, 1e-4);
  // Sets a world position under a turned and moved parent, so the local position has to be worked
  // back from it.
  c.transform().set_position({5, 5, 5});
  EXPECT_TRUE(c.transform().position() == Vec3(5, 5, 5));
  const auto v = c.transform().version();
  p.transform().set_position({0, 0, 0});
  EXPECT_GT(c.transform().version(), v) << "moving a parent counts as moving the child";
}

TEST(Objects, ComponentsAreFoundByTypeOnAnObjectOrItsChildren) {
  World w;
  auto& p = w.create_object("P");
  auto& c = w.create_object("C", &p);
  auto& r = c.add<Recorder>();
  // get() looks at the object alone; the child's component is found only by the search through
  // children.
  EXPECT_EQ(p.get<Recorder>(), nullptr);
  EXPECT_EQ(p.get_in_children<Recorder>(), &r);
  EXPECT_EQ(c.get_by_type_name("Recorder"), &r);
  EXPECT_EQ(w.find_component<Recorder>(), &r);
}

TEST(Objects, RotateAboutOwnOrWorldAxes) {
  World w;
  auto& o = w.create_object("O");
  o.transform().set_euler_angles({0, 90, 0});
  // The axis matters here: after the yaw the object faces +x, and a turn about the world x axis
  // would leave that direction unchanged.
  o.transform().rotate({90, 0, 0}, Space::Self);
  // Pitching about its own x after a yaw points forward down along world -y.
  const Vec3 f = o.transform().forward();
  EXPECT_NEAR(f.y, -1, 1e-4);
  o.transform().set_euler_angles({0, 0, 0});
  o.transform().rotate({0, 45, 0}, Space::World);
  EXPECT_NEAR(o.transform().euler_angles().y, 45, 1e-3);
}

}  // namespace

#include "platform/core/resources.h"

namespace {

TEST(Locale, LanguagesAreNamedFromTheLocale) {
  // Only the language part decides, with either separator. An empty locale, C and POSIX count as
  // English, while a code that is not known gives Unknown.
  const std::pair<const char*, const char*> cases[] = {
      {"ko_KR.UTF-8", "Korean"}, {"en-US", "English"}, {"ko", "Korean"}, {"sv_SE", "Swedish"},
      {"xx_YY", "Unknown"},      {"", "English"},     {"C.UTF-8", "English"}, {"POSIX", "English"}};
  for (auto [locale, language] : cases) EXPECT_EQ(platform::language_from_locale(locale), language) << locale;
}

TEST(Resources, NamesThatLeaveTheAssetFolderAreRefused) {
  // The quiet setting is global, so it is switched back at the end for the tests that follow.
  platform::set_log_quiet(true);
  EXPECT_FALSE(platform::Resources::resolve("../etc/passwd"));
  EXPECT_FALSE(platform::Resources::resolve("/etc/passwd"));
  // Starts inside a folder but climbs out further on, so looking at the beginning of the name
  // would not be enough.
  EXPECT_FALSE(platform::Resources::resolve("img_netional_flag/../../x"));
  EXPECT_FALSE(platform::Resources::resolve("no/such/resource"));
  platform::set_log_quiet(false);
}

}  // namespace

namespace {

// Notes whether its hooks have made it live, to hold `active` against the state it must match.
class ActiveProbe : public Component {
  TILEFALL_COMPONENT(ActiveProbe)
 public:
  bool created = false;

 protected:
  void on_created() override { created = true; }
};

// The answer the kept state must give: the object's own flag and every parent's, read one by one.
bool shown_by_walk(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (!p->shown_self()) return false;
  return true;
}

}  // namespace

TEST(Objects, TheKeptShownAndActiveStatesMatchAWalkUpTheParentsThroughRandomTreeEdits) {
  World w;
  Random rng(20270103);
  auto pick = [&]() -> GameObject* {
    const auto& all = w.objects();
    return all.empty() ? nullptr : all[static_cast<std::size_t>(rng.range(0, static_cast<int>(all.size())))].get();
  };
  int checked_hidden = 0, checked_shown = 0;
  for (int step = 0; step < 4000; ++step) {
    GameObject* o = pick();
    switch (rng.range(0, 7)) {
      case 0:
      case 1: {
        auto& made = w.create_object("N" + std::to_string(step), rng.range(0, 4) == 0 ? nullptr : o);
        made.add<ActiveProbe>();
        if (rng.range(0, 3) == 0) made.set_shown(false);
        break;
      }
      case 2:
        if (o) o->set_shown(!o->shown_self());
        break;
      case 3:
        if (o) o->set_parent(rng.range(0, 5) == 0 ? nullptr : pick(), rng.range(0, 2) == 0);
        break;
      case 4:
        if (o && rng.range(0, 3) == 0) w.destroy(o);
        break;
      case 5:
        if (o) o->get<ActiveProbe>()->set_enabled(!o->get<ActiveProbe>()->enabled());
        break;
      default:
        w.frame(1.0f / 60.0f);
    }
    for (const auto& each : w.objects()) {
      const GameObject& obj = *each;
      const bool walk = shown_by_walk(obj);
      ASSERT_EQ(obj.shown_in_hierarchy(), walk) << "step " << step << ", " << obj.path();
      const auto* probe = obj.get<ActiveProbe>();
      ASSERT_NE(probe, nullptr);
      ASSERT_EQ(probe->active(), probe->enabled() && probe->created && !obj.destroying() && walk)
          << "step " << step << ", " << obj.path();
      ++(walk ? checked_shown : checked_hidden);
    }
  }
  // The edits must have reached both answers many times over, or the comparison proves little.
  EXPECT_GT(checked_hidden, 10000);
  EXPECT_GT(checked_shown, 10000);
}

TEST(Objects, AnObjectPutUnderOneOnItsWayOutGoesWithItInsteadOfKeepingAFreedParent) {
  World w;
  auto& doomed = w.create_object("Doomed");
  auto& mover = w.create_object("Mover");
  const ObjectHandle mover_handle(&mover);
  w.destroy(&doomed);
  mover.set_parent(&doomed);
  auto& late = w.create_object("Late", &doomed);
  const ObjectHandle late_handle(&late);
  EXPECT_TRUE(mover.destroying());
  EXPECT_TRUE(late.destroying());
  w.frame(1.0f / 60.0f);
  EXPECT_TRUE(w.objects().empty());
  EXPECT_EQ(mover_handle.get(), nullptr);
  EXPECT_EQ(late_handle.get(), nullptr);
}
