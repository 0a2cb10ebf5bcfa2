#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "battle/player_name_script.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "combatants/player_movement.h"
#include "combatants/volley.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/fade_under_band.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "scenes/sample_scene_values.h"

using namespace platform;

namespace {

constexpr float kDt = 0.02f;

// The battle scene with the game's services, headless and seeded.
struct Battle {
  World world;
  std::string errors;
  int listener = 0;

  explicit Battle(std::uint64_t seed, const std::string& language = "English") {
    set_log_quiet(true);
    world.random().reseed(seed);
    world.set_language(language);
    tilefall::install_game(world, tilefall::ServiceChoice{false, false});
    listener = add_log_listener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors += std::string(line) + "\n";
    });
    world.load_scene("SampleScene");
  }
  ~Battle() {
    remove_log_listener(listener);
    set_log_quiet(false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kDt);
  }
  // Runs until the battle has opened.
  void Open() {
    for (int i = 0; i < 500 && !InGameManager::instance.in(world)->GameStart; ++i) world.frame(kDt);
    ASSERT_TRUE(InGameManager::instance.in(world)->GameStart);
  }
  std::vector<AIMovement*> Bots() const {
    std::vector<AIMovement*> out;
    for (auto& o : world.objects())
      if (auto* b = o->get<AIMovement>(); b && !o->destroying()) out.push_back(b);
    return out;
  }
  PlayerMovement& Player() const { return *world.find("Player")->get<PlayerMovement>(); }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& o : world.objects()) n += o->name() == name && !o->destroying();
    return n;
  }
};

/// What a test reads of one overhead panel, by the child order the display relies on.
struct Panel {
  CameraLookAt* look = nullptr;
  GameObject* nameRow = nullptr;
  ui::Text* nickname = nullptr;

  explicit Panel(CameraLookAt* l) : look(l) {
    if (!look) return;
    nameRow = look->object().child(1);
    GameObject* label = nameRow ? nameRow->child(0) : nullptr;
    nickname = label ? label->get<ui::Text>() : nullptr;
  }
};

bool Inside(const GameObject& object, const GameObject& ancestor) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

// How squarely the panel's readable side faces the camera: 1 when its forward runs straight away
// from the camera.
float Facing(const CameraLookAt& look, const World& world) {
  const auto* camera = render::Camera::main(const_cast<World&>(world));
  const Vec3 away = (look.transform().position() - camera->transform().position()).normalized();
  const Vec3 forward = look.transform().forward();
  return forward.x * away.x + forward.y * away.y + forward.z * away.z;
}

int CanvasesUnder(const GameObject& object) {
  int n = object.get<ui::Canvas>() ? 1 : 0;
  for (const GameObject* child : object.children()) n += CanvasesUnder(*child);
  return n;
}

}  // namespace

