#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "battle/game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "combatants/health_count_bar.h"
#include "combatants/player_movement.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

// At this step the front bar closes kDt * 5 = 0.1 of its remaining gap per frame, and half a
// second is 25 frames. The frame counts and the 0.1 factors in the bar tests rest on that, so a
// different step means reworking them.
constexpr float kDt = 0.02f;
// The bodies, the placed fill and the empty slot all differ in colour, so a check can tell a
// tinted widget from one that was left alone.
const Color kPlayerBody{0.2f, 0.8f, 0.3f, 1};
const Color kBotBody{0.9f, 0.2f, 0.3f, 1};
const Color kFillAsPlaced{0.5f, 0.5f, 0.5f, 1};
const Color kEmptySlot{1, 1, 1, 0};
// Number 17 is none of the numbers the language cases expect, so a player flag left as placed can
// be recognised.
const std::string kSceneFlag = "img_netional_flag/17";
const std::string kEmptyIcon = "icons/empty";
// Indexed by pickup kind: GetItem(0) shows the first icon and GetItem(1) the second.
const std::vector<std::string> kIcons{"icons/speed_up", "icons/multi_shot"};
const std::string kNicknameAsPlaced = "Nickname";

struct Options {
  std::string language = "English";
  std::uint64_t seed = 1;
  int value = 2;        // the bot panel's index into AINames
  int names = 8;        // entries of AINames; below zero: no profile at all
  int player_health = 5;
  int bot_health = 5;
  float bars = 1;       // both bars of both panels as the scene places them
};

/// One overhead panel and the widgets the test reads.
struct Panel {
  // These pointers refer to components in the scene's World and own nothing, so a Panel is usable
  // only while its scene lives.
  CameraLookAt* look = nullptr;
  ui::Slider* front = nullptr;
  ui::Slider* back = nullptr;
  ui::ImageWidget* flag = nullptr;
  ui::ImageWidget* fill = nullptr;
  // Same order as the panel's itemImage list, so index 0 is the slot that the first pickup fills
  // and the first one to be evicted.
  std::array<ui::ImageWidget*, 3> slots{};
  ui::Text* label = nullptr;
};

/// A tiny battle scene: the main camera, the profile, the player ("Player") and a bot ("Bot3"),
/// each with its body as child 1 and its overhead panel as child 2 ("LieCanvas" and "BotCanvas").
/// A panel's child 1 holds the nickname label as its child 0.
struct OverheadScene {
  World world;
  GameObject* camera = nullptr;
  GameManager* profile = nullptr;
  PlayerMovement* player = nullptr;
  BulletStater* playerStater = nullptr;
  AIMovement* bot = nullptr;
  BulletStater* botStater = nullptr;
  Panel lie;
  Panel botPanel;

  // Seed and language go in before load_scene, so whatever the panels draw or look up from loading
  // onwards depends on the Options alone. The scene is built by the time the constructor returns,
  // and tests use the player and camera before running a frame. The builder captures this, so the
  // object must not be moved or copied.
  explicit OverheadScene(const Options& o = {}) {
    set_log_quiet(true);
    world.random().reseed(o.seed);
    world.set_language(o.language);
    world.register_scene("Tiny", [this, o](World& w) { Build(w, o); });
    world.load_scene("Tiny");
  }
  ~OverheadScene() { set_log_quiet(false); }

  void Build(World& w, const Options& o) {
    camera = &w.create_object("Main Camera");
    camera->set_tag("MainCamera");
    camera->add<render::Camera>();
    camera->transform().set_position({0, 10, -10});
    camera->transform().look_at({0, 0, 0});

    // A negative count builds no GameManager and leaves profile null, while zero builds one with
    // an empty roster. The nickname lookup has to survive both.
    if (o.names >= 0) {
      profile = &w.create_object("GameManager").add<GameManager>();
      profile->AINames.resize(static_cast<std::size_t>(o.names));
    }

    GameObject& p = Combatant(w, "Player", {0, 0.5f, 0}, kPlayerBody);
    player = &p.add<PlayerMovement>();
    player->HealthCount = o.player_health;
    playerStater = &p.add<BulletStater>();
    lie = BuildPanel(w, p, "LieCanvas", *playerStater, o);

    GameObject& b = Combatant(w, "Bot3", {4, 0.5f, 4}, kBotBody);
    bot = &b.add<AIMovement>();
    bot->HealthCount = o.bot_health;
    botStater = &b.add<BulletStater>();
    botPanel = BuildPanel(w, b, "BotCanvas", *botStater, o);
  }

