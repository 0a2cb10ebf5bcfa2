#include "combatants/camera_look_at.h"

#include <string>

#include "arena/item_state.h"
#include "battle/game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet_stater.h"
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
constexpr float kSpeedUpTakeBack = 0.2f;
constexpr int kMultiShotTakeBack = 2;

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

bool CameraLookAt::PlayerPanel() const { return object().name() == kPlayerPanelName; }

// --- set-up ---------------------------------------------------------------------------------------

void CameraLookAt::on_first_frame() {
  if (PlayerPanel()) SetUpPlayerPanel();
  else SetUpBotPanel();
}

void CameraLookAt::SetUpPlayerPanel() {
  platform::GameObject* owner = Parent.get();
  playerMovement = owner ? owner->get<PlayerMovement>() : nullptr;
  platform::ui::ImageWidget* flag = nationImage.get();
  if (!flag) return;
  // Any other language keeps the flag the scene placed.
  const std::string& language = world().language();
  if (language == "English") flag->sprite = FlagSprite(kEnglishFlag);
  else if (language == "Korean") flag->sprite = FlagSprite(kKoreanFlag);
}

void CameraLookAt::SetUpBotPanel() {
  platform::GameObject* owner = Parent.get();
  aimovement = owner ? owner->get<AIMovement>() : nullptr;
  NameCheck();
  if (auto* bar = fill.get())
    if (auto* bot = aimovement.get()) bar->color = CombatantColor(bot->object());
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
  FaceCamera();
  EaseFrontBar(t);
  EaseBackBar(t);
}

void CameraLookAt::FaceCamera() {
  if (!camera_ || !camera_->active()) camera_ = platform::render::Camera::main(world());
  const platform::render::Camera* camera = camera_.get();
  if (!camera) return;
  transform().look_at(camera->transform().position());
  // A panel reads correctly when seen along its forward, so after looking at the camera it turns half round.
  transform().rotate({0, 180, 0}, platform::Space::Self);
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
    target = static_cast<float>(bot->HealthCount) / kBotFullHealth;
  }
  front->set_value(platform::lerp(front->value(), target, t));
}

void CameraLookAt::EaseBackBar(float t) {
  if (!backHpHit) return;
  const platform::ui::Slider* front = slider.get();
  platform::ui::Slider* back = BackHpSlider.get();
  if (!front || !back) return;
  back->set_value(platform::lerp(back->value(), front->value(), t));
  if (front->value() >= back->value() - kBackHpSnap) {
    backHpHit = false;
    back->set_value(front->value());
  }
}

// --- hits and pickups -----------------------------------------------------------------------------

void CameraLookAt::HitTarget() { invoke("BackHpFun", kBackHpDelay, [this] { BackHpFun(); }); }

void CameraLookAt::BackHpFun() { backHpHit = true; }

void CameraLookAt::GetItem(int value) {
  if (value != static_cast<int>(ItemState::SpeedUp) && value != static_cast<int>(ItemState::MultiShot)) {
    platform::log_warning("object \"{}\": CameraLookAt.GetItem({}): only SpeedUp (0) and MultiShot (1) take a slot",
                          object().path(), value);
    return;
  }
  if (valueCount < kSlots) {
    ShowInSlot(valueCount, value);
    if (auto* image = Slot(valueCount)) image->color = platform::Color::white();
    ++valueCount;
    return;
  }
  const int k = MinusCount;
  TakeBack(k);
  ShowInSlot(k, value);
  MinusCount = k + 1 > kSlots - 1 ? 0 : k + 1;
}

platform::ui::ImageWidget* CameraLookAt::Slot(int k) const {
  if (k < 0 || static_cast<std::size_t>(k) >= itemImage.size()) return nullptr;
  return itemImage[static_cast<std::size_t>(k)].get();
}

void CameraLookAt::TakeBack(int k) {
  const platform::ui::ImageWidget* image = Slot(k);
  if (!image) return;
  const std::string& shown = image->object().name();
  if (shown == kSpeedUpSlot) {
    if (auto* stater = bulletStater.get()) stater->speed += kSpeedUpTakeBack;
  } else if (shown == kMultishotSlot) {
    if (PlayerPanel()) {
      if (auto* player = playerMovement.get()) player->MultiShotCount -= kMultiShotTakeBack;
    } else if (auto* bot = aimovement.get()) {
      bot->MultiShotCount -= kMultiShotTakeBack;
    }
  }
}

void CameraLookAt::ShowInSlot(int k, int value) {
  platform::ui::ImageWidget* image = Slot(k);
  if (!image) return;
  if (static_cast<std::size_t>(value) < itemSprite.size()) image->sprite = itemSprite[static_cast<std::size_t>(value)];
  image->object().set_name(value == static_cast<int>(ItemState::MultiShot) ? kMultishotSlot : kSpeedUpSlot);
}
