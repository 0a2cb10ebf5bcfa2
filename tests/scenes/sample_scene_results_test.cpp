// The battle's results as the real scene lays them out: the kill feed, the remaining-enemies
// counter, the victory panel and its jingle, the ranking board's registration and the sound
// manager that both scenes carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "battle/battle_outcome.h"
#include "flow/game_scene_canvas_script_holder.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_on_show.h"
#include "platform/core/contact.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/render/animator.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "results/enemy_counting.h"
#include "results/kill_the_enemy.h"
#include "results/ranking_check.h"
#include "services/sound_manager.h"
#include "tests/scenes/game_world.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;

namespace {

// One frame is a fiftieth of a second, so the loops below count seconds as multiples of 50: 90 *
// 50 frames is at most 90 seconds of battle.
constexpr float kFrame = 0.02f;
// Far more than a battle's hits can take away.
constexpr int kHeldHealth = 1000;

// The game's world with its services, headless, seeded.
struct Game : scene_test::GameWorld {
  float Now() const { return static_cast<float>(world.time().now()); }
  // Keeps the player in the battle however often it is hit, so that the bots fall one by one.
  void HoldPlayer() { PlayerMovement::instance.in(world)->HealthCount = kHeldHealth; }
  int Haptics(haptics::HapticType type) {
    auto& played = static_cast<haptics::RecordingHaptics&>(world.system<haptics::Haptics>()->backend()).played;
    return static_cast<int>(std::count(played.begin(), played.end(), type));
  }
  std::vector<std::string> Sounds(const std::string& clip) { return recorded::Details(world, "sound", clip); }
  int SoundManagers() const {
    int n = 0;
    for (auto& o : world.objects())
      if (!o->destroying() && o->get<SoundManager>()) ++n;
    return n;
  }
};

// The walk up the parents starts at the object itself, so an object counts as inside itself.
bool Inside(const GameObject& o, const GameObject& ancestor) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans of 0 to
// 10 and 10 to 20 fail on 10 < 10.
bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Falls back to a readable marker when the child or its label is absent, so a changed panel layout
// shows up as a failed comparison rather than a null dereference.
std::string Shown(const Transform& panel, std::size_t child) {
  const Transform* c = panel.child(child);
  const auto* label = c ? c->object().get<ui::RichText>() : nullptr;
  return label ? label->shown_text() : "(no label)";
}

}  // namespace

TEST(SampleSceneResults, ABotKilledInTheBattleIsAnnouncedByNameUnderTheClockAndTheNoticeLeavesByItself) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.HoldPlayer();
  g.Run(0.1f);
  KilltheEnemy* feed = KilltheEnemy::instance.in(g.world);
  ASSERT_TRUE(feed && feed->KillPanel && feed->DefeatPanel);
  ASSERT_TRUE(feed->animator);
  GameObject* notices = feed->object().child(0);
  ASSERT_NE(notices, nullptr);
  EXPECT_NEAR(notices->transform().local_scale().x, 0.0f, 1e-4f) << "the notice rests shrunk away";
  // Every bot answers to a nickname of its own.
  const auto& targets = InGameManager::instance.in(g.world)->Targets;
  for (std::size_t t = 1; t < targets.size(); ++t)
    targets[t]->object().get<AIMovement>()->ThisName = "Nick <b>" + std::to_string(t) + "</b>";

  // Play until a single bot dies, knowing every bot's name just before.
  std::string victim;
  bool by_player = false;
  for (int i = 0; i < 90 * 50 && victim.empty() && BattleOutcome(g.world).empty(); ++i) {
    std::vector<std::pair<Handle<Transform>, std::string>> before;
    for (std::size_t t = 1; t < targets.size(); ++t)
      if (Transform* bot = targets[t].get()) before.emplace_back(bot, bot->object().get<AIMovement>()->ThisName);
    const int kills = feed->KillCount, rank = feed->RankCount;
    g.world.frame(kFrame);
    if (feed->RankCount != rank - 1) continue;
    for (auto& [bot, name] : before)
      if (std::none_of(targets.begin(), targets.end(), [&](const Handle<Transform>& t) { return t == bot; }))
        victim = name;
    by_player = feed->KillCount == kills + 1;
  }
  ASSERT_FALSE(victim.empty()) << "a bot died in the battle";
  const Transform& panel = by_player ? *feed->KillPanel : *feed->DefeatPanel;
  ASSERT_TRUE(panel.object().shown_in_hierarchy());
  EXPECT_EQ(Shown(panel, 0), by_player ? "You Killed" : "Defeated !");
  EXPECT_EQ(Shown(panel, 1), victim);

  g.Run(0.4f);
  EXPECT_NEAR(notices->transform().local_scale().x, 1.0f, 0.02f) << "the notice has popped in";
  const auto notice = g.OnScreen(panel.object());
  const auto clock = g.OnScreen(GameSceneCanvasScriptHolder::instance.in(g.world)->TimerTxT->object());
  ASSERT_TRUE(notice && clock);
  EXPECT_LE(notice->max.y, clock->min.y) << "under the clock";
  EXPECT_NEAR(notice->center().x, clock->center().x, 1.0f) << "in the middle";
  EXPECT_GT(notice->size().x, clock->size().x) << "wide enough for a name";

  // Kills may follow one another; the first time none has come for as long as a notice stays,
  // the notice is gone.
  int fired = feed->animator->trigger_count("KillAnim");
  float last = g.Now();
  bool quiet = false;
  for (int i = 0; i < 60 * 50 && !quiet && feed->active(); ++i) {
    g.world.frame(kFrame);
    if (feed->animator->trigger_count("KillAnim") != fired) {
      fired = feed->animator->trigger_count("KillAnim");
      last = g.Now();
    }
    quiet = g.Now() - last > render::Animator::kAnnounceSeconds + 0.1f;
  }
  ASSERT_TRUE(quiet) << "a stretch without kills";
  EXPECT_NEAR(notices->transform().local_scale().x, 0.0f, 1e-4f) << "the notice has left by itself";
  EXPECT_EQ(g.errors, "");
}