  static GameObject& Combatant(World& w, const std::string& name, Vec3 at, Color body) {
    GameObject& c = w.create_object(name);
    c.set_tag("Player");
    c.transform().set_position(at);
    // Cannon is created only to take index 0, so that Body lands on index 1 and the panel built
    // afterwards on index 2. A child added before these would shift both.
    w.create_object("Cannon", &c);
    w.create_object("Body", &c).add<render::MeshRenderer>(render::MeshKind::Capsule, body);
    return c;
  }

  static Panel BuildPanel(World& w, GameObject& owner, const std::string& name, BulletStater& stater,
                          const Options& o) {
    Panel panel;
    GameObject& root = w.create_object(name, &owner);
    root.transform().set_local_position({0, 2.5f, 0});
    root.transform().set_local_scale({0.01f, 0.01f, 0.01f});
    root.add<ui::Canvas>().world_space = true;
    root.add<ui::RectTransform>().size_delta = {200, 80};
    panel.look = &root.add<CameraLookAt>();
    // The panel learns its owner through Parent and bulletStater. Its aimovement and
    // playerMovement references are not assigned here, so the panel has to find the owner's health
    // by itself.
    panel.look->Parent = &owner;
    panel.look->bulletStater = &stater;
    panel.look->value = o.value;
    panel.look->itemSprite = kIcons;

    GameObject& bars = w.create_object("Bars", &root);
    panel.back = &w.create_object("BackHp", &bars).add<ui::Slider>();
    GameObject& hp = w.create_object("Hp", &bars);
    panel.front = &hp.add<ui::Slider>();
    GameObject& fill = w.create_object("Fill", &hp);
    panel.front->fill = &fill.add<ui::RectTransform>();
    panel.fill = &fill.add<ui::ImageWidget>();
    panel.fill->color = kFillAsPlaced;
    // Both bars start at the same value, so any later difference between them comes from the
    // panel's easing and not from the placement.
    panel.front->set_value(o.bars);
    panel.back->set_value(o.bars);
    panel.look->slider = panel.front;
    panel.look->BackHpSlider = panel.back;
    panel.look->fill = panel.fill;

    // Created after Bars and before Flag, which is what gives it index 1. Creating another child
    // of the panel earlier would put a different object where the label is looked up.
    GameObject& box = w.create_object("NameBox", &root);
    panel.label = &w.create_object("Name", &box).add<ui::Text>();
    panel.label->text = kNicknameAsPlaced;

    panel.flag = &w.create_object("Flag", &root).add<ui::ImageWidget>();
    panel.flag->sprite = kSceneFlag;
    panel.look->nationImage = panel.flag;

    GameObject& items = w.create_object("Items", &root);
    for (int i = 0; i < 3; ++i) {
      auto& slot = w.create_object("Item" + std::to_string(i), &items).add<ui::ImageWidget>();
      slot.sprite = kEmptyIcon;
      // A slot starts with alpha 0 and a pickup turns it white, so the colour alone tells how many
      // slots are filled.
      slot.color = kEmptySlot;
      panel.slots[static_cast<std::size_t>(i)] = &slot;
      panel.look->itemImage.emplace_back(&slot);
    }
    return panel;
  }

  // These four return references, so a test can write health, shots or the fire interval through
  // them as well as read it. True always means the player's side.
  Panel& Of(bool playerPanel) { return playerPanel ? lie : botPanel; }
  int& Health(bool playerPanel) { return playerPanel ? player->HealthCount : bot->HealthCount; }
  int& Shots(bool playerPanel) { return playerPanel ? player->MultiShotCount : bot->MultiShotCount; }
  BulletStater& Stater(bool playerPanel) { return playerPanel ? *playerStater : *botStater; }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(kDt);
  }
};

/// Counts the log lines that mention `needle`.
struct LogCounter {
  std::string needle;
  int count = 0;
  int id = 0;
  // The listener holds this, so a counter must not be copied or moved, and the destructor
  // unregisters it before the memory goes. Lines are counted even while the log is quiet, which
  // the scene relies on.
  explicit LogCounter(std::string n) : needle(std::move(n)) {
    id = add_log_listener([this](LogLevel, std::string_view line) {
      if (line.find(needle) != std::string_view::npos) ++count;
    });
  }
  ~LogCounter() { remove_log_listener(id); }
};

