#include "scenes/sample_scene_overhead.h"

#include <string>

#include "battle/player_name_script.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "combatants/fall_puff.h"
#include "combatants/pickup_notice.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/fade_away.h"
#include "platform/ui/fade_under_band.h"
#include "platform/ui/float_away.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/keep_apart.h"
#include "platform/ui/pop.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scene_parts.h"
#include "scenes/widget_parts.h"

namespace scenes {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;

constexpr Vec2 kMiddle{0.5f, 0.5f};
// The display shows pickups in three slots.
constexpr int kPickupSlots = 3;

// A name on the top row stays on its pill, smaller for a long one and then cut with an ellipsis.
ui::Text& NameCaption(GameObject& object, const OverheadValues& v) {
  auto& label = Words(object, "", v.nameFontSize, v.nameInk);
  label.shrink_to_fit = true;
  label.min_font_size = v.nameMinFontSize;
  return label;
}

// A bar over its parent: a slider whose fill, from the left edge, shows its value.
ui::Slider& Bar(platform::World& world, GameObject& parent, const std::string& name, Color color,
                ui::ImageWidget** fill_image = nullptr) {
  auto& bar = world.create_object(name, &parent);
  bar.add<ui::RectTransform>().stretch();
  auto& slider = bar.add<ui::Slider>();
  auto& fill = world.create_object("Fill", &bar);
  auto& fill_rect = fill.add<ui::RectTransform>();
  fill_rect.stretch();
  slider.fill = &fill_rect;
  ui::ImageWidget& image = Backing(fill, color);
  if (fill_image) *fill_image = &image;
  slider.set_value(1);
  return slider;
}

/// One overhead panel `name` over `owner`, its children in the order the display reads them:
/// 0 the bars, 1 the top row (a bot's nickname as its child 0 and its level as child 1; empty on
/// the player's), 2 the flag, 3 the three pickup slots, 4 the word a pickup floats up. Returns the
/// panel's display.
CameraLookAt& Panel(platform::World& world, GameObject& owner, const std::string& name, bool bot, Color fill,
                    const OverheadValues& v, const PlayerMarkerValues* tag = nullptr) {
  auto& root = world.create_object(name, &owner);
  root.transform().set_local_position({0, v.height, 0});
  root.transform().set_local_scale({v.scale, v.scale, v.scale});
  root.add<ui::Canvas>().world_space = true;
  root.add<ui::RectTransform>().size_delta = v.size;
  // The band it keeps clear of is the battle panel's top row, handed over once that row exists.
  root.add<ui::FadeUnderBand>().depth = v.fadeDepth;
  auto& apart = root.add<ui::KeepApart>();
  apart.rank = bot ? 0 : 1;
  apart.max_lift = v.crowdMaxLift;
  apart.max_side = v.crowdMaxSide;
  apart.gap = v.crowdGap;
  apart.covered_alpha = v.crowdFadedAlpha;
  apart.ease_rate = v.crowdEaseRate;
  auto& look = root.add<CameraLookAt>();
  auto& notice = root.add<PickupNotice>();
  look.Parent = &owner;
  look.bulletStater = owner.get<BulletStater>();
  look.itemSprite = v.itemSprite;

  {
    // The trailing bar under the front bar shows, in its own colour, the health just lost.
    auto& frame = world.create_object("Bars", &root);
    Element(frame, kMiddle, v.barSize, v.barAt);
    apart.footprint.emplace_back(&frame);
    Backing(frame, v.barFrame);
    auto& track = world.create_object("Track", &frame);
    Inside(track, v.barBorder);
    Backing(track, v.barTrack);
    look.BackHpSlider = &Bar(world, track, "BackHp", v.trailColor);
    ui::ImageWidget* front_fill = nullptr;
    look.slider = &Bar(world, track, "Hp", fill, &front_fill);
    look.fill = front_fill;
    auto& pulse = frame.add<ui::Pop>();
    pulse.peak_scale = v.healPulsePeak;
    pulse.duration = v.healPulseSeconds;
    notice.BarPulse = &pulse;
  }

  {
    // The top row: the nickname first, since the display reads it as child 1's child 0.
    auto& row = world.create_object("NameBox", &root);
    Element(row, kMiddle, v.nameSize, v.nameAt);
    apart.footprint.emplace_back(&row);
    if (bot) {
      Backing(row, v.namePill);
      auto& name_object = world.create_object("Name", &row);
      auto& name_rect = name_object.add<ui::RectTransform>();
      name_rect.stretch();
      name_rect.size_delta = {-v.nameLeftMargin, 0};
      name_rect.anchored_position = {0.5f * v.nameLeftMargin, 0};
      NameCaption(name_object, v);
      auto& level = world.create_object("Level", &row);
      Element(level, {0, 0.5f}, v.levelSize, v.levelAt);
      Backing(level, v.levelChipColor, v.levelChip);
      if (auto* ai = owner.get<AIMovement>()) ai->levelText = &Words(level, "", v.levelFontSize, v.levelInk);
    } else if (tag) {
      // The player's tag on a pill in its colour, outlined in white, and beside it the player's
      // own name. The player's display draws over the bots' in a crowd, so that the player always
      // finds itself.
      root.get<ui::Canvas>()->sort_order = 1;
      const Vec2 outer = tag->tagSize + Vec2{2 * tag->tagBorder, 2 * tag->tagBorder};
      auto& outline = world.create_object("YouTag", &row);
      Element(outline, {0, 0.5f}, outer, {0.5f * outer.x, 0});
      Backing(outline, Color::white());
      auto& pill = world.create_object("Pill", &outline);
      Inside(pill, tag->tagBorder);
      Backing(pill, fill);
      Words(pill, tag->tagText, tag->tagFontSize, tag->tagInk);

      const float left = outer.x + tag->nameGap;
      auto& name_pill = world.create_object("PlayerName", &row);
      auto& pill_rect = name_pill.add<ui::RectTransform>();
      pill_rect.stretch();
      pill_rect.size_delta = {-left, 0};
      pill_rect.anchored_position = {0.5f * left, 0};
      Backing(name_pill, v.namePill);
      auto& name_object = world.create_object("Name", &name_pill);
      Inside(name_object, 0).size_delta = {-2 * tag->nameMargin, 0};
      NameCaption(name_object, v);
      name_object.add<PlayerNameScript>();
    }
  }

  auto& flag = world.create_object("Flag", &root);
  Element(flag, kMiddle, v.flagSize, v.flagAt);
  look.nationImage = &Backing(flag, Color::white(), ui::flag_resource(v.placedFlag));
  apart.footprint.emplace_back(&flag);

  auto& items = world.create_object("Items", &root);
  items.add<ui::RectTransform>().stretch();
  for (int i = 0; i < kPickupSlots; ++i) {
    auto& slot = world.create_object("Slot" + std::to_string(i), &items);
    Element(slot, kMiddle, {v.slotSize, v.slotSize}, v.firstSlotAt + Vec2{v.slotStep * static_cast<float>(i), 0});
    apart.footprint.emplace_back(&slot);
    look.itemImage.emplace_back(&Backing(slot, v.emptySlotColor, v.emptySlot));
    auto& pop = slot.add<ui::Pop>();
    pop.from_scale = v.slotPopFrom;
    pop.peak_scale = v.slotPopPeak;
    pop.duration = v.slotPopSeconds;
    notice.SlotPops.emplace_back(&pop);
  }

  {
    // The word of a pickup just taken, over the top row; hidden until one is taken.
    auto& word = world.create_object("PickupWord", &root);
    Element(word, kMiddle, v.wordSize, v.wordAt);
    auto& label = Words(word, "", bot ? v.botWordFontSize : v.wordFontSize, Color::white());
    label.bold = true;
    label.outline = v.wordOutline;
    label.outline_width = v.wordOutlineWidth;
    auto& floating = word.add<ui::FloatAway>();
    floating.rise = v.wordRise;
    floating.duration = v.wordSeconds;
    floating.fade_share = v.wordFadeShare;
    notice.Word = &floating;
  }
  return look;
}

/// The gravestone: a slab on a plinth with a round top and a cross on both faces. Spawned turned
/// a quarter round, so its faces (along x) look along the battle's length.
platform::TemplateRef GraveStoneTemplate(platform::World& world, const PlayerEffectValues& values) {
  const PlayerEffectValues v = values;
  return platform::make_scene_template(
      world.scene_load_serial(), "GraveStone", [v](platform::World& w) -> GameObject& {
        using platform::render::MeshKind;
        auto& stone = w.create_object("GraveStone");
        const float plinth = v.plinthSize.y, slab = v.slabSize.y;
        Part(w, stone, "Plinth", MeshKind::Box, v.plinthColor, {0, 0.5f * plinth, 0}, v.plinthSize);
        Part(w, stone, "Slab", MeshKind::Box, v.stoneColor, {0, plinth + 0.5f * slab, 0}, v.slabSize)
            .get<platform::render::MeshRenderer>()
            ->casts_shadow = true;
        // The unit cylinder stands two units tall and one across; laid along x it rounds the top.
        auto& top = Part(w, stone, "Top", MeshKind::Cylinder, v.stoneColor, {0, plinth + slab, 0},
                         {v.slabSize.z, 0.5f * v.slabSize.x, v.slabSize.z});
        top.transform().set_local_euler_angles({0, 0, 90});
        for (float side : {1.0f, -1.0f}) {
          const float x = side * 0.5f * (v.slabSize.x + v.crossThickness);
          Part(w, stone, "CrossPost", MeshKind::Box, v.crossColor, {x, v.crossHeight, 0},
               {v.crossThickness, v.crossSize.x, v.crossThickness});
          Part(w, stone, "CrossBar", MeshKind::Box, v.crossColor, {x, v.crossHeight + 0.2f * v.crossSize.x, 0},
               {v.crossThickness, v.crossThickness, v.crossSize.y});
        }
        return stone;
      });
}

}  // namespace

