// The display that floats above every combatant: health bar, flag, pickup slots and nickname.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arena/pickup_table.h"
#include "battle/names_monobehaviour.h"
#include "platform/core/handle.h"

namespace platform {
class GameObject;
namespace render {
class Camera;
}  // namespace render
namespace ui {
class ImageWidget;
class Slider;
}  // namespace ui
}  // namespace platform
class AIMovement;
class BulletStater;
struct Combatant;
class PickupNotice;
class PlayerMovement;

/// The overhead display of a combatant, a world-space panel under it. The panel named "LieCanvas"
/// is the player's; any other name makes it a bot's. Before its first frame it takes its owner,
/// its flag and, on a bot, the bot's nickname and colour; every frame it turns its readable side
/// to the main camera (in a world somebody watches) and eases its bars after the owner's health. The hit and pickup rules call
/// `HitTarget` and `GetItem`. Every designer-set reference may be missing: its step is skipped.
class CameraLookAt : public NamesMonobehaviour {
  TILEFALL_COMPONENT(CameraLookAt)
 public:
  /// The bot that owns this panel; taken from `Parent` before the first frame (bot panels only).
  platform::Handle<AIMovement> aimovement;
  /// The index of this bot's nickname in `GameManager.AINames`.
  int value = 0;
  /// The front health bar, 0 to 1.
  platform::Handle<platform::ui::Slider> slider;
  /// The trailing bar behind the front bar, 0 to 1.
  platform::Handle<platform::ui::Slider> BackHpSlider;
  /// The trailing bar is easing towards the front bar.
  bool backHpHit = false;
  /// The country flag.
  platform::Handle<platform::ui::ImageWidget> nationImage;
  /// The front bar's fill image; a bot's panel tints it with the bot's colour.
  platform::Handle<platform::ui::ImageWidget> fill;
  /// One icon sprite name per pickup kind, by `ItemState` value (0 SpeedUp, 1 MultiShot); a kind
  /// past its end shows its row's icon.
  std::vector<std::string> itemSprite;
  /// The three pickup slots in slot order; a slot's object name says which pickup it shows.
  std::vector<platform::Handle<platform::ui::ImageWidget>> itemImage;
  /// Slots filled so far, 0 to 3.
  int valueCount = 0;
  /// The slot the next pickup overwrites once all three are filled; cycles 0, 1, 2.
  int MinusCount = 0;
  /// The owner's fire-interval holder, the one the pickup rules change.
  platform::Handle<BulletStater> bulletStater;
  /// The player that owns this panel; taken from `Parent` before the first frame ("LieCanvas" only).
  platform::Handle<PlayerMovement> playerMovement;
  /// The combatant that carries this panel.
  platform::Handle<platform::GameObject> Parent;
  /// The pickups whose slot names and amounts this panel shows and takes back; the game's own when
  /// unset.
  std::shared_ptr<const PickupTable> pickups;

  /// Called by the hit rules after every change of the owner's health: the trailing bar starts
  /// following the front bar 0.5 seconds later.
  void HitTarget();
  /// Called by the pickup rules when the owner takes a pickup whose row has a slot name (SpeedUp 0,
  /// MultiShot 1), before its effect applies: shows it in the next slot, or in the oldest one,
  /// taking back the effect of the pickup shown there. Any other kind is refused with one log line.
  void GetItem(int value);
  /// Called by the pickup rules once pickup `row`'s effect has applied (`healed`: its heal raised
  /// the owner's health): tells the panel's `PickupNotice`, if it has one, which says what it did.
  void TookPickup(const PickupKind& row, bool healed);
  /// The delayed call that `HitTarget` schedules: lets the trailing bar follow.
  void BackHpFun();
  /// Called at a bot panel's set-up: shows `GameManager.AINames[value]` on the nickname label and
  /// copies the label's text into the bot's `ThisName`.
  void NameCheck();

  /// The panel object's name that marks the player's panel.
  static constexpr const char* kPlayerPanelName = "LieCanvas";
  /// Flags are "img_netional_flag/0" to "img_netional_flag/245".
  static constexpr const char* kFlagPath = "img_netional_flag/";
  static constexpr int kFlagCount = 246;
  /// Seconds between a change of health and the trailing bar's start.
  static constexpr float kBackHpDelay = 0.5f;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;

 private:
  /// The panel is the player's: fixed by its name at set-up, read from the name until then.
  bool PlayerPanel() const;
  /// The shared state of the combatant that owns this panel, or null before set-up or once it is gone.
  Combatant* Owner() const;
  void SetUpPlayerPanel();
  void SetUpBotPanel();
  void FaceCamera();
  void EaseFrontBar(float t);
  void EaseBackBar(float t);
  /// Slot `k`'s image, or null when the slot is not there.
  platform::ui::ImageWidget* Slot(int k) const;
  /// Takes back the effect of the pickup shown in slot `k`.
  void TakeBack(int k);
  /// Shows pickup `row` in slot `k` and names the slot after it.
  void ShowInSlot(int k, const PickupKind& row);
  const PickupTable& Pickups() const;
  /// The `PickupNotice` on the panel's own object, found once; null without one.
  PickupNotice* Notice();

  /// The main camera, looked up again whenever it is gone or hidden.
  platform::Handle<platform::render::Camera> camera_;
  /// The mode fixed at set-up: 1 the player's panel, 0 a bot's, -1 not yet set up.
  int player_panel_ = -1;
  platform::Handle<PickupNotice> notice_;
  bool notice_looked_up_ = false;
};