/// Collects the names a component lists in describe().
struct NameVisitor : FieldVisitor {
  // Values and references go into one list in the order describe() reports them, and methods into
  // another, so comparing a whole vector checks names and order together. Overriding field would
  // hide the base class's other overloads from name lookup; the using declaration at the end keeps
  // them reachable.
  std::vector<std::string> fields, methods;
  void add(std::string_view n) { fields.emplace_back(n); }
  void field(std::string_view n, bool&) override { add(n); }
  void field(std::string_view n, int&) override { add(n); }
  void field(std::string_view n, float&) override { add(n); }
  void field(std::string_view n, std::string&) override { add(n); }
  void field(std::string_view n, Vec2&) override { add(n); }
  void field(std::string_view n, Vec3&) override { add(n); }
  void field(std::string_view n, Quat&) override { add(n); }
  void field(std::string_view n, Color&) override { add(n); }
  void field(std::string_view n, LayerMask&) override { add(n); }
  void field(std::string_view n, TemplateRef&) override { add(n); }
  void field(std::string_view n, std::vector<int>&) override { add(n); }
  void field(std::string_view n, std::vector<float>&) override { add(n); }
  void field(std::string_view n, std::vector<std::string>&) override { add(n); }
  void field(std::string_view n, std::vector<Vec3>&) override { add(n); }
  void field(std::string_view n, std::vector<Color>&) override { add(n); }
  void reference(std::string_view n, ReferenceSlot&) override { add(n); }
  void reference_list(std::string_view n, ReferenceListSlot&) override { add(n); }
  void method(std::string_view n, Method) override { methods.emplace_back(n); }
  using FieldVisitor::field;
};

// Returns the number after the flag path, or -1 when the path is missing or the digits are not in
// plain form. The path followed by 17 gives 17; followed by 017 it also parses to 17, but prints
// back as "17", which differs, so the result is -1. A suffix that does not start with a number
// makes std::stoi throw, which fails the test.
int FlagNumber(const std::string& sprite) {
  const std::string prefix = CameraLookAt::kFlagPath;
  if (sprite.rfind(prefix, 0) != 0) return -1;
  const std::string digits = sprite.substr(prefix.size());
  const int n = std::stoi(digits);
  return std::to_string(n) == digits ? n : -1;  // decimal, no leading zeros
}

}  // namespace

// --- the bars -------------------------------------------------------------------------------------

TEST(CameraLookAt, TheFrontBarEasesToThePlayersQuarterPerHealthOrTheBotsFifthPerHealth) {
  // The target is health * 0.25 for the player and health * 0.2 for the bot. A player at 5 aims at
  // 1.25, beyond the bar's range, so from 0.5 the first frame gives 0.5 + 0.75 * 0.1 = 0.575.
  // Clamping the target beforehand would give 0.55 and fail, so the clamp has to stay in the bar.
  struct Case {
    bool player;
    int health;
    float raw;       // the target before the bar clamps it
    float settled;
  };
  const Case cases[] = {
      {true, 5, 1.25f, 1.0f}, {true, 4, 1.0f, 1.0f}, {true, 3, 0.75f, 0.75f},
      {false, 5, 1.0f, 1.0f}, {false, 4, 0.8f, 0.8f}, {false, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.player ? "player" : "bot") << " at " << c.health);
    Options o;
    o.bars = 0.5f;
    (c.player ? o.player_health : o.bot_health) = c.health;
    OverheadScene s(o);
    Panel& panel = s.Of(c.player);
    s.Run(1);
    EXPECT_NEAR(panel.front->value(), clamp01(0.5f + (c.raw - 0.5f) * kDt * 5), 1e-5f);
    // After 151 frames about 0.9^151, or 1e-7, of the gap is left, far below the tolerance.
    s.Run(150);
    EXPECT_NEAR(panel.front->value(), c.settled, 1e-4f);
    EXPECT_FLOAT_EQ(panel.back->value(), 0.5f);  // no hit: the trailing bar stays where it was placed
  }
}

TEST(CameraLookAt, ThePanelsModeIsFixedAtSetUpWhateverItsNameBecomesLater) {
  Options o;
  o.bot_health = 2;
  OverheadScene s(o);
  s.Run(1);
  Panel& panel = s.botPanel;
  panel.look->object().set_name(CameraLookAt::kPlayerPanelName);
  for (int i = 0; i < 120; ++i) s.Run(1);
  EXPECT_NEAR(panel.front->value(), 0.4f, 1e-3f) << "still a bot's panel: two fifths, its owner's health";
}