TEST(SampleSceneResults, TheEnemiesCounterInTheBattlePanelReadsSevenAtTheStartAndFallsAsBotsDie) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.HoldPlayer();
  g.world.frame(kFrame);
  auto* counting = g.world.find_component<EnemyCounting>();
  ASSERT_TRUE(counting && counting->thisText && counting->WinPanel && counting->HitPanel);
  ASSERT_TRUE(counting->GameScenePanel);
  EXPECT_EQ(counting->GameScenePanel.get(), PlayerMovement::instance.in(g.world)->GameScenePanel.get());
  EXPECT_EQ(counting->HitPanel.get(), PlayerMovement::instance.in(g.world)->HitPanel.get());
  EXPECT_TRUE(Inside(counting->thisText->object(), *counting->GameScenePanel));
  EXPECT_EQ(counting->thisText->shown_text(), "7");
  ASSERT_TRUE(g.OnScreen(counting->thisText->object()));

  // A death reaches the label two frames later; whenever the combatants have stood still for two
  // frames the label reads the opponents still standing.
  std::vector<std::size_t> standing;
  int lowest = 7;
  for (int i = 0; i < 90 * 50 && lowest > 4 && BattleOutcome(g.world).empty(); ++i) {
    g.world.frame(kFrame);
    standing.push_back(g.world.find_all_with_tag("Player").size());
    const std::size_t n = standing.size();
    if (n >= 3 && standing[n - 1] == standing[n - 2] && standing[n - 2] == standing[n - 3]) {
      ASSERT_EQ(counting->thisText->shown_text(), std::to_string(standing.back() - 1)) << "at " << g.Now() << " s";
      lowest = std::min(lowest, static_cast<int>(standing.back()) - 1);
    }
  }
  EXPECT_LE(lowest, 4) << "three bots died and the counter followed";
  EXPECT_EQ(g.errors, "");
}

