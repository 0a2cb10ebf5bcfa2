// What a combatant's display shows in the battle scene as it takes a pickup: the word of what the
// pickup did floats up over it and fades, the slot's icon pops in, the health bar pulses on a heal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "arena/battle_maps.h"
#include "arena/item_box.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "combatants/pickup_notice.h"
#include "combatants/player_movement.h"
#include "game_world.h"
#include "platform/render/camera.h"
#include "platform/ui/float_away.h"
#include "platform/ui/pop.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/sample_scene_values.h"

using namespace platform;

namespace {

constexpr float kDt = 0.02f;

// The battle scene with the game's services, headless and seeded, its world-space panels placed
// through the main camera as the window places them.
struct Battle : scene_test::GameWorld {
  explicit Battle(std::uint64_t seed, const std::string& language = "English") : GameWorld(seed) {
    world.set_language(language);
    world.input().set_screen_size({540, 960});
    world.load_scene("SampleScene");
    World* w = &world;
    world.system<ui::UiSystem>()->set_world_to_screen([w](Vec3 p) -> std::optional<Vec3> {
      auto* camera = render::Camera::main(*w);
      return camera ? camera->world_to_screen(p, w->input().screen_size()) : std::nullopt;
    });
  }
  void Open() {
    for (int i = 0; i < 500 && !InGameManager::instance.in(world)->GameStart; ++i) world.frame(kDt);
    ASSERT_TRUE(InGameManager::instance.in(world)->GameStart);
  }
  // Every live combatant's display, the player's first.
  std::vector<CameraLookAt*> Displays() const {
    std::vector<CameraLookAt*> out;
    if (GameObject* p = world.find("Player"); p && !p->destroying())
      if (CameraLookAt* l = p->get<PlayerMovement>()->cameraLookAt.get()) out.push_back(l);
    for (auto& o : world.objects())
      if (auto* b = o->get<AIMovement>(); b && !o->destroying())
        if (CameraLookAt* l = b->cameraLookAt.get()) out.push_back(l);
    return out;
  }
};

// What a display's owner fights with, to tell which pickup it has just taken.
struct Strength {
  int health = 0, multiShot = 0;
  float interval = 0;
};

Strength StrengthOf(const CameraLookAt& look) {
  const GameObject* owner = look.Parent.get();
  Strength s;
  if (!owner) return s;
  if (const auto* p = owner->get<PlayerMovement>()) s = {p->HealthCount, p->MultiShotCount, 0};
  if (const auto* b = owner->get<AIMovement>()) s = {b->HealthCount, b->MultiShotCount, 0};
  if (const auto* stater = owner->get<BulletStater>()) s.interval = stater->speed;
  return s;
}

PickupNotice& NoticeOf(const CameraLookAt& look) { return *look.object().get<PickupNotice>(); }
ui::FloatAway& WordOf(const CameraLookAt& look) { return *NoticeOf(look).Word.get(); }

}  // namespace