TEST(CameraLookAt, AfterAHitTheFrontBarFallsAtOnceAndTheTrailingBarFollowsHalfASecondLaterUntilItSnaps) {
  struct Case {
    bool player;
    int from, to;
    float settled;
  };
  // Both cases start from a full bar: five fifths for the bot, four quarters for the player. A
  // player going from 5 to 4 would keep a target of at least 1, and nothing would fall.
  const Case cases[] = {{false, 5, 4, 0.8f}, {true, 4, 3, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player ? "player" : "bot");
    Options o;
    (c.player ? o.player_health : o.bot_health) = c.from;
    OverheadScene s(o);
    Panel& panel = s.Of(c.player);
    s.Run(1);
    ASSERT_FLOAT_EQ(panel.front->value(), 1);
    ASSERT_FLOAT_EQ(panel.back->value(), 1);

    // HitTarget only starts the trailing bar's delay and leaves the health alone, so the test
    // lowers the health itself.
    s.Health(c.player) = c.to;
    panel.look->HitTarget();
    s.Run(1);
    // One frame covers a tenth of the way: the bot's bar falls to 1 - 0.2 * 0.1 = 0.98 and the
    // player's to 0.975.
    EXPECT_NEAR(panel.front->value(), 1 + (c.settled - 1) * 0.1f, 1e-5f);

    // The trailing bar holds for half a second.
    for (int frame = 2; frame <= 24; ++frame) {
      s.Run(1);
      ASSERT_FALSE(panel.look->backHpHit) << "frame " << frame;
      ASSERT_FLOAT_EQ(panel.back->value(), 1) << "frame " << frame;
    }
    int frame = 24;
    // The loop may run to frame 27, but the check after it is tighter: half a frame around 0.5 s
    // accepts frame 25 and rejects 24 and 26. The cap only keeps a flag that never rises from
    // looping forever.
    while (!panel.look->backHpHit && frame < 27) {
      s.Run(1);
      ++frame;
    }
    ASSERT_TRUE(panel.look->backHpHit);
    EXPECT_NEAR(frame * kDt, CameraLookAt::kBackHpDelay, kDt * 0.5f);
    // The frame that raises the flag does not move the bar yet; following begins one frame later.
    EXPECT_FLOAT_EQ(panel.back->value(), 1);

    // Then it follows the front bar each frame until it is within 0.01, and snaps onto it.
    bool snapped = false;
    for (int i = 0; i < 500 && !snapped; ++i) {
      const float before = panel.back->value();
      s.Run(1);
      const float front = panel.front->value();
      if (panel.look->backHpHit) {
        // The expected value uses the front bar as it stands after this frame, so the panel has to
        // ease the front bar first and the trailing bar second. Swapping them would miss the tight
        // tolerance while the front bar is still moving.
        EXPECT_NEAR(panel.back->value(), before + (front - before) * 0.1f, 1e-6f);
        EXPECT_GT(panel.back->value() - front, 0.01f);
      } else {
        // It snaps on the first frame its eased value comes within 0.01.
        EXPECT_LE(before + (front - before) * 0.1f - front, 0.01f);
        EXPECT_EQ(panel.back->value(), front);
        EXPECT_LT(panel.back->value(), before);
        snapped = true;
      }
    }
    EXPECT_TRUE(snapped);
    s.Run(150);
    EXPECT_NEAR(panel.front->value(), c.settled, 1e-4f);
  }
}

TEST(CameraLookAt, TwoHitsApartLetTheTrailingBarStartAfterTheFirstAndFollowWithoutPauseUntilItSnaps) {
  OverheadScene s;
  Panel& panel = s.botPanel;
  s.Run(1);
  s.bot->HealthCount = 4;
  panel.look->HitTarget();
  // The first hit alone sets the start. Its flag rises 25 frames later and the bar moves on frame
  // 26, so the checks sit at 10 + 14 = 24 frames and two frames after that. A delay restarted by
  // the second hit would hold the bar until past frame 35.
  s.Run(10);
  s.bot->HealthCount = 3;
  panel.look->HitTarget();
  s.Run(14);
  EXPECT_FLOAT_EQ(panel.back->value(), 1);  // 0.48 s after the first hit
  s.Run(2);
  EXPECT_LT(panel.back->value(), 1);        // 0.52 s after it
  ASSERT_TRUE(panel.look->backHpHit);

  int frames = 0;
  // The second hit's own delay runs out during this chase and must not interrupt it. If the flag
  // dropped with a gap left, the loop would end early and the equality check after it would fail.
  while (panel.look->backHpHit && frames < 500) {
    s.Run(1);
    ++frames;
    if (panel.look->backHpHit) {
      EXPECT_GT(panel.back->value() - panel.front->value(), 0.01f);
    }
  }
  ASSERT_FALSE(panel.look->backHpHit);
  EXPECT_EQ(panel.back->value(), panel.front->value());
  // It followed past the first hit's level towards the second's.
  EXPECT_LT(panel.back->value(), 0.7f);
  s.Run(150);
  EXPECT_NEAR(panel.front->value(), 0.6f, 1e-4f);
}