void BuildOverheadDisplays(platform::World& world, const std::vector<platform::Handle<platform::Transform>>& targets,
                           const SampleSceneValues& v) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    platform::Transform* target = targets[i].get();
    if (!target) continue;
    GameObject& owner = target->object();
    if (auto* player = owner.get<PlayerMovement>()) {
      player->cameraLookAt = &Panel(world, owner, CameraLookAt::kPlayerPanelName, false, v.playerColor, v.overhead,
                                   &v.marker);
      // The bots' displays keep clear of the ring under the player too.
      if (auto* apart = player->cameraLookAt->object().get<ui::KeepApart>())
        if (GameObject* ring = world.find("PlayerMarker")) {
          apart->clear_of.emplace_back(&ring->transform());
          apart->clear_radius = v.marker.rimRadius;
        }
    } else if (auto* bot = owner.get<AIMovement>()) {
      // The bot's fill is tinted with its own colour by the display at set-up.
      CameraLookAt& look = Panel(world, owner, "HpCanvas", true, Color::white(), v.overhead);
      look.value = static_cast<int>(i) - 1;
      bot->cameraLookAt = &look;
    }
  }
}

void KeepOverheadDisplaysClearOf(const std::vector<platform::Handle<platform::Transform>>& targets,
                                 const std::vector<platform::Handle<GameObject>>& top_row) {
  for (const auto& target : targets) {
    platform::Transform* t = target.get();
    if (!t) continue;
    for (GameObject* child : t->object().children())
      if (auto* fade = child->get<ui::FadeUnderBand>(); fade && child->get<CameraLookAt>()) fade->band = top_row;
  }
}