TEST(SampleSceneOverhead, EveryBotShowsItsOwnNicknameLevelAndColourAbovePanelFacingTheCamera) {
  Battle b(5);
  b.Frames(2);
  const scenes::SampleSceneValues values;
  const auto bots = b.Bots();
  ASSERT_EQ(bots.size(), 7u);
  const auto& names = GameManager::instance.in(b.world)->AINames;
  std::set<int> slots;
  for (AIMovement* bot : bots) {
    const std::string who = bot->object().name();
    Panel panel(bot->cameraLookAt.get());
    ASSERT_NE(panel.look, nullptr) << who;
    EXPECT_EQ(panel.look->object().parent(), &bot->object()) << who;
    EXPECT_NE(panel.look->object().name(), CameraLookAt::kPlayerPanelName) << who;
    EXPECT_EQ(panel.look->Parent.get(), &bot->object()) << who;
    EXPECT_EQ(panel.look->aimovement.get(), bot) << who;
    EXPECT_EQ(panel.look->bulletStater.get(), bot->object().get<BulletStater>()) << who;
    // Its nickname slot, shown on the label the display writes and copied into the bot.
    ASSERT_GE(panel.look->value, 0) << who;
    ASSERT_LT(static_cast<std::size_t>(panel.look->value), names.size()) << who;
    slots.insert(panel.look->value);
    ASSERT_NE(panel.nickname, nullptr) << who;
    EXPECT_EQ(panel.nickname->text, names[static_cast<std::size_t>(panel.look->value)]) << who;
    EXPECT_FALSE(panel.nickname->text.empty()) << who;
    EXPECT_EQ(bot->ThisName, panel.nickname->text) << who;
    // The level reads on the same panel, and no second panel floats over the bot.
    ASSERT_NE(bot->levelText.get(), nullptr) << who;
    EXPECT_TRUE(Inside(bot->levelText->object(), panel.look->object())) << who;
    EXPECT_EQ(bot->levelText->text, std::to_string(bot->Level + 1)) << who;
    EXPECT_EQ(CanvasesUnder(bot->object()), 1) << who;
    // Front bar tinted in the bot's colour over a trailing bar, both full; a flag of the 246.
    ASSERT_NE(panel.look->slider.get(), nullptr) << who;
    ASSERT_NE(panel.look->BackHpSlider.get(), nullptr) << who;
    EXPECT_FLOAT_EQ(panel.look->slider->value(), 1) << who;
    EXPECT_FLOAT_EQ(panel.look->BackHpSlider->value(), 1) << who;
    ASSERT_NE(panel.look->fill.get(), nullptr) << who;
    EXPECT_EQ(panel.look->fill->color, CombatantColor(bot->object())) << who;
    ASSERT_NE(panel.look->nationImage.get(), nullptr) << who;
    EXPECT_EQ(panel.look->nationImage->sprite.rfind(CameraLookAt::kFlagPath, 0), 0u) << who;
    // Over the head, and turned with its readable side to the camera.
    EXPECT_GT(panel.look->transform().position().y, bot->transform().position().y + 2 * values.combatant.bodySize)
        << who;
    EXPECT_GT(Facing(*panel.look, b.world), 0.999f) << who;
    // Three empty slots; a pickup puts its own icon, which the game's resources hold, in the first.
    ASSERT_EQ(panel.look->itemImage.size(), 3u) << who;
    for (const auto& slot : panel.look->itemImage) {
      ASSERT_NE(slot.get(), nullptr) << who;
      EXPECT_EQ(slot->sprite, values.overhead.emptySlot) << who;
      EXPECT_TRUE(Resources::resolve(slot->sprite, {".png"}, false)) << slot->sprite;
    }
    panel.look->GetItem(static_cast<int>(bot->MyNum % 2));
    const std::string& icon = panel.look->itemImage[0]->sprite;
    EXPECT_EQ(icon, bot->MyNum % 2 == 0 ? "icons/speed_up" : "icons/multi_shot") << who;
    EXPECT_TRUE(Resources::resolve(icon, {".png"}, false)) << icon;
  }
  EXPECT_EQ(slots.size(), 7u) << "every bot has a nickname slot of its own";
  // Once they walk, a bot may turn after its panel's step in the same frame, so the panel is off
  // by at most that frame's turn.
  b.Open();
  b.Frames(100);
  for (AIMovement* bot : b.Bots()) EXPECT_GT(Facing(*bot->cameraLookAt, b.world), 0.95f) << bot->object().name();
  EXPECT_EQ(b.errors, "");
}