TEST(CameraLookAt, AHealRaisesTheFrontBarAndTheTrailingBarJumpsToItHalfASecondLater) {
  Options o;
  // Three fifths is 0.6, where the bars are placed, so nothing moves until the heal raises the
  // target to 0.8.
  o.bot_health = 3;
  o.bars = 0.6f;
  OverheadScene s(o);
  Panel& panel = s.botPanel;
  s.Run(1);
  s.bot->HealthCount = 4;
  panel.look->HitTarget();
  float last = panel.front->value();
  int frames = 0;
  while (!panel.look->backHpHit && frames < 27) {
    s.Run(1);
    ++frames;
    EXPECT_GT(panel.front->value(), last);
    last = panel.front->value();
    EXPECT_FLOAT_EQ(panel.back->value(), 0.6f);
  }
  ASSERT_TRUE(panel.look->backHpHit);
  EXPECT_NEAR(frames * kDt, CameraLookAt::kBackHpDelay, kDt * 0.5f);
  // The trailing bar is now below the front bar, so the gap is negative and already counts as
  // within 0.01: it snaps on its first following frame. The front bar is then near 0.8 - 0.2 *
  // 0.9^26 = 0.787, which clears the 0.7 bound.
  s.Run(1);
  EXPECT_FALSE(panel.look->backHpHit);
  EXPECT_EQ(panel.back->value(), panel.front->value());
  EXPECT_GT(panel.back->value(), 0.7f);
}

// --- pickups --------------------------------------------------------------------------------------

TEST(CameraLookAt, PickupsFillThreeSlotsThenEachEvictsTheOldestAndTakesItsEffectBackFromTheRightOwner) {
  // The pickup rules' own effects are left out, so only the panel's take-backs move the values.
  struct Step {
    // Kind 0 is the speed pickup and 1 the multi-shot. A slot object's name shows what the slot
    // holds, valueCount is the number of filled slots and stops at 3, and minusCount is the slot
    // to be evicted next.
    int kind;
    std::array<const char*, 3> names;
    std::array<std::string, 3> sprites;
    int valueCount, minusCount;
    float speed;  // the owner's fire interval, which starts at the 0.1 floor
    int shots;    // the owner's MultiShotCount, which starts at 5
  };
  const std::string& S = kIcons[0];
  const std::string& M = kIcons[1];
  const std::string& E = kEmptyIcon;
  // Three pickups only fill slots. The fourth replaces the SpeedUp in slot 0, so the interval gets
  // 0.2 back, from 0.1 to 0.3. The fifth replaces the Multishot in slot 1 and takes two shots
  // away, from 5 to 3. The sixth replaces the SpeedUp in slot 2, giving 0.5, and the eviction
  // index wraps from 2 to 0.
  const Step steps[] = {
      {0, {"SpeedUp", "Item1", "Item2"}, {S, E, E}, 1, 0, 0.1f, 5},
      {1, {"SpeedUp", "Multishot", "Item2"}, {S, M, E}, 2, 0, 0.1f, 5},
      {0, {"SpeedUp", "Multishot", "SpeedUp"}, {S, M, S}, 3, 0, 0.1f, 5},
      {1, {"Multishot", "Multishot", "SpeedUp"}, {M, M, S}, 3, 1, 0.3f, 5},
      {0, {"Multishot", "SpeedUp", "SpeedUp"}, {M, S, S}, 3, 2, 0.3f, 3},
      {1, {"Multishot", "SpeedUp", "Multishot"}, {M, S, M}, 3, 0, 0.5f, 3},
  };
  for (bool playerPanel : {true, false}) {
    SCOPED_TRACE(playerPanel ? "player panel" : "bot panel");
    OverheadScene s;
    s.Run(1);
    Panel& panel = s.Of(playerPanel);
    // Both combatants get known values, so a take-back applied to the wrong one shows up in the
    // last two checks of each step.
    s.Stater(playerPanel).speed = BulletStater::kFloor;
    s.Stater(!playerPanel).speed = 0.5f;
    s.Shots(playerPanel) = 5;
    s.Shots(!playerPanel) = 5;
    int n = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(::testing::Message() << "pickup " << ++n);
      panel.look->GetItem(step.kind);
      s.Run(1);  // the fire interval's floor runs in between and must not pull it back down
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel.slots[i]->object().name(), step.names[i]) << "slot " << i;
        EXPECT_EQ(panel.slots[i]->sprite, step.sprites[i]) << "slot " << i;
        EXPECT_EQ(panel.slots[i]->color, static_cast<int>(i) < step.valueCount ? Color::white() : kEmptySlot);
      }
      EXPECT_EQ(panel.look->valueCount, step.valueCount);
      EXPECT_EQ(panel.look->MinusCount, step.minusCount);
      EXPECT_NEAR(s.Stater(playerPanel).speed, step.speed, 1e-6f);
      EXPECT_EQ(s.Shots(playerPanel), step.shots);
      EXPECT_FLOAT_EQ(s.Stater(!playerPanel).speed, 0.5f);
      EXPECT_EQ(s.Shots(!playerPanel), 5);
    }
  }
}