TEST(SampleSceneResults, EachDefeatReachesTheRankingBoardOnce) {
  enum class Defeat { Fell, ShotDown };
  const struct {
    Defeat how;
    const char* outcome;
  } cases[] = {{Defeat::Fell, "Defeat (fell)"}, {Defeat::ShotDown, "Defeat (shot down)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    Game g;
    ASSERT_TRUE(g.world.load_scene("SampleScene"));
    g.world.frame(kFrame);
    RankingCheck* board = RankingCheck::instance.in(g.world);
    ASSERT_NE(board, nullptr) << "registered from the scene's start";
    GameObject* rank = g.world.find_path("Canvas/GameEnd/Rank");
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(GameSceneCanvasScriptHolder::instance.in(g.world)->Rank.get(), rank) << "the victory layout finds the board's panel";
    EXPECT_FALSE(rank->shown_in_hierarchy());

    if (c.how == Defeat::Fell) {
      g.Run(2.0f);
      // Steer straight down the screen (world -z) until off the edge.
      JoyStick* joy = JoyStick::instance.in(g.world);
      ASSERT_NE(joy, nullptr);
      joy->PointDown({540, 600});
      joy->Drag({540, 300});
    } else {
      // Standing still with one health left: the first bullet that reaches the player ends it.
      PlayerMovement::instance.in(g.world)->HealthCount = 1;
    }
    for (int i = 0; i < 90 * 50 && BattleOutcome(g.world).empty(); ++i) g.world.frame(kFrame);
    ASSERT_EQ(BattleOutcome(g.world), c.outcome);
    g.Run(3.0f);
    ASSERT_EQ(RankingCheck::instance.in(g.world), board);
    EXPECT_EQ(recorded::Details(g.world, "board", "UpSort"), (std::vector<std::string>{"defeat"}));
    EXPECT_EQ(g.errors, "");
  }
}

TEST(SampleSceneResults, AVictoryShowsTheWinPanelWithOneMediumHapticAndTheJingleMutedLikeTheEffects) {
  const struct {
    int SoundCheck;
    const char* volume;
  } cases[] = {{0, "volume=1"}, {1, "volume=0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.SoundCheck);
    Game g;
    ASSERT_TRUE(g.world.load_scene("SampleScene"));
    GameManager::instance.in(g.world)->SoundCheck = c.SoundCheck;
    g.Run(0.1f);
    GameObject* win = g.world.find("WinPanel", true);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->shown_in_hierarchy()) << "hidden at the start";

    // Every bot down to its last health and hit by one of the player's bullets, before anyone
    // fires: the hit rule kills each one.
    const auto targets = InGameManager::instance.in(g.world)->Targets;
    ASSERT_EQ(targets.size(), 8u);
    for (std::size_t i = 1; i < targets.size(); ++i) {
      GameObject& bot = targets[i]->object();
      bot.get<AIMovement>()->HealthCount = 1;
      GameObject& bullet = g.world.create_object("PlayerBullet");
      bullet.set_layer("Bullet");
      Contact hit;
      hit.other = &bullet;
      hit.other_handle = &bullet;
      hit.other_is_trigger = true;
      g.world.send_contact(bot, hit);
    }
    EXPECT_EQ(KilltheEnemy::instance.in(g.world)->KillCount, 7);
    g.Run(3.0f);

    ASSERT_EQ(BattleOutcome(g.world), "Victory");
    EXPECT_TRUE(win->shown_in_hierarchy());
    EXPECT_FALSE(PlayerMovement::instance.in(g.world)->GameScenePanel->shown_self()) << "the battle panel and its counter stop";
    EXPECT_EQ(g.Haptics(haptics::HapticType::MediumImpact), 1);
    EXPECT_EQ(g.Sounds("victory_jingle"), std::vector<std::string>{c.volume});

    // The ribbon sits clear of the victory view's title, its board and its button, which still
    // takes the press.
    const auto ribbon = g.OnScreen(*win->child(0));
    ASSERT_TRUE(ribbon);
    for (const char* path :
         {"Canvas/GameEnd/Victory/Title", "Canvas/GameEnd/Rank", "Canvas/GameEnd/Victory/Continue"}) {
      const GameObject* part = g.world.find_path(path);
      ASSERT_NE(part, nullptr) << path;
      const auto at = g.OnScreen(*part);
      ASSERT_TRUE(at) << path << " is shown";
      EXPECT_FALSE(Overlap(*ribbon, *at)) << path;
    }
    const auto button = g.OnScreen(*g.world.find_path("Canvas/GameEnd/Victory/Continue"));
    const ui::Graphic* pressed = g.world.system<ui::UiSystem>()->hit_test(button->center());
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->object().name(), "Continue");
    EXPECT_EQ(g.errors, "");
  }
}

TEST(SampleSceneResults, MainThenTheBattleThenMainKeepsExactlyOneSoundManagerWhichPlaysTheJingle) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(0.1f);
  SoundManager* first = SoundManager::instance.in(g.world);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->audioClip, (std::vector<std::string>{"hit_splat", "kill_pop"}));
  EXPECT_EQ(g.SoundManagers(), 1);

  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(0.1f);
  EXPECT_EQ(SoundManager::instance.in(g.world), first);
  EXPECT_EQ(g.SoundManagers(), 1) << "the battle's own copy removed itself";
  GameObject* win = g.world.find("WinPanel", true);
  ASSERT_NE(win, nullptr);
  auto* jingle = win->get<audio::SoundOnShow>();
  ASSERT_NE(jingle, nullptr);
  EXPECT_EQ(jingle->source.get(), first->audioSource.get()) << "the jingle plays through the kept sound manager";

  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(0.1f);
  EXPECT_EQ(SoundManager::instance.in(g.world), first);
  EXPECT_EQ(g.SoundManagers(), 1);
  EXPECT_EQ(g.errors, "");
}
