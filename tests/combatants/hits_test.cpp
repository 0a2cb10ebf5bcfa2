// Hits, deaths and pickups of the bots and the player, through small fixtures and a whole battle.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "arena/item_box.h"
#include "arena/pickup_table.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/contact.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/particle_effect.h"
#include "platform/render/ragdoll.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/text.h"
#include "results/kill_the_enemy.h"
#include "results/ranking_check.h"
#include "services/sound_manager.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;

namespace {

const Color kPlayerColour{0.2f, 0.5f, 1, 1};
const Color kBotColour{1, 0.3f, 0.3f, 1};

TemplateRef Effect(const std::string& name, bool with_child) {
  // Instances carry the template's own name, which is how find and Spawned recognise them. The
  // optional Splash becomes child 0 and lets a test see whether a hit recolours the child as well.
  return make_template(name, [name, with_child](World& w) -> GameObject& {
    auto& o = w.create_object(name);
    o.add<render::ParticleEffect>();
    if (with_child) w.create_object("Splash", &o).add<render::ParticleEffect>();
    return o;
  });
}

// A combatant's body as child 1, carrying its colour.
void AddBody(World& w, GameObject& combatant, Color colour) {
  // Creation order fixes the indices: Cannon 0, Body 1, Spine 2. Build later takes child(2) as the
  // spine, so a further child has to come after these.
  w.create_object("Cannon", &combatant);
  w.create_object("Body", &combatant).add<render::MeshRenderer>(render::MeshKind::Capsule, colour);
  auto& spine = w.create_object("Spine", &combatant);
  spine.add<render::RagdollPart>(0);
}

// The battle's shared pieces, a player and two bots; nothing moves or fires (the battle is shut).
struct Hits {
  World world;
  // Build fills these pointers, and they are not cleared when an object is destroyed. After a
  // frame that removes a combatant, look it up by name with world.find instead.
  InGameManager* battle;
  KilltheEnemy* feed;
  PlayerMovement* player;
  std::vector<AIMovement*> bots;
  GameObject* hit_panel;
  GameObject* death_panel;
  GameObject* game_panel;
  ui::ImageWidget* flash;
  RankingCheck* board;
  int next_bullet = 0;

  // The single frame lets the components finish their set-up, and clearing the events afterwards
  // means Recorded lists only what a test causes. The scene builder captures this, so a Hits must
  // stay where it was made.
  Hits() {
    set_log_quiet(true);
    world.add_system<audio::AudioSystem>();
    world.add_system<haptics::Haptics>(world);
    world.register_scene("Tiny", [this](World& w) { Build(w); });
    world.load_scene("Tiny");
    world.frame(0.02f);
    world.events().clear();
  }
  ~Hits() { set_log_quiet(false); }