void BuildPlayerEffects(platform::World& world, GameObject& player, const SampleSceneValues& v) {
  auto* move = player.get<PlayerMovement>();
  if (!move) return;
  const PlayerEffectValues& fx = v.playerEffects;
  // The hit rule recolours the hit burst to the bullet that hit.
  move->HitParticle = BurstTemplate(world, "PlayerHitParticle", fx.hitBurst, Color::white());
  move->DeathParticle = BurstTemplate(world, "PlayerDeathParticle", fx.deathBurst, v.playerColor);
  auto& puff = player.add<FallPuff>();
  puff.Puff = BurstTemplate(world, "FallPuff", fx.fallPuff, v.playerColor);
  puff.Depth = fx.fallPuffDepth;
  move->GraveStone = GraveStoneTemplate(world, fx);
  for (const auto& t : {move->HitParticle, move->DeathParticle, move->GraveStone}) world.templates().add(t);

  // A hit shows the overlay in the shooter's colour, opaque; the fade takes it down to a tint at
  // once and hides it, so the battle is never covered.
  if (GameObject* overlay = move->HitPanel.get()) {
    auto& fade = overlay->add<ui::FadeAway>();
    fade.image = move->hitcolor;
    fade.peak_alpha = fx.hitFlashPeak;
    fade.duration = fx.hitFlashDuration;
  }
}

}  // namespace scenes
