// The displays over a crowd in the battle scene: bots standing close together keep their names
// readable, and none of them covers the player's display or the ring under the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/camera_look_at.h"
#include "combatants/player_movement.h"
#include "game_world.h"
#include "platform/render/camera.h"
#include "platform/ui/fade_under_band.h"
#include "platform/ui/keep_apart.h"
#include "scenes/sample_scene_values.h"

using namespace platform;

namespace {

constexpr float kDt = 0.02f;

// Where the seven bots stand round the player (at the scene's start, 0, 0, -4): a tight knot
// ahead of it, in rows one behind the other as the camera sees them.
const std::vector<Vec3> kCrowd{{-1.4f, 0, -2.6f}, {0, 0, -2.4f}, {1.4f, 0, -2.6f}, {-0.7f, 0, -1.4f},
                               {0.7f, 0, -1.3f},  {-1.2f, 0, -0.3f}, {1.1f, 0, -0.2f}};

struct Crowd : scene_test::GameWorld {
  ui::UiSystem* ui = nullptr;
  std::vector<Handle<GameObject>> bots;  // a bot shot down in a battle reads as gone

  explicit Crowd(std::uint64_t seed = 4) : GameWorld(seed) {
    world.input().set_screen_size({540, 960});
    world.load_scene("SampleScene");
    ui = world.system<ui::UiSystem>();
    World* w = &world;
    ui->set_world_to_screen([w](Vec3 p) -> std::optional<Vec3> {
      auto* camera = render::Camera::main(*w);
      return camera ? camera->world_to_screen(p, w->input().screen_size()) : std::nullopt;
    });
    for (auto& o : world.objects())
      if (o->get<AIMovement>()) bots.emplace_back(o.get());
  }
  // Holds the knot in place through the countdown (nobody walks or fires before it ends), with
  // every display laid out each frame as the window does.
  void Stand(int frames) {
    for (int i = 0; i < frames; ++i) {
      for (std::size_t k = 0; k < bots.size() && k < kCrowd.size(); ++k)
        if (GameObject* b = bots[k].get()) b->transform().set_position(kCrowd[k]);
      world.frame(kDt);
      ui->refresh();
    }
  }
  static CameraLookAt* Display(GameObject& combatant) {
    if (auto* b = combatant.get<AIMovement>()) return b->cameraLookAt.get();
    if (auto* p = combatant.get<PlayerMovement>()) return p->cameraLookAt.get();
    return nullptr;
  }
  // How opaque a display is drawn: the crowd's fade and the top row's.
  static float Opacity(const CameraLookAt& look) {
    float a = 1;
    if (const auto* k = look.object().get<ui::KeepApart>(); k && k->active()) a *= k->alpha;
    if (const auto* f = look.object().get<ui::FadeUnderBand>()) a *= f->alpha;
    return a;
  }
  // What a display shows on screen: its bars, its top row, its flag and its slots.
  std::vector<ui::Rect> Shown(const CameraLookAt& look) const {
    std::vector<ui::Rect> out;
    const GameObject& root = look.object();
    for (std::size_t i = 0; i < 4 && i < root.child_count(); ++i) {
      const GameObject* part = root.child(i);
      if (i == 3) {  // the slots, each on its own
        for (const GameObject* slot : part->children())
          if (auto r = OnScreen(*slot)) out.push_back(*r);
      } else if (auto r = OnScreen(*part)) {
        out.push_back(*r);
      }
    }
    return out;
  }
  struct Covered {
    int names = 0;
    double worst = 0, mean = 0;  // shares of a name's rectangle
    long pixels = 0;             // covered pixels in all
  };
  // Every bot's name on screen, pixel by pixel, against the displays drawn over it (the player's
  // last, the bots' far to near); a display faded under half counts as covering nothing, and a name
  // on a display faded under half to make way counts as covered whole, since neither reads. A name
  // gone under the top row on purpose is left out.
  Covered CoveredNames() {
    struct Drawn {
      const CameraLookAt* look;
      int order;
      float depth;
    };
    std::vector<Drawn> drawn;
    auto* camera = render::Camera::main(world);
    if (GameObject* p = world.find("Player"))
      if (CameraLookAt* l = Display(*p)) drawn.push_back({l, 1, 0});
    for (const Handle<GameObject>& held : bots)
      if (GameObject* b = held.get(); b && !b->destroying())
        if (CameraLookAt* l = Display(*b))
          if (auto s = camera->world_to_screen(l->transform().position(), world.input().screen_size()))
          drawn.push_back({l, 0, s->z});
    std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
      return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    Covered c;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i].order != 0) continue;
      const GameObject& panel = drawn[i].look->object();
      // A display gone under the top row is hidden on purpose, not covered.
      if (const auto* f = panel.get<ui::FadeUnderBand>(); f && f->alpha < 0.5f) continue;
      auto rect = OnScreen(*panel.child(1)->child(0));
      if (!rect) continue;
      // Only what is on the screen reads at all.
      const Vec2 screen = world.input().screen_size();
      rect = ui::Rect{{std::max(rect->min.x, 0.0f), std::max(rect->min.y, 0.0f)},
                      {std::min(rect->max.x, screen.x), std::min(rect->max.y, screen.y)}};
      if (rect->max.x - rect->min.x < 1 || rect->max.y - rect->min.y < 1) continue;
      std::vector<ui::Rect> over;
      for (std::size_t j = i + 1; j < drawn.size(); ++j)
        if (Opacity(*drawn[j].look) >= 0.5f)
          for (const ui::Rect& r : Shown(*drawn[j].look)) over.push_back(r);
      const auto* keep = panel.get<ui::KeepApart>();
      const bool faded = keep && keep->active() && keep->alpha < 0.5f;
      long total = 0, covered = 0;
      for (float y = rect->min.y + 0.5f; y < rect->max.y; y += 1)
        for (float x = rect->min.x + 0.5f; x < rect->max.x; x += 1) {
          ++total;
          bool under = faded;
          for (const ui::Rect& r : over)
            if (!under && r.contains({x, y})) under = true;
          covered += under;
        }
      if (total == 0) continue;
      const double share = static_cast<double>(covered) / total;
      ++c.names;
      c.worst = std::max(c.worst, share);
      c.mean += share;
      c.pixels += covered;
    }
    if (c.names > 0) c.mean /= c.names;
    return c;
  }
  void SetKeepApart(bool on) {
    for (const Handle<GameObject>& held : bots)
      if (GameObject* b = held.get())
        if (CameraLookAt* l = Display(*b)) l->object().get<ui::KeepApart>()->set_enabled(on);
    if (CameraLookAt* l = Display(*world.find("Player"))) l->object().get<ui::KeepApart>()->set_enabled(on);
  }
};

}  // namespace