  void Build(World& w) {
    w.create_object("GameManager").add<GameManager>();
    auto& sounds = w.create_object("SoundManager");
    sounds.add<audio::AudioSource>();
    sounds.add<SoundManager>().audioClip = {"hit_splat", "kill_pop"};
    battle = &w.create_object("InGameManager").add<InGameManager>();
    auto& feed_object = w.create_object("KillFeed");
    feed = &feed_object.add<KilltheEnemy>();
    for (const char* name : {"KillPanel", "DefeatPanel"}) {
      auto& panel = w.create_object(name, &feed_object);
      w.create_object("Headline", &panel).add<ui::RichText>();
      w.create_object("Name", &panel).add<ui::RichText>();
      (std::string(name) == "KillPanel" ? feed->KillPanel : feed->DefeatPanel) = &panel.transform();
    }
    board = &w.create_object("Board").add<RankingCheck>();

    auto& canvas = w.create_object("Canvas");
    canvas.add<JoyStick>();
    game_panel = &w.create_object("GameScenePanel", &canvas);
    hit_panel = &w.create_object("HitPanel", &canvas);
    hit_panel->set_shown(false);
    flash = &hit_panel->add<ui::ImageWidget>();
    death_panel = &w.create_object("DeathPanel", &canvas);
    death_panel->set_shown(false);

    auto& p = w.create_object("Player");
    p.set_tag("Player");
    AddBody(w, p, kPlayerColour);
    p.add<BulletStater>().speed = 0.5f;
    p.add<render::RagdollReaction>();
    player = &p.add<PlayerMovement>();
    player->HitParticle = Effect("PlayerHit", true);
    player->DeathParticle = Effect("PlayerDeath", false);
    player->GraveStone = make_template("GraveStone", [](World& inner) -> GameObject& { return inner.create_object("GraveStone"); });
    player->HitPanel = hit_panel;
    player->hitcolor = flash;
    player->DeathPanel = death_panel;
    player->GameScenePanel = game_panel;
    player->Spine = p.child(2);
    battle->RegisterPlayer(p.transform());

    for (int i = 1; i <= 2; ++i) {
      auto& b = w.create_object("Bot" + std::to_string(i));
      b.set_tag("Player");
      b.transform().set_position({3.0f * static_cast<float>(i), 0, 4});
      AddBody(w, b, kBotColour);
      b.add<BulletStater>().speed = 0.5f;
      b.add<render::RagdollReaction>();
      auto& bot = b.add<AIMovement>();
      bot.MyNum = i;
      bot.ThisName = i == 1 ? "Crusher" : "Wraith";
      bot.hitParticle = Effect("BotHit", true);
      bot.DeathParticle = Effect("BotDeath", false);
      bot.Spine = b.child(2);
      bots.push_back(&bot);
      battle->Targets.emplace_back(&b.transform());
    }
  }

  // A bullet as a volley makes it: its name, its shooter's colour on the renderer and the decal.
  GameObject& Bullet(const std::string& name, Color colour) {
    auto& b = world.create_object(name);
    b.set_layer("Bullet");
    b.add<render::MeshRenderer>(render::MeshKind::Sphere, colour);
    b.add<render::PaintDecal>().color = colour;
    ++next_bullet;
    return b;
  }
  GameObject& Box(int kind) {
    auto& b = world.create_object("ItemBox");
    b.set_layer("ItemBox");
    b.add<ItemBox>().itemState = static_cast<ItemState>(kind);
    return b;
  }
  void Touch(Component& target, GameObject& other) {
    Contact c;
    c.other = &other;
    c.other_handle = Handle<GameObject>(&other);
    world.send_contact(target.object(), c);
  }
  std::vector<std::string> Recorded(const char* kind) { return recorded::Names(world, kind); }
  int Spawned(const std::string& name) {
    int n = 0;
    for (const auto& o : world.objects())
      if (o->name() == name && !o->destroying()) ++n;
    return n;
  }
  std::string FeedName(Handle<Transform>& panel) { return panel->object().child(1)->get<ui::RichText>()->text; }
};

}  // namespace

TEST(BotHits, TwoPlayerBulletsInOneStepOnABotAtOneHealthKillItOnce) {
  Hits h;
  AIMovement* bot = h.bots[0];
  // The first bullet takes the health to 0 and kills; the second takes it to -1 and must not kill
  // again. The hit sound, haptic and effect come twice, while the kill sound, the step of
  // RankCount from 8 to 7 and the removal from the registry come once.
  bot->HealthCount = 1;
  GameObject& first = h.Bullet("PlayerBullet", kPlayerColour);
  GameObject& second = h.Bullet("PlayerBullet", kPlayerColour);
  h.Touch(*bot, first);
  h.Touch(*bot, second);
  EXPECT_EQ(bot->HealthCount, -1) << "both hits count";
  EXPECT_EQ(h.Recorded("sound"), (std::vector<std::string>{"hit_splat", "kill_pop", "hit_splat"}));
  EXPECT_EQ(h.Recorded("haptic"), (std::vector<std::string>{"LightImpact", "LightImpact"}));
  EXPECT_EQ(h.feed->RankCount, 7);
  EXPECT_EQ(h.feed->KillCount, 1);
  EXPECT_EQ(h.FeedName(h.feed->KillPanel), "Crusher");
  EXPECT_EQ(h.battle->Targets.size(), 2u) << "the bot left the registry once";
  EXPECT_EQ(h.Spawned("BotDeath"), 1);
  EXPECT_EQ(h.Spawned("BotHit"), 2);
  EXPECT_EQ(first.layer(), h.world.layers().id("Default"));
  h.world.frame(0.02f);
  EXPECT_EQ(h.world.find("Bot1"), nullptr) << "gone at the end of the frame";
  EXPECT_NE(h.world.find("Bot2"), nullptr);
}