TEST(CameraLookAt, GetItemRefusesKindsThatTakeNoSlotWithOneLineEach) {
  OverheadScene s;
  s.Run(1);
  // The needle is the panel's path, owner first, so each refusal has to say which panel refused.
  // The counter starts after the first frame and therefore leaves set-up lines out.
  LogCounter lines("Bot3/BotCanvas");
  // Kind 2 is the health pickup, which fills no slot; -1 and 7 are no pickup kinds at all.
  for (int kind : {2, -1, 7}) s.botPanel.look->GetItem(kind);
  EXPECT_EQ(lines.count, 3);
  EXPECT_EQ(s.botPanel.look->valueCount, 0);
  for (auto* slot : s.botPanel.slots) {
    EXPECT_EQ(slot->sprite, kEmptyIcon);
    EXPECT_EQ(slot->color, kEmptySlot);
  }
}

// --- flags, nickname and colour -------------------------------------------------------------------

TEST(CameraLookAt, ThePlayersFlagFollowsTheSystemLanguageOrStaysAsPlaced) {
  struct Case {
    const char* language;
    std::string flag;
  };
  // A language without a flag of its own is no error: French leaves the placed sprite 17 and does
  // not fall back to the 229 of English.
  const Case cases[] = {
      {"English", "img_netional_flag/229"},
      {"Korean", "img_netional_flag/119"},
      {"French", kSceneFlag},
      {"", kSceneFlag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Options o;
    o.language = c.language;
    OverheadScene s(o);
    s.Run(1);
    EXPECT_EQ(s.lie.flag->sprite, c.flag);
  }
}

TEST(CameraLookAt, EachBotPanelDrawsAFlagNumberedFromZeroTo245) {
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    Options o;
    o.seed = seed;
    OverheadScene s(o);
    s.Run(1);
    const int n = FlagNumber(s.botPanel.flag->sprite);
    ASSERT_GE(n, 0) << s.botPanel.flag->sprite;
    ASSERT_LT(n, CameraLookAt::kFlagCount) << s.botPanel.flag->sprite;
    seen.insert(n);
  }
  // 300 even draws from 246 numbers give about 173 different ones, so 150 leaves room for chance
  // while a fixed or narrow draw fails. The seeds are constant, so the count repeats from run to
  // run.
  EXPECT_GT(seen.size(), 150u);  // drawn, not fixed

  Options again;
  again.seed = 7;
  // Two worlds alive together with equal seeds must agree, so the draw has to come from each
  // world's own generator and not from shared state.
  OverheadScene a(again), b(again);
  a.Run(1);
  b.Run(1);
  EXPECT_EQ(a.botPanel.flag->sprite, b.botPanel.flag->sprite);
}

TEST(CameraLookAt, ABotPanelShowsTheNicknameCopiesItIntoTheBotAndTintsItsFillWithTheBotsColour) {
  OverheadScene s;
  s.Run(1);
  ASSERT_NE(s.profile, nullptr);
  // Index 2 is the default of Options::value. The emptiness check keeps a blank roster entry from
  // passing as a nickname.
  const std::string& name = s.profile->AINames[2];
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(s.botPanel.label->text, name);
  EXPECT_EQ(s.bot->ThisName, name);
  EXPECT_EQ(s.botPanel.fill->color, kBotBody);
  // The player's panel keeps its label and fill as placed.
  EXPECT_EQ(s.lie.label->text, kNicknameAsPlaced);
  EXPECT_EQ(s.lie.fill->color, kFillAsPlaced);
}