TEST(SampleSceneOverhead, ThePlayersPanelIsLieCanvasWithItsOwnNameBesideTheYouTagAndItsFlagFollowsTheLanguage) {
  const int placed = scenes::SampleSceneDefaults().overhead.placedFlag;
  struct Case {
    const char* language;
    int flag;
  };
  for (const Case c : {Case{"English", 229}, Case{"Korean", 119}, Case{"German", placed}}) {
    Battle b(5, c.language);
    b.Frames(1);
    PlayerMovement& player = b.Player();
    Panel panel(player.cameraLookAt.get());
    ASSERT_NE(panel.look, nullptr) << c.language;
    EXPECT_EQ(panel.look->object().name(), "LieCanvas") << c.language;
    EXPECT_EQ(panel.look->object().parent(), &player.object()) << c.language;
    EXPECT_EQ(panel.look->playerMovement.get(), &player) << c.language;
    EXPECT_EQ(panel.look->bulletStater.get(), player.object().get<BulletStater>()) << c.language;
    EXPECT_EQ(panel.look->bulletStater.get(), player.bulletStater.get()) << "the one the pickup rules change";
    ASSERT_NE(panel.look->nationImage.get(), nullptr) << c.language;
    EXPECT_EQ(panel.look->nationImage->sprite, ui::flag_resource(c.flag)) << c.language;
    // The same children as a bot's panel, with the player's "You" tag and its own name in the
    // nickname's place.
    ASSERT_NE(panel.nameRow, nullptr) << c.language;
    ASSERT_EQ(panel.nameRow->child_count(), 2u) << c.language;
    GameObject* own = panel.nameRow->child(1);
    EXPECT_EQ(own->name(), "PlayerName") << c.language;
    ASSERT_EQ(own->child_count(), 1u) << c.language;
    EXPECT_NE(own->child(0)->get<PlayerNameScript>(), nullptr) << c.language;
    ASSERT_NE(own->child(0)->get<ui::Text>(), nullptr) << c.language;
    EXPECT_EQ(own->child(0)->get<ui::Text>()->text, GameManager::instance.in(b.world)->PlayerName) << c.language;
    GameObject* tag = panel.nameRow->child(0);
    EXPECT_EQ(tag->name(), "YouTag") << c.language;
    ASSERT_EQ(tag->child_count(), 1u) << c.language;
    ASSERT_NE(tag->child(0)->get<ui::Text>(), nullptr) << c.language;
    EXPECT_EQ(tag->child(0)->get<ui::Text>()->text, std::string(c.language) == "Korean" ? "나" : "You") << c.language;
    EXPECT_EQ(tag->child(0)->get<ui::ImageWidget>()->color, CombatantColor(player.object())) << c.language;
    EXPECT_EQ(panel.look->nationImage->object().parent(), &panel.look->object()) << c.language;
    EXPECT_EQ(panel.look->object().child(2), &panel.look->nationImage->object()) << c.language;
    EXPECT_EQ(panel.look->itemImage.size(), 3u) << c.language;
    ASSERT_NE(panel.look->fill.get(), nullptr);
    EXPECT_EQ(panel.look->fill->color, CombatantColor(player.object())) << c.language;
    EXPECT_GT(Facing(*panel.look, b.world), 0.999f) << c.language;
  }
}

TEST(SampleSceneOverhead, ABotHitInTheBattleDropsItsFrontBarAtOnceAndItsTrailingBarFollowsLater) {
  Battle b(5);
  b.Open();
  Handle<AIMovement> hit;
  for (int i = 0; i < 50 * 30 && !hit; ++i) {
    b.Frames(1);
    for (AIMovement* bot : b.Bots())
      if (bot->HealthCount == 4) hit = bot;
  }
  ASSERT_TRUE(hit) << "a bot is hit within 30 seconds";
  CameraLookAt* look = hit->cameraLookAt.get();
  ASSERT_NE(look, nullptr);
  ui::Slider* front = look->slider.get();
  ui::Slider* back = look->BackHpSlider.get();

  // A third of a second on, the front bar is on its way to 0.8 while the trailing bar holds.
  b.Frames(16);
  ASSERT_TRUE(hit) << "the bot lives on";
  EXPECT_LT(front->value(), 0.9f);
  EXPECT_GT(front->value(), 0.5f);
  EXPECT_FLOAT_EQ(back->value(), 1);

  // Then the trailing bar follows it down and comes to rest on it.
  int frames = 0;
  while ((look->backHpHit || back->value() > 0.99f) && frames < 150) {
    b.Frames(1);
    ++frames;
    ASSERT_TRUE(hit) << "the bot lives on";
  }
  EXPECT_LT(frames, 150);
  EXPECT_FALSE(look->backHpHit);
  EXPECT_LT(back->value(), 0.9f);
  EXPECT_FLOAT_EQ(back->value(), front->value());
  EXPECT_EQ(b.errors, "");
}