TEST(BotHits, ABotKilledByABotsBulletIsAnnouncedAsADefeatWithoutTheKillSound) {
  Hits h;
  AIMovement* bot = h.bots[0];
  bot->HealthCount = 1;
  // Named "2", so the other bot fired it. RankCount still drops from 8 to 7, but KillCount stays
  // at 0 because it counts the player's kills.
  GameObject& bullet = h.Bullet("2", kBotColour);
  h.Touch(*bot, bullet);
  EXPECT_EQ(h.Recorded("sound"), (std::vector<std::string>{"hit_splat"}));
  EXPECT_TRUE(h.Recorded("haptic").empty()) << "bots hitting bots give no haptic";
  EXPECT_EQ(h.feed->RankCount, 7);
  EXPECT_EQ(h.feed->KillCount, 0);
  EXPECT_TRUE(h.feed->DefeatPanel->object().shown_self());
  EXPECT_EQ(h.FeedName(h.feed->DefeatPanel), "Crusher");
}

TEST(BotHits, AKillIsThePlayersWhenThePlayersVolleyFiredTheBulletAndByNameOnlyForABulletNoVolleyFired) {
  struct Case {
    const char* name;
    bool fired, byPlayer;
    bool playersKill;
  };
  const Case cases[] = {
      {"PlayerBullet", false, false, true},  // placed by hand: its name tells
      {"2", false, false, false},
      {"Bullet", true, true, true},          // the player's, whatever it is called
      {"PlayerBullet", true, false, false},  // a bot's, whatever it is called
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << (c.fired ? " fired by a volley" : " placed by hand"));
    Hits h;
    AIMovement* bot = h.bots[0];
    bot->HealthCount = 1;
    GameObject& bullet = h.Bullet(c.name, kPlayerColour);
    if (c.fired) {
      auto& shot = bullet.add<::Bullet>();
      shot.fired = true;
      shot.byPlayer = c.byPlayer;
      shot.shooter = c.byPlayer ? &h.player->object() : &h.bots[1]->object();
    }
    h.Touch(*bot, bullet);
    EXPECT_EQ(h.feed->KillCount, c.playersKill ? 1 : 0);
    EXPECT_EQ(h.FeedName(c.playersKill ? h.feed->KillPanel : h.feed->DefeatPanel), "Crusher");
    EXPECT_EQ(h.FeedName(c.playersKill ? h.feed->DefeatPanel : h.feed->KillPanel), "") << "only one announcement";
    EXPECT_EQ(h.Recorded("haptic").size(), c.playersKill ? 1u : 0u) << "the light impact is for the player's hits";
    EXPECT_EQ(h.feed->RankCount, 7);
  }
}

TEST(BotHits, TheHitEffectTakesTheBulletsColourOnItselfAndItsChild) {
  Hits h;
  // Neither body has this colour, so the effect can only have taken it from the bullet.
  const Color shooter{0.1f, 0.9f, 0.2f, 1};
  h.Touch(*h.bots[1], h.Bullet("1", shooter));
  GameObject* effect = h.world.find("BotHit");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->get<render::ParticleEffect>()->start_color, shooter);
  EXPECT_EQ(effect->child(0)->get<render::ParticleEffect>()->start_color, shooter);
  EXPECT_EQ(effect->transform().position(), h.bots[1]->transform().position());
}

