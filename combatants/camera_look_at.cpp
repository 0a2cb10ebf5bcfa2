#include "combatants/camera_look_at.h"

#include <string>

#include "battle/game_manager.h"
#include "battle/player_flag.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet_stater.h"
#include "combatants/pickup_notice.h"
#include "combatants/player_movement.h"
#include "combatants/volley.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {
constexpr int kSlots = 3;
constexpr float kEaseRate = 5;
// Health 4 fills the player's bar, 5 a bot's.
constexpr float kPlayerBarPerHealth = 0.25f;
constexpr float kBotFullHealth = 5;
constexpr float kBackHpSnap = 0.01f;

std::string FlagSprite(int number) { return CameraLookAt::kFlagPath + std::to_string(number); }
}  // namespace

void CameraLookAt::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, aimovement);
  TILEFALL_FIELD(v, value);
  TILEFALL_FIELD(v, slider);
  TILEFALL_FIELD(v, BackHpSlider);
  TILEFALL_FIELD(v, backHpHit);
  TILEFALL_FIELD(v, nationImage);
  TILEFALL_FIELD(v, fill);
  TILEFALL_FIELD(v, itemSprite);
  TILEFALL_FIELD(v, itemImage);
  TILEFALL_FIELD(v, valueCount);
  TILEFALL_FIELD(v, MinusCount);
  TILEFALL_FIELD(v, bulletStater);
  TILEFALL_FIELD(v, playerMovement);
  TILEFALL_FIELD(v, Parent);
  v.method("HitTarget", [this](const platform::MethodCall&) { HitTarget(); });
  v.method("GetItem", [this](const platform::MethodCall& c) { GetItem(c.integer(0)); });
  v.method("BackHpFun", [this](const platform::MethodCall&) { BackHpFun(); });
  v.method("NameCheck", [this](const platform::MethodCall&) { NameCheck(); });
}

bool CameraLookAt::PlayerPanel() const {
  return player_panel_ >= 0 ? player_panel_ == 1 : object().name() == kPlayerPanelName;
}

Combatant* CameraLookAt::Owner() const {
  if (PlayerPanel()) {
    PlayerMovement* player = playerMovement.get();
    return player ? &player->combatant : nullptr;
  }
  AIMovement* bot = aimovement.get();
  return bot ? &bot->combatant : nullptr;
}

// --- set-up ---------------------------------------------------------------------------------------

void CameraLookAt::on_first_frame() {
  player_panel_ = object().name() == kPlayerPanelName ? 1 : 0;
  if (PlayerPanel()) SetUpPlayerPanel();
  else SetUpBotPanel();
}

void CameraLookAt::SetUpPlayerPanel() {
  platform::GameObject* owner = Parent.get();
  playerMovement = owner ? owner->get<PlayerMovement>() : nullptr;
  platform::ui::ImageWidget* flag = nationImage.get();
  if (!flag) return;
  // Any other language keeps the flag the scene placed.
  if (const auto number = PlayerFlag(world().language())) flag->sprite = FlagSprite(*number);
}

void CameraLookAt::SetUpBotPanel() {
  platform::GameObject* owner = Parent.get();
  // Must come before NameCheck and the bar colour, since both reach the bot through this handle.
  aimovement = owner ? owner->get<AIMovement>() : nullptr;
  NameCheck();
  if (auto* bar = fill.get())
    if (auto* bot = aimovement.get()) bar->color = CombatantColor(bot->object());
  // Numbers run from 0 to kFlagCount - 1. The draw happens only when there is a flag image, so
  // removing the image shifts later draws of a seeded battle.
  if (auto* flag = nationImage.get()) flag->sprite = FlagSprite(world().random().range(0, kFlagCount));
}

void CameraLookAt::NameCheck() {
  platform::GameObject* box = object().child(1);
  platform::GameObject* holder = box ? box->child(0) : nullptr;
  auto* label = holder ? holder->get<platform::ui::TextGraphic>() : nullptr;
  if (!label) return;
  const GameManager* profile = GameManager::instance.in(world());
  const std::size_t names = profile ? profile->AINames.size() : 0;
  if (value >= 0 && static_cast<std::size_t>(value) < names) {
    label->text = profile->AINames[static_cast<std::size_t>(value)];
  } else {
    // An index outside the roster, or no profile, keeps the label as placed instead of reading outside the list.
    platform::log_warning("object \"{}\": CameraLookAt.value {} is outside GameManager.AINames ({} names); the "
                          "nickname stays \"{}\"",
                          object().path(), value, names, label->text);
  }
  if (auto* bot = aimovement.get()) bot->ThisName = label->text;
}

// --- the frame step -------------------------------------------------------------------------------

void CameraLookAt::on_frame() {
  const float t = world().time().delta() * kEaseRate;
  // Which way the panel faces matters only to whoever looks; its bars carry on from frame to frame.
  if (world().watched()) FaceCamera();
  EaseFrontBar(t);
  EaseBackBar(t);
}