TEST(CameraLookAt, ANicknameIndexOutsideTheRosterKeepsTheLabelAndLogsOneLineNamingThePanel) {
  struct Case {
    const char* what;
    int value, names;
  };
  // Eight names make 0 to 7 valid, so 8 is the first index refused. With no names even 0 is
  // refused, and a names value of -1 leaves out the profile itself.
  const Case cases[] = {{"one past the end", 8, 8}, {"below zero", -1, 8}, {"an empty roster", 0, 0},
                        {"no profile", 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options o;
    o.value = c.value;
    o.names = c.names;
    OverheadScene s(o);
    // Registered before the first frame, because the nickname lookup and its log line happen in
    // that frame.
    LogCounter lines("Bot3/BotCanvas");
    s.Run(1);
    EXPECT_EQ(s.botPanel.label->text, kNicknameAsPlaced);
    // The bot takes whatever text the label holds, so the placed text reaches it even when the
    // lookup fails.
    EXPECT_EQ(s.bot->ThisName, kNicknameAsPlaced);
    EXPECT_EQ(lines.count, 1);
    EXPECT_EQ(s.botPanel.fill->color, kBotBody);  // the rest of the set-up still runs
  }
}

// --- facing ---------------------------------------------------------------------------------------

TEST(CameraLookAt, BothPanelsTurnTheirReadableSideToTheMainCamera) {
  // The panels sit 2.5 above their owners, at (0, 3, 0) and (4, 3, 4). The camera positions lie on
  // different sides of them, some higher and some lower, with one almost overhead.
  const Vec3 cameras[] = {{0, 10, -10}, {9, 3, 4}, {-6, 2, 12}, {1, 20, 1}, {4, 2.5f, -8}};
  for (const Vec3& at : cameras) {
    SCOPED_TRACE(::testing::Message() << "camera at " << at.x << ", " << at.y << ", " << at.z);
    OverheadScene s;
    s.player->set_enabled(false);  // its camera follow would move the camera during the frame
    s.camera->transform().set_position(at);
    s.Run(1);
    const render::Camera& camera = *s.camera->get<render::Camera>();
    for (bool playerPanel : {true, false}) {
      SCOPED_TRACE(playerPanel ? "player panel" : "bot panel");
      const Transform& panel = s.Of(playerPanel).look->transform();
      // The panel has already turned during the frame. Aiming the camera at it only now brings its
      // edge points into view for the projections below.
      s.camera->transform().look_at(panel.position());
      const Vec3 away = (panel.position() - at).normalized();
      // The readable side faces against forward, so forward must point away from the camera. A dot
      // product of 0.9999 allows about 0.8 degrees of error.
      EXPECT_GT(dot(panel.forward(), away), 0.9999f);
      // Seen from the camera, the panel's right runs rightwards and its up upwards: not mirrored.
      const Vec2 screen{1080, 1920};
      auto right = camera.world_to_screen(panel.position() + panel.right() * 0.5f, screen);
      auto left = camera.world_to_screen(panel.position() - panel.right() * 0.5f, screen);
      auto top = camera.world_to_screen(panel.position() + panel.up() * 0.5f, screen);
      auto bottom = camera.world_to_screen(panel.position() - panel.up() * 0.5f, screen);
      ASSERT_TRUE(right && left && top && bottom);
      // Screen y grows upwards here, so the top point needs the larger y. The extra pixel also
      // rules out a panel seen edge-on.
      EXPECT_GT(right->x, left->x + 1);
      EXPECT_GT(top->y, bottom->y + 1);
    }
  }
}

// Bit for bit, as a picture drawn from it would be.
bool SameBits(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

TEST(CameraLookAt, InAWorldNobodyWatchesThePanelsKeepEasingAndFaceTheCameraAsSoonAsSomebodyWatches) {
  // The same hits in two worlds, one watched throughout, one unwatched until its last frame.
  OverheadScene watched, unwatched;
  unwatched.world.set_watched(false);
  for (OverheadScene* s : {&watched, &unwatched}) {
    s->player->set_enabled(false);  // its camera follow would move the camera during the frame
    s->camera->transform().set_position({9, 3, 4});
  }
  const Quat placed = unwatched.lie.look->transform().rotation();
  for (int frame = 0; frame < 60; ++frame) {
    if (frame == 5 || frame == 30)
      for (OverheadScene* s : {&watched, &unwatched}) {
        --s->Health(true);
        --s->Health(false);
        s->lie.look->HitTarget();
        s->botPanel.look->HitTarget();
      }
    watched.Run(1);
    unwatched.Run(1);
    for (bool playerPanel : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (playerPanel ? "player panel" : "bot panel") << ", frame " << frame);
      // The bars are the panel's own state: they ease alike whether anybody looks or not.
      EXPECT_EQ(unwatched.Of(playerPanel).front->value(), watched.Of(playerPanel).front->value());
      EXPECT_EQ(unwatched.Of(playerPanel).back->value(), watched.Of(playerPanel).back->value());
      EXPECT_EQ(unwatched.Of(playerPanel).look->backHpHit, watched.Of(playerPanel).look->backHpHit);
    }
  }
  // Nobody looked: nobody turned the panel.
  const Quat idle = unwatched.lie.look->transform().rotation();
  EXPECT_TRUE(SameBits(idle, placed));
  EXPECT_FALSE(SameBits(watched.lie.look->transform().rotation(), placed));
  unwatched.world.set_watched(true);
  watched.Run(1);
  unwatched.Run(1);
  for (bool playerPanel : {true, false}) {
    SCOPED_TRACE(playerPanel ? "player panel" : "bot panel");
    const Quat seen = watched.Of(playerPanel).look->transform().rotation();
    const Quat now = unwatched.Of(playerPanel).look->transform().rotation();
    EXPECT_TRUE(SameBits(now, seen)) << now.x << " " << now.y << " " << now.z << " " << now.w << " against " << seen.x << " "
                             << seen.y << " " << seen.z << " " << seen.w;
  }
}

// --- missing content ------------------------------------------------------------------------------

TEST(CameraLookAt, PanelsWithNothingSetUpRunEveryStepTheyCanAndSkipTheRest) {
  World world;
  set_log_quiet(true);
  auto& lie = world.create_object("LieCanvas").add<CameraLookAt>();
  auto& bot = world.create_object("BotCanvas").add<CameraLookAt>();
  auto& flag = world.create_object("Flag", &bot.object()).add<ui::ImageWidget>();
  bot.nationImage = &flag;
  world.frame(kDt);
  for (CameraLookAt* look : {&lie, &bot}) {
    look->NameCheck();
    look->HitTarget();
    // Five pickups are counted even without slot widgets: three fill, then the fourth and fifth
    // move the eviction index to 1 and 2. The 40 frames that follow last 0.8 s, past the trailing
    // bar's delay, so the flag is up, and with no bars nothing lowers it.
    for (int kind : {0, 1, 0, 1, 0}) look->GetItem(kind);
    for (int i = 0; i < 40; ++i) world.frame(kDt);
    EXPECT_TRUE(look->backHpHit);  // no bars to follow with
    EXPECT_EQ(look->valueCount, 3);
    EXPECT_EQ(look->MinusCount, 2);
  }
  EXPECT_GE(FlagNumber(flag.sprite), 0);
  set_log_quiet(false);
}

// --- the health pips ------------------------------------------------------------------------------

TEST(HealthCountBar, HealthCountMinusRemovesTheLastPipAndDoesNothingOnceTheRowIsEmpty) {
  World world;
  auto& row = world.create_object("Pips");
  auto& bar = row.add<HealthCountBar>();
  // Handles and not pointers, because a handle turns false once its object is gone, which is what
  // the later checks read.
  std::vector<ObjectHandle> pips;
  for (int i = 0; i < 3; ++i) {
    pips.emplace_back(&world.create_object("Pip" + std::to_string(i), &row));
    bar.healthCount.push_back(pips.back());
  }
  const ObjectHandle other(&world.create_object("Other"));
  const Method minus = find_method(bar, "HealthCountMinus");  // as an interface event calls it
  ASSERT_TRUE(minus);

  // The call drops the pip from the list at once but only marks its object, which disappears with
  // the next frame. That is why destroying() can still be asked here.
  minus(MethodCall({}));
  ASSERT_EQ(bar.healthCount.size(), 2u);
  EXPECT_EQ(bar.healthCount[1], pips[1]);
  EXPECT_TRUE(pips[2]->destroying());
  EXPECT_FALSE(pips[1]->destroying());
  world.frame(kDt);
  EXPECT_FALSE(pips[2]);
  EXPECT_TRUE(pips[1]);

  // Four calls meet two pips: two remove one each, and two find the list empty.
  for (int i = 0; i < 4; ++i) minus(MethodCall({}));
  EXPECT_TRUE(bar.healthCount.empty());
  world.frame(kDt);
  EXPECT_FALSE(pips[0]);
  EXPECT_FALSE(pips[1]);
  EXPECT_TRUE(other);
  EXPECT_FALSE(row.destroying());
}

// --- names for the driver -------------------------------------------------------------------------

TEST(CameraLookAt, BothComponentsListTheirFieldsAndMethodsByTheirOwnNames) {
  World world;
  auto& o = world.create_object("BotCanvas");
  NameVisitor look;
  o.add<CameraLookAt>().describe(look);
  // The whole list is compared, so renaming, reordering or adding a field in describe() means
  // updating this expectation too.
  EXPECT_EQ(look.fields, (std::vector<std::string>{"aimovement", "value", "slider", "BackHpSlider", "backHpHit",
                                                   "nationImage", "fill", "itemSprite", "itemImage", "valueCount",
                                                   "MinusCount", "bulletStater", "playerMovement", "Parent"}));
  EXPECT_EQ(look.methods, (std::vector<std::string>{"HitTarget", "GetItem", "BackHpFun", "NameCheck"}));
  NameVisitor bar;
  o.add<HealthCountBar>().describe(bar);
  EXPECT_EQ(bar.fields, (std::vector<std::string>{"healthCount"}));
  EXPECT_EQ(bar.methods, (std::vector<std::string>{"HealthCountMinus"}));
}