TEST(BulletsAfterAHit, OneThatHitABotIsNoLongerABulletOneThatHitThePlayerStillIs) {
  Hits h;
  GameObject& at_bot = h.Bullet("PlayerBullet", kPlayerColour);
  h.Touch(*h.bots[0], at_bot);
  EXPECT_EQ(at_bot.layer(), h.world.layers().id("Default"));
  // The bullet is offered to two more targets after its first hit. Both ignore it because of its
  // new layer and keep their starting health of 5.
  h.Touch(*h.bots[1], at_bot);
  EXPECT_EQ(h.bots[1]->HealthCount, 5) << "a spent bullet hurts nobody else";
  h.Touch(*h.player, at_bot);
  EXPECT_EQ(h.player->HealthCount, 5);

  // A hit on the player leaves the layer alone, so one bullet can count twice: the player goes
  // from 5 to 4, and then the bot does too.
  GameObject& at_player = h.Bullet("1", kBotColour);
  h.Touch(*h.player, at_player);
  EXPECT_EQ(h.player->HealthCount, 4);
  EXPECT_EQ(at_player.layer(), h.world.layers().id("Bullet"));
  h.Touch(*h.bots[1], at_player);
  EXPECT_EQ(h.bots[1]->HealthCount, 4) << "it can still hit a bot in its last moments";
}

TEST(PlayerHits, AHitFlashesInTheShootersColourAndOnlyTheEffectItselfIsRecoloured) {
  Hits h;
  const Color shooter{0.9f, 0.8f, 0.1f, 1};
  h.Touch(*h.player, h.Bullet("2", shooter));
  EXPECT_TRUE(h.hit_panel->shown_self());
  EXPECT_EQ(h.flash->color, shooter);
  EXPECT_EQ(h.Recorded("sound"), (std::vector<std::string>{"hit_splat"}));
  EXPECT_EQ(h.Recorded("haptic"), (std::vector<std::string>{"MediumImpact"}));
  // The player's hit template has the same Splash child as the bots' one, but here only the root
  // effect is recoloured.
  GameObject* effect = h.world.find("PlayerHit");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->get<render::ParticleEffect>()->start_color, shooter);
  EXPECT_EQ(effect->child(0)->get<render::ParticleEffect>()->start_color, Color::white()) << "the child keeps its own";
}

TEST(PlayerHits, ThePlayerShotAtOneHealthIsDefeatedOnceAndEveryoneGoes) {
  Hits h;
  h.player->HealthCount = 1;
  h.Touch(*h.player, h.Bullet("1", kBotColour));
  EXPECT_TRUE(h.death_panel->shown_self());
  EXPECT_FALSE(h.game_panel->shown_self());
  EXPECT_FALSE(h.hit_panel->shown_self());
  h.Touch(*h.player, h.Bullet("2", kBotColour));  // same step: a hit, but no second defeat
  EXPECT_EQ(h.player->HealthCount, -1);
  EXPECT_TRUE(GameManager::instance.in(h.world)->DieCheck);
  EXPECT_EQ(h.Recorded("sound"), (std::vector<std::string>{"hit_splat", "kill_pop", "hit_splat"}));
  EXPECT_EQ(h.Recorded("haptic"), (std::vector<std::string>{"MediumImpact", "Failure", "MediumImpact"}));
  EXPECT_EQ(recorded::Details(h.world, "board", "UpSort"), (std::vector<std::string>{"defeat"}));
  EXPECT_EQ(h.Spawned("GraveStone"), 1);
  EXPECT_EQ(h.Spawned("PlayerDeath"), 1);
  GameObject* grave = h.world.find("GraveStone");
  EXPECT_LT(angle_between(grave->transform().rotation(), Quat::euler(0, 90, 0)), 0.01f);
  EXPECT_FALSE(h.player->enabled());
  EXPECT_EQ(h.world.find("Canvas")->get<JoyStick>(), nullptr) << "the joystick component goes at once";
  EXPECT_EQ(h.feed->KillCount, 0);
  EXPECT_EQ(h.feed->RankCount, 8) << "nothing is announced";
  h.world.frame(0.02f);
  EXPECT_EQ(h.battle->Targets.size(), 3u) << "the registry keeps its entries";
  for (const char* name : {"Player", "Bot1", "Bot2"}) EXPECT_EQ(h.world.find(name), nullptr) << name;
  EXPECT_NE(h.world.find("Canvas"), nullptr);
  EXPECT_TRUE(h.battle->OnlyOne) << "no victory follows";
}

