// The state both kinds of combatant hold and the one contact rule, run by each kind's table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/item_box.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/combatant.h"
#include "combatants/player_movement.h"
#include "platform/core/contact.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/ui/image_widget.h"

using namespace platform;

namespace {

// One bare combatant state on an object, with a flash overlay, in a world with haptics and an
// undecided battle; no behaviour holds it, so only the rule and its table act.
struct Bare {
  World world;
  Combatant state;
  GameObject* self;
  GameObject* panel;
  ui::ImageWidget* flash;

  Bare() {
    set_log_quiet(true);
    world.add_system<haptics::Haptics>(world);
    world.register_scene("Tiny", [this](World& w) {
      w.create_object("GameManager").add<GameManager>();
      w.create_object("InGameManager").add<InGameManager>();
      self = &w.create_object("Combatant");
      panel = &w.create_object("HitPanel");
      panel->set_shown(false);
      flash = &panel->add<ui::ImageWidget>();
    });
    world.load_scene("Tiny");
    world.frame(0.02f);
    world.events().clear();
    state.hitPanel = panel;
    state.hitColor = flash;
  }
  ~Bare() { set_log_quiet(false); }

  ContactOutcome Touch(GameObject& other, const CombatantRules& rules) {
    Contact c;
    c.other = &other;
    c.other_handle = Handle<GameObject>(&other);
    return state.Touch(world, *self, c, rules);
  }
  GameObject& Bullet(Color colour) {
    auto& b = world.create_object("7");
    b.set_layer("Bullet");
    b.add<render::MeshRenderer>(render::MeshKind::Sphere, colour);
    b.add<render::PaintDecal>().color = colour;
    return b;
  }
  std::vector<std::string> Haptics() {
    std::vector<std::string> out;
    for (const auto& e : world.events().events())
      if (e.kind == "haptic") out.push_back(e.name);
    return out;
  }
};

}  // namespace

TEST(Combatant, TheRulesTablesGiveThePlayersAndTheBotsDifferences) {
  const CombatantRules& bot = CombatantRules::Bot();
  const CombatantRules& player = CombatantRules::Player();
  using S = HitStep;
  EXPECT_EQ(bot.bulletSteps, (std::vector<HitStep>{S::SpendBullet, S::Effect, S::LoseHealth, S::TellDisplay, S::Sound,
                                                   S::Haptic, S::PushSpine}))
      << "a bot spends the bullet and spawns its effect before the health changes, and has no flash";
  EXPECT_EQ(player.bulletSteps, (std::vector<HitStep>{S::LoseHealth, S::Sound, S::TellDisplay, S::Haptic, S::Flash,
                                                      S::PushSpine, S::Effect}))
      << "the player keeps the bullet live, flashes and spawns its effect last";
  EXPECT_TRUE(bot.effectChildToo);
  EXPECT_FALSE(player.effectChildToo);
  EXPECT_EQ(bot.hitHaptic, HapticEvent::BotHitByPlayer);
  EXPECT_TRUE(bot.hapticOnlyForPlayersBullets);
  EXPECT_EQ(player.hitHaptic, HapticEvent::PlayerHit);
  EXPECT_FALSE(player.hapticOnlyForPlayersBullets);
  EXPECT_FALSE(bot.deathNeedsUndecidedBattle);
  EXPECT_TRUE(player.deathNeedsUndecidedBattle);
  EXPECT_EQ(bot.healUpTo, 5);
  EXPECT_EQ(player.healUpTo, 4);
  EXPECT_FALSE(bot.boxGoesFirst);
  EXPECT_TRUE(player.boxGoesFirst);
}

TEST(Combatant, OneStateFollowsWhicheverTableItIsGiven) {
  struct Case {
    const char* kind;
    const CombatantRules* rules;
    bool bullet_stays_live, flashed;
    std::vector<std::string> haptics;  // for a bot's bullet
    int healed_from_4;
  };
  const Case cases[] = {
      {"bot", &CombatantRules::Bot(), false, false, {}, 5},
      {"player", &CombatantRules::Player(), true, true, {"MediumImpact"}, 4},
  };
  const Color shooter{0.1f, 0.8f, 0.3f, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Bare b;
    b.state.HealthCount = 2;
    GameObject& bullet = b.Bullet(shooter);
    EXPECT_EQ(b.Touch(bullet, *c.rules), ContactOutcome::Hit);
    EXPECT_EQ(b.state.HealthCount, 1);
    EXPECT_EQ(bullet.layer() == b.world.layers().id("Bullet"), c.bullet_stays_live);
    EXPECT_EQ(b.panel->shown_self(), c.flashed);
    EXPECT_EQ(b.flash->color == shooter, c.flashed);
    EXPECT_EQ(b.Haptics(), c.haptics);
    EXPECT_EQ(b.Touch(b.Bullet(shooter), *c.rules), ContactOutcome::Died) << "exactly 0, the battle undecided";
    EXPECT_EQ(b.Touch(b.Bullet(shooter), *c.rules), ContactOutcome::Hit) << "below 0 the death does not run again";

    b.state.HealthCount = 4;
    auto& box = b.world.create_object("ItemBox");
    box.set_layer("ItemBox");
    box.add<ItemBox>().itemState = ItemState::HpUp;
    EXPECT_EQ(b.Touch(box, *c.rules), ContactOutcome::Pickup);
    EXPECT_EQ(b.state.HealthCount, c.healed_from_4);
    EXPECT_TRUE(box.destroying());
  }
}

TEST(Combatant, EachKindShowsTheSharedStateUnderItsOwnSpellings) {
  World world;
  auto& p = world.create_object("Player").add<PlayerMovement>();
  auto& a = world.create_object("Bot").add<AIMovement>();
  EXPECT_EQ(&p.m_ragdoll, &p.combatant.ragdoll);
  EXPECT_EQ(&a.m_Ragdoll, &a.combatant.ragdoll);
  EXPECT_EQ(&p.HitParticle, &p.combatant.hitParticle);
  EXPECT_EQ(&a.hitParticle, &a.combatant.hitParticle);
  EXPECT_EQ(&p.HitPanel, &p.combatant.hitPanel);
  EXPECT_EQ(&p.hitcolor, &p.combatant.hitColor);
  for (Combatant* state : {&p.combatant, &a.combatant}) {
    EXPECT_EQ(state->HealthCount, 5);
    EXPECT_EQ(state->MultiShotCount, 1);
  }
  p.HealthCount = 3;
  a.MultiShotCount = 7;
  EXPECT_EQ(p.combatant.HealthCount, 3);
  EXPECT_EQ(a.combatant.MultiShotCount, 7);
}