TEST(SampleScenePickupNotice, ABattleSteppedUntilAPickupIsTakenFloatsItsWordOverTheTakerThenFadesItAway) {
  Battle b(3);
  b.Open();
  const scenes::SampleSceneValues values;
  const auto& words = values.pickupLook.words;

  std::vector<std::pair<Handle<CameraLookAt>, Strength>> before;
  Handle<CameraLookAt> taker;
  std::string expected;
  for (int i = 0; i < 50 * 40 && !taker; ++i) {
    before.clear();
    for (CameraLookAt* l : b.Displays()) before.emplace_back(Handle<CameraLookAt>(l), StrengthOf(*l));
    b.world.frame(kDt);
    for (auto& [look, was] : before) {
      if (!look || !WordOf(*look).playing()) continue;
      taker = look;
      const Strength now = StrengthOf(*look);
      // The pickup's effect says which kind it was, and so which word belongs over it.
      if (now.interval < was.interval) expected = words[0];
      else if (now.multiShot > was.multiShot) expected = words[1];
      else if (now.health > was.health) expected = words[2];
      break;
    }
  }
  ASSERT_TRUE(taker) << "someone takes a pickup within 40 seconds";
  ASSERT_FALSE(expected.empty()) << "the word came with a change the pickup made";
  ui::FloatAway& word = WordOf(*taker);
  auto* label = word.object().get<ui::TextGraphic>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, expected);
  EXPECT_EQ(NoticeOf(*taker).WordsShown, 1);

  // Over the taker: above its display's top row, across the middle of its display.
  const auto panel_at = b.OnScreen(taker->object());
  const auto row_at = b.OnScreen(*taker->object().child(1));
  const auto word_at = b.OnScreen(word.object());
  ASSERT_TRUE(panel_at && row_at && word_at) << "the word and the display are on screen";
  EXPECT_GT(word_at->min.y, row_at->center().y);
  EXPECT_GT(word_at->center().x, panel_at->min.x);
  EXPECT_LT(word_at->center().x, panel_at->max.x);
  for (CameraLookAt* other : b.Displays()) {
    if (other != taker.get()) {
      EXPECT_FALSE(WordOf(*other).playing()) << "only the taker says it";
    }
  }

  // It rises over its display, holds, then fades, and is gone by the end of its time.
  auto* word_rect = word.object().get<ui::RectTransform>();
  ASSERT_NE(word_rect, nullptr);
  const float first_rise = word_rect->anchored_position.y;
  float last_rise = first_rise, last_opacity = word.opacity();
  EXPECT_FLOAT_EQ(last_opacity, 1);
  bool faded = false;
  int frames = 1;
  for (; word.playing() && frames < 200; ++frames) {
    b.world.frame(kDt);
    ASSERT_TRUE(taker) << "the taker lives on while its word shows";
    if (!word.playing()) break;
    const auto p = b.OnScreen(taker->object()), w = b.OnScreen(word.object());
    ASSERT_TRUE(p && w);
    EXPECT_GT(w->min.y, p->center().y) << "over the display, frame " << frames;
    const float rise = word_rect->anchored_position.y;
    EXPECT_GE(rise, last_rise) << "frame " << frames;
    EXPECT_LE(word.opacity(), last_opacity + 1e-6f) << "frame " << frames;
    EXPECT_NEAR(label->color.a, word.opacity(), 1e-4f);
    faded = faded || (word.opacity() > 0 && word.opacity() < 0.9f);
    last_rise = rise;
    last_opacity = word.opacity();
  }
  EXPECT_TRUE(faded) << "it fades out rather than vanishing at once";
  EXPECT_NEAR(frames * kDt, values.overhead.wordSeconds, 2 * kDt);
  EXPECT_GT(last_rise - first_rise, 0.9f * values.overhead.wordRise) << "it has risen";
  EXPECT_FLOAT_EQ(word_rect->anchored_position.y, values.overhead.wordAt.y) << "back in its place for the next";
  EXPECT_FALSE(word.object().shown_self());
  EXPECT_FALSE(b.OnScreen(word.object())) << "gone from the screen";
  EXPECT_EQ(b.errors, "");
}