TEST(PlayerHits, AfterTheVictoryAHitAtOneHealthDefeatsNobody) {
  Hits h;
  h.battle->OnlyOne = false;
  h.player->HealthCount = 1;
  h.Touch(*h.player, h.Bullet("1", kBotColour));
  EXPECT_EQ(h.player->HealthCount, 0);
  EXPECT_FALSE(h.death_panel->shown_self());
  EXPECT_EQ(h.Spawned("GraveStone"), 0);
  EXPECT_EQ(recorded::Count(h.world, "board", "UpSort"), 0);
  EXPECT_TRUE(h.player->enabled());
}

TEST(Pickups, HealthHealsUpToEachKindsCapAndEveryBoxIsTakenWhateverItHolds) {
  struct Case {
    bool player;
    int kind;
    int health_before, health_after;
  };
  // Kind 2 adds one health, up to 5 for a bot and up to 4 for the player. A player still at 5 is
  // above that cap and must stay there, not be cut to 4. Kinds 7 and -1 change no health, yet use
  // up the box.
  const Case cases[] = {
      {false, 2, 4, 5}, {false, 2, 5, 5}, {true, 2, 3, 4}, {true, 2, 4, 4}, {true, 2, 5, 5},
      {false, 7, 3, 3}, {true, -1, 3, 3},
  };
  for (const Case& c : cases) {
    Hits h;
    int& health = c.player ? h.player->HealthCount : h.bots[0]->HealthCount;
    health = c.health_before;
    GameObject& box = h.Box(c.kind);
    // The player and bot components are different types, so the conditional needs one side cast to
    // Component& to find a common type.
    h.Touch(c.player ? static_cast<Component&>(*h.player) : *h.bots[0], box);
    EXPECT_EQ(health, c.health_after) << (c.player ? "player" : "bot") << " kind " << c.kind << " from " << c.health_before;
    EXPECT_TRUE(box.destroying()) << "the box goes whatever it held";
  }
}

TEST(Pickups, MultiShotWidensTheVolleyAndSpeedUpShortensTheIntervalThroughTheDisplaysSlots) {
  for (bool player : {true, false}) {
    Hits h;
    Component& who = player ? static_cast<Component&>(*h.player) : *h.bots[0];
    auto& panel = h.world.create_object(player ? "LieCanvas" : "Panel", &who.object());
    // The fixture's combatants have no display, so one is built here with three slots and an icon
    // for each of the two kinds.
    auto& display = panel.add<CameraLookAt>();
    for (int i = 0; i < 3; ++i)
      display.itemImage.emplace_back(&h.world.create_object("Slot" + std::to_string(i), &panel).add<ui::ImageWidget>());
    display.itemSprite = {"speed", "multi"};
    (player ? h.player->cameraLookAt : h.bots[0]->cameraLookAt) = &display;
    int& shots = player ? h.player->MultiShotCount : h.bots[0]->MultiShotCount;
    const int shots_before = shots;
    BulletStater* stater = who.object().get<BulletStater>();
    // Multi-shot comes first although its kind number is higher, so the slots must follow the
    // order of pickup and not that of the kinds.
    h.Touch(who, h.Box(1));
    h.Touch(who, h.Box(0));
    EXPECT_EQ(shots, shots_before + 2);
    // The interval starts at 0.5 in Build and one speed pickup takes 0.2 off. Two pickups fit into
    // three slots, so nothing is evicted and no effect is taken back.
    EXPECT_FLOAT_EQ(stater->speed, 0.3f);
    EXPECT_EQ(display.valueCount, 2);
    EXPECT_EQ(display.itemImage[0]->object().name(), "Multishot");
    EXPECT_EQ(display.itemImage[1]->object().name(), "SpeedUp");
  }
}

// --- a kind added to the table alone --------------------------------------------------------------