TEST(SampleSceneCrowd, BotsStandingInAKnotKeepEveryNameAllButUncovered) {
  Crowd without;
  without.SetKeepApart(false);
  without.Stand(40);
  ASSERT_FALSE(InGameManager::instance.in(without.world)->GameStart) << "still the countdown: nobody moved";
  const Crowd::Covered before = without.CoveredNames();

  Crowd with;
  with.Stand(40);
  const Crowd::Covered after = with.CoveredNames();
  std::printf("covered name pixels in the knot: before %ld (worst name %.1f %%, mean %.1f %%), after %ld (worst %.1f %%, "
              "mean %.1f %%) over %d names\n",
              before.pixels, 100 * before.worst, 100 * before.mean, after.pixels, 100 * after.worst, 100 * after.mean,
              after.names);
  RecordProperty("covered_before", std::to_string(before.pixels));
  RecordProperty("covered_after", std::to_string(after.pixels));
  ASSERT_EQ(after.names, 7) << "every bot's name is on screen";
  EXPECT_GT(before.worst, 0.3) << "the knot is a crowd: without making way, names lie under other displays";
  EXPECT_LE(after.worst, 0.1) << "at most a tenth of any name is covered";
  EXPECT_LE(after.mean, 0.03);
  EXPECT_EQ(with.errors, "");
}

// Forty seconds of a seeded battle as the bots play it (everyone held up, so that all eight stay
// on the shrinking floor): laid out every tenth of a second as the window would show it, the names
// keep clear of the displays drawn over them nearly all the time, against often without making way.
TEST(SampleSceneCrowd, ThroughASeededBattleTheBotsNamesStayAllButUncovered) {
  struct Tally {
    int samples = 0, crowded = 0;  // samples, and those in which some name was covered by over a tenth
    double worst = 0, mean = 0;
  };
  auto play = [](bool keep_apart) {
    Crowd c(9);
    c.SetKeepApart(keep_apart);
    GameObject* player = c.world.find("Player");
    player->get<PlayerMovement>()->HealthCount = 1000;
    for (const Handle<GameObject>& b : c.bots) b->get<AIMovement>()->HealthCount = 1000;
    Tally t;
    for (int frame = 1; frame <= 50 * 40; ++frame) {
      c.world.frame(kDt);
      if (frame % 5 != 0) continue;
      c.ui->refresh();
      const Crowd::Covered now = c.CoveredNames();
      if (now.names == 0) continue;
      ++t.samples;
      if (now.worst > 0.1) ++t.crowded;
      t.worst = std::max(t.worst, now.worst);
      t.mean += now.mean;
    }
    if (t.samples > 0) t.mean /= t.samples;
    EXPECT_EQ(c.errors, "");
    return t;
  };
  const Tally before = play(false), after = play(true);
  std::printf("forty seconds of a battle, %d samples: some name over a tenth covered in %d before, %d after; mean covered share of a "
              "name %.2f %% before, %.2f %% after\n",
              after.samples, before.crowded, after.crowded, 100 * before.mean, 100 * after.mean);
  RecordProperty("crowded_samples_before", std::to_string(before.crowded));
  RecordProperty("crowded_samples_after", std::to_string(after.crowded));
  ASSERT_GT(after.samples, 300);
  EXPECT_GT(before.crowded, after.samples / 20) << "the bots' displays do pile up when nothing makes way";
  EXPECT_LE(after.crowded, after.samples / 50) << "in at most one sample in fifty is a name covered by over a tenth";
  EXPECT_LT(after.mean, 0.25 * before.mean);
}