// Each kind dropped onto a combatant in the battle scene: the word its row gives, the slot that
// fills popping in (and no other), the bar pulsing only on a heal that heals. A bot's word is
// smaller than the player's.
TEST(SampleScenePickupNotice, EachKindTakenSaysItsWordPopsTheSlotItFillsAndPulsesTheBarOnlyOnAHeal) {
  const scenes::SampleSceneValues values;
  struct Case {
    bool player;
    ItemState kind;
    int health;          // the taker's health before it takes it
    std::string word;    // what floats up; empty for nothing
    bool pulse;
    std::string language = "English";
  };
  const Case cases[] = {
      {true, ItemState::SpeedUp, 4, "Faster", false},
      {true, ItemState::MultiShot, 4, "Multishot", false},
      {true, ItemState::HpUp, 3, "+1", true},
      {true, ItemState::HpUp, 4, "", false},  // the player's cap: the pickup does nothing, says nothing
      {false, ItemState::SpeedUp, 5, "Faster", false},
      {false, ItemState::HpUp, 4, "+1", true},
      {false, ItemState::HpUp, 5, "", false},
      {true, ItemState::SpeedUp, 4, "더 빠르게", false, "Korean"},  // in the system's language
      {false, ItemState::HpUp, 4, "+1", true, "Korean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.player ? "player, kind " : "bot, kind ") + std::to_string(static_cast<int>(c.kind)) +
                 ", health " + std::to_string(c.health) + ", " + c.language);
    Battle b(7, c.language);
    b.Open();
    GameObject* owner = c.player ? b.world.find("Player") : b.world.find("Bot1");
    ASSERT_NE(owner, nullptr);
    CameraLookAt* look = c.player ? owner->get<PlayerMovement>()->cameraLookAt.get()
                                  : owner->get<AIMovement>()->cameraLookAt.get();
    ASSERT_NE(look, nullptr);
    if (c.player) owner->get<PlayerMovement>()->HealthCount = c.health;
    else owner->get<AIMovement>()->HealthCount = c.health;
    PickupNotice& notice = NoticeOf(*look);
    ASSERT_EQ(notice.SlotPops.size(), 3u);
    std::vector<int> pops_before;
    for (auto& p : notice.SlotPops) pops_before.push_back(p->plays);
    const int pulses_before = notice.BarPulse->plays, filled_before = look->valueCount;

    // The scene's own box, dropped onto the taker, of the kind under test.
    auto* maps = b.world.find_component<BattleMaps>();
    ASSERT_NE(maps, nullptr);
    GameObject* box = b.world.spawn(maps->BoxObject, owner->transform().position() + Vec3{0, 40, 0}, Quat::identity());
    ASSERT_NE(box, nullptr);
    Handle<GameObject> box_handle(box);
    b.world.frame(kDt);  // the box draws its kind on its first frame, high over everyone
    ASSERT_TRUE(box_handle);
    box_handle->get<ItemBox>()->itemState = c.kind;
    for (int i = 0; i < 100 && box_handle; ++i) {
      if (GameObject* o = box_handle.get(); o && !o->destroying())
        o->transform().set_position(owner->transform().position() + Vec3{0, 1.0f, 0});
      b.world.frame(kDt);
    }
    ASSERT_FALSE(box_handle) << "the taker took the box";

    ui::FloatAway& word = WordOf(*look);
    auto* label = word.object().get<ui::TextGraphic>();
    ASSERT_NE(label, nullptr);
    if (c.word.empty()) {
      EXPECT_FALSE(word.playing());
      EXPECT_EQ(word.plays, 0);
    } else {
      EXPECT_TRUE(word.playing());
      EXPECT_EQ(label->text, c.word);
      EXPECT_EQ(label->font_size, c.player ? values.overhead.wordFontSize : values.overhead.botWordFontSize);
    }
    EXPECT_EQ(notice.BarPulse->plays - pulses_before, c.pulse ? 1 : 0);
    const bool fills = c.kind != ItemState::HpUp;
    for (std::size_t k = 0; k < notice.SlotPops.size(); ++k) {
      const bool this_one = fills && static_cast<int>(k) == filled_before;
      EXPECT_EQ(notice.SlotPops[k]->plays - pops_before[k], this_one ? 1 : 0) << "slot " << k;
    }
    if (fills) {
      // The icon swells past its size, then settles back to it.
      ui::Pop& pop = *notice.SlotPops[static_cast<std::size_t>(filled_before)].get();
      EXPECT_TRUE(pop.playing() || pop.scale() == 1.0f);
      b.Run(values.overhead.slotPopSeconds + 0.1f);
      EXPECT_FALSE(pop.playing());
      EXPECT_FLOAT_EQ(pop.object().transform().local_scale().x, 1.0f);
    }
    EXPECT_EQ(b.errors, "");
  }
}

// A hit is no heal: the bar's pulse waits for health to rise, and the word for a pickup.
TEST(SampleScenePickupNotice, HitsInABattlePulseNoBarAndSayNoWord) {
  Battle b(5);
  b.Open();
  // The pickup boxes stay away: every box is taken out as it lands.
  int hits = 0;
  std::vector<std::pair<Handle<CameraLookAt>, int>> health;
  for (int i = 0; i < 50 * 20; ++i) {
    for (auto& o : b.world.objects())
      if (o->get<ItemBox>() && !o->destroying()) b.world.destroy(o.get());
    health.clear();
    for (CameraLookAt* l : b.Displays()) health.emplace_back(Handle<CameraLookAt>(l), StrengthOf(*l).health);
    b.world.frame(kDt);
    for (auto& [look, was] : health)
      if (look && StrengthOf(*look).health < was) ++hits;
  }
  ASSERT_GT(hits, 5) << "the battle has its hits";
  for (CameraLookAt* l : b.Displays()) {
    EXPECT_EQ(NoticeOf(*l).BarPulse->plays, 0);
    EXPECT_EQ(WordOf(*l).plays, 0);
  }
}