namespace {

// The game's three kinds and a fourth that exists only here: one more bullet a volley and 0.05 s
// off the fire interval, with a slot and an icon of its own.
std::shared_ptr<const PickupTable> WithAFourthKind() {
  std::vector<PickupKind> rows = PickupTable::Standard()->Rows();
  rows.push_back({static_cast<ItemState>(3), "DoubleTap", "icons/double_tap", Color{0.6f, 0.2f, 0.9f, 1}, 0, 1, 0.05f, "Double"});
  return std::make_shared<const PickupTable>(std::move(rows));
}

}  // namespace

TEST(Pickups, AFourthKindInTheTableIsDrawnByABoxTakenByEitherCombatantShownInASlotAndTakenBack) {
  const auto table = WithAFourthKind();
  {
    // Boxes draw from the table's rows: over a seeded run every kind, the fourth included, turns up
    // and shows its own model.
    World world;
    world.random().reseed(11);
    std::vector<ItemBox*> boxes;
    for (int i = 0; i < 40; ++i) {
      auto& root = world.create_object("Box");
      auto& box = root.add<ItemBox>();
      box.pickups = table;
      for (int k = 0; k < 4; ++k) {
        auto& model = world.create_object("Model" + std::to_string(k), &root);
        model.set_shown(false);
        box.ItemPacks.emplace_back(&model);
      }
      boxes.push_back(&box);
    }
    world.frame(0.02f);
    std::array<int, 4> seen{};
    for (ItemBox* box : boxes) {
      const int kind = static_cast<int>(box->itemState);
      ASSERT_GE(kind, 0);
      ASSERT_LT(kind, 4);
      ++seen[static_cast<std::size_t>(kind)];
      for (int k = 0; k < 4; ++k) EXPECT_EQ(box->ItemPacks[static_cast<std::size_t>(k)]->shown_self(), k == kind);
    }
    for (int n : seen) EXPECT_GT(n, 0) << "every row turns up, the fourth too";
  }
  for (bool player : {true, false}) {
    SCOPED_TRACE(player ? "player" : "bot");
    Hits h;
    Component& who = player ? static_cast<Component&>(*h.player) : *h.bots[0];
    auto& panel = h.world.create_object(player ? "LieCanvas" : "Panel", &who.object());
    auto& display = panel.add<CameraLookAt>();
    display.pickups = table;
    display.bulletStater = who.object().get<BulletStater>();
    display.Parent = &who.object();
    for (int i = 0; i < 3; ++i)
      display.itemImage.emplace_back(&h.world.create_object("Slot" + std::to_string(i), &panel).add<ui::ImageWidget>());
    display.itemSprite = {"speed", "multi"};
    (player ? h.player->cameraLookAt : h.bots[0]->cameraLookAt) = &display;
    h.world.frame(0.02f);  // the display takes its owner
    int& shots = player ? h.player->MultiShotCount : h.bots[0]->MultiShotCount;
    BulletStater* stater = who.object().get<BulletStater>();
    const int shots_before = shots;
    const float speed_before = stater->speed;
    auto box = [&](int kind) -> GameObject& {
      GameObject& b = h.Box(kind);
      b.get<ItemBox>()->pickups = table;
      return b;
    };

    GameObject& fourth = box(3);
    h.Touch(who, fourth);
    EXPECT_TRUE(fourth.destroying());
    EXPECT_EQ(shots, shots_before + 1);
    EXPECT_FLOAT_EQ(stater->speed, speed_before - 0.05f);
    EXPECT_EQ(display.itemImage[0]->object().name(), "DoubleTap");
    EXPECT_EQ(display.itemImage[0]->sprite, "icons/double_tap") << "past the display's own sprites, the row's icon";

    // Three MultiShots fill the other slots and then evict the fourth kind, which is taken back.
    for (int i = 0; i < 3; ++i) h.Touch(who, box(1));
    EXPECT_EQ(display.itemImage[0]->object().name(), "Multishot");
    EXPECT_EQ(shots, shots_before + 6);
    EXPECT_FLOAT_EQ(stater->speed, speed_before);
  }
}