TEST(SampleSceneOverhead, APlayerHitFlashesAFaintTintInTheShootersColourThatIsGoneWithinAThirdOfASecond) {
  Battle b(5);
  const scenes::SampleSceneValues values;
  b.Open();
  PlayerMovement& player = b.Player();
  // Enough health to be hit again and again without losing.
  player.HealthCount = 100;
  GameObject* overlay = player.HitPanel.get();
  ASSERT_NE(overlay, nullptr);
  ui::ImageWidget* tint = player.hitcolor.get();
  ASSERT_NE(tint, nullptr);

  int hits = 0, health = player.HealthCount, since_hit = 1000;
  for (int i = 0; i < 50 * 30; ++i) {
    b.Frames(1);
    ++since_hit;
    if (player.HealthCount < health) {
      ++hits;
      since_hit = 0;
      health = player.HealthCount;
      // Shown at once, in a bot's colour.
      ASSERT_TRUE(overlay->shown_self());
      bool a_bot_colour = false;
      for (const Color& c : values.botPalette)
        a_bot_colour = a_bot_colour || (c.r == tint->color.r && c.g == tint->color.g && c.b == tint->color.b);
      EXPECT_TRUE(a_bot_colour) << tint->color.r << " " << tint->color.g << " " << tint->color.b;
      EXPECT_GT(tint->color.a, 0.2f);
    }
    // Never more than a faint tint, and gone by itself within 0.35 seconds of the last hit.
    if (overlay->shown_self()) {
      EXPECT_LE(tint->color.a, values.playerEffects.hitFlashPeak + 1e-6f) << "frame " << i;
    }
    if (since_hit * kDt >= 0.35f) {
      ASSERT_FALSE(overlay->shown_self()) << since_hit << " frames after a hit";
    }
  }
  EXPECT_GE(hits, 2) << "the player is shot more than once in 30 seconds";
  EXPECT_EQ(b.errors, "");
}

TEST(SampleSceneOverhead, APlayerShotDownAtOneHealthLeavesAGravestoneWhereItStoodAndItsEffectsClearAway) {
  Battle b(5);
  b.Open();
  b.Player().HealthCount = 1;
  Vec3 stood;
  for (int i = 0; i < 50 * 60 && b.world.find("Player") && !b.world.find("Player")->destroying(); ++i) {
    stood = b.Player().transform().position();
    b.Frames(1);
  }
  GameObject* stone = b.world.find("GraveStone");
  ASSERT_NE(stone, nullptr) << "shot down within a minute";
  EXPECT_LT((stone->transform().position() - stood).length(), 0.5f);
  EXPECT_NEAR(stone->transform().euler_angles().y, 90, 1e-3f);
  int pieces = 0;
  for (GameObject* piece : stone->children()) pieces += piece->get<render::MeshRenderer>() != nullptr;
  EXPECT_GE(pieces, 5) << "a slab, its round top, a plinth and a cross";
  EXPECT_EQ(b.Count("PlayerDeathParticle"), 1);
  ASSERT_GE(b.Count("PlayerHitParticle"), 1);
  ASSERT_NE(b.world.find("PlayerHitParticle")->get<render::ParticleEffect>(), nullptr);

  // The bursts finish and remove themselves; the gravestone stays.
  b.Frames(150);
  EXPECT_EQ(b.Count("PlayerDeathParticle"), 0);
  EXPECT_EQ(b.Count("PlayerHitParticle"), 0);
  EXPECT_EQ(b.Count("GraveStone"), 1);
  EXPECT_EQ(b.errors, "");
}