void CameraLookAt::FaceCamera() {
  if (!camera_ || !camera_->active()) camera_ = platform::render::Camera::main(world());
  const platform::render::Camera* camera = camera_.get();
  if (!camera) return;
  transform().look_at(camera->transform().position());
  // A panel reads correctly when seen along its forward, so after looking at the camera it turns
  // half round about its own up: the turn is worked out once, as rotate would each frame.
  static const platform::Quat kHalfTurn = platform::Quat::euler({0, 180, 0});
  transform().set_local_rotation(transform().local_rotation() * kHalfTurn);
}

void CameraLookAt::EaseFrontBar(float t) {
  platform::ui::Slider* front = slider.get();
  if (!front) return;
  float target = 0;
  if (PlayerPanel()) {
    const PlayerMovement* player = playerMovement.get();
    if (!player) return;
    target = static_cast<float>(player->HealthCount) * kPlayerBarPerHealth;
  } else {
    const AIMovement* bot = aimovement.get();
    if (!bot) return;
    // A bot hit from 5 to 4 has target 0.8; with the bar at 1 and t at 0.1, this frame shows 0.98.
    // A player at health 2 has target 0.5.
    target = static_cast<float>(bot->HealthCount) / kBotFullHealth;
  }
  front->set_value(platform::lerp(front->value(), target, t));
}

void CameraLookAt::EaseBackBar(float t) {
  // Until BackHpFun raises the flag the back bar stands still, which leaves the health just lost
  // visible behind the front bar.
  if (!backHpHit) return;
  const platform::ui::Slider* front = slider.get();
  platform::ui::Slider* back = BackHpSlider.get();
  if (!front || !back) return;
  back->set_value(platform::lerp(back->value(), front->value(), t));
  // Easing shrinks the gap without closing it, so a gap within 0.01 ends the chase: front 0.8 and
  // back 0.809 both become 0.8. A front bar that has risen past the back one ends it too.
  if (front->value() >= back->value() - kBackHpSnap) {
    backHpHit = false;
    back->set_value(front->value());
  }
}

// --- hits and pickups -----------------------------------------------------------------------------

void CameraLookAt::HitTarget() { invoke("BackHpFun", kBackHpDelay, [this] { BackHpFun(); }); }

void CameraLookAt::BackHpFun() { backHpHit = true; }

void CameraLookAt::TookPickup(const PickupKind& row, bool healed) {
  if (PickupNotice* n = Notice()) n->Took(row, healed);
}

PickupNotice* CameraLookAt::Notice() {
  if (!notice_looked_up_) {
    notice_ = object().get<PickupNotice>();
    notice_looked_up_ = true;
  }
  return notice_.get();
}

void CameraLookAt::GetItem(int value) {
  const PickupKind* row = Pickups().Find(value);
  if (!row || row->slotName.empty()) {
    platform::log_warning("object \"{}\": CameraLookAt.GetItem({}): only kinds with a slot name (SpeedUp 0, "
                          "MultiShot 1) take a slot",
                          object().path(), value);
    return;
  }
  if (valueCount < kSlots) {
    ShowInSlot(valueCount, *row);
    if (auto* image = Slot(valueCount)) image->color = platform::Color::white();
    ++valueCount;
    return;
  }
  const int k = MinusCount;
  TakeBack(k);
  ShowInSlot(k, *row);
  MinusCount = k + 1 > kSlots - 1 ? 0 : k + 1;
}

const PickupTable& CameraLookAt::Pickups() const { return pickups ? *pickups : *PickupTable::Standard(); }

// Gives null both for an index outside the list and for an image that is gone, so callers need one
// test.
platform::ui::ImageWidget* CameraLookAt::Slot(int k) const {
  if (k < 0 || static_cast<std::size_t>(k) >= itemImage.size()) return nullptr;
  return itemImage[static_cast<std::size_t>(k)].get();
}

void CameraLookAt::TakeBack(int k) {
  const platform::ui::ImageWidget* image = Slot(k);
  if (!image) return;
  // The slot's name is what records the pickup it shows; health is never taken back.
  const PickupKind* row = Pickups().FindBySlot(image->object().name());
  if (!row) return;
  if (row->fireInterval != 0)
    if (auto* stater = bulletStater.get()) stater->speed += row->fireInterval;
  if (row->multiShot != 0)
    if (Combatant* owner = Owner()) owner->MultiShotCount -= row->multiShot;
}

void CameraLookAt::ShowInSlot(int k, const PickupKind& row) {
  platform::ui::ImageWidget* image = Slot(k);
  if (!image) return;
  const auto value = static_cast<std::size_t>(row.kind);
  if (value < itemSprite.size()) image->sprite = itemSprite[value];
  else if (!row.icon.empty()) image->sprite = row.icon;
  image->object().set_name(row.slotName);
  if (PickupNotice* n = Notice()) n->SlotFilled(k);
}