// A bot that walks up the view, placed on its way frame by frame as the battle runs, fades out as
// its display rises into the battle panel's top row, and shows again as it comes back down.
TEST(SampleSceneOverhead, ABotWalkingUpTheViewHasItsDisplayFadeOutInTheTopRowAndShowAgainBelowIt) {
  Battle b(7);
  b.world.input().set_screen_size({540, 960});
  b.Open();
  auto* ui = b.world.system<ui::UiSystem>();
  ASSERT_NE(ui, nullptr);
  // As the game's window sees the displays: through the main camera.
  World* w = &b.world;
  ui->set_world_to_screen([w](Vec3 p) -> std::optional<Vec3> {
    auto* camera = render::Camera::main(*w);
    return camera ? camera->world_to_screen(p, w->input().screen_size()) : std::nullopt;
  });
  GameObject* bot = b.world.find("Bot1");
  ASSERT_NE(bot, nullptr);
  bot->get<AIMovement>()->HealthCount = 1000;  // bullets on the way must not end the walk
  GameObject* plate = bot->get<AIMovement>()->cameraLookAt->object().get<ui::FadeUnderBand>()
                          ? &bot->get<AIMovement>()->cameraLookAt->object()
                          : nullptr;
  ASSERT_NE(plate, nullptr) << "the bot's display keeps clear of the top row";
  const auto* fade = plate->get<ui::FadeUnderBand>();

  // The band is the top row as the interface lays it out: the kill count, the clock, the counter.
  std::set<std::string> row;
  for (const auto& e : fade->band)
    if (e) row.insert(e->name());
  EXPECT_EQ(row, (std::set<std::string>{"KillPill", "Timer", "EnemyCounting"}));
  float band_bottom = 1e9f;
  for (const auto& e : fade->band) band_bottom = std::min(band_bottom, ui->placement(*e)->screen.min.y);
  ASSERT_LT(band_bottom, 960);

  struct Step {
    float top, height, alpha;
  };
  std::vector<Step> up, down;
  const Vec3 start = bot->transform().position();
  const auto walk = [&](float from, float to, std::vector<Step>& seen) {
    const int steps = 60;
    for (int i = 0; i <= steps; ++i) {
      const float z = from + (to - from) * static_cast<float>(i) / steps;
      bot->transform().set_position({0, start.y, z});
      b.Frames(1);
      const auto placed = ui->placement(*plate);
      if (!placed) continue;  // above the top of the view
      seen.push_back({placed->screen.max.y, placed->screen.size().y, fade->alpha});
    }
  };
  walk(-4, 12, up);
  walk(12, -4, down);
  ASSERT_GT(up.size(), 20u);
  int fading = 0, gone = 0;
  for (std::size_t i = 0; i < up.size(); ++i) {
    const Step& s = up[i];
    if (s.top <= band_bottom) {
      EXPECT_EQ(s.alpha, 1) << "below the row at step " << i;
    }
    if (s.top >= band_bottom + 0.5f * s.height) {
      EXPECT_EQ(s.alpha, 0) << "half into the row at step " << i;
    }
    if (i > 0 && s.top >= up[i - 1].top) {
      EXPECT_LE(s.alpha, up[i - 1].alpha) << "rising at step " << i;
    }
    fading += s.alpha > 0 && s.alpha < 1;
    gone += s.alpha == 0;
  }
  EXPECT_GT(fading, 0) << "it fades on its way in";
  EXPECT_GT(gone, 0) << "it reaches the row";
  ASSERT_FALSE(down.empty());
  EXPECT_EQ(down.back().alpha, 1) << "back under the row it shows whole";
}
