// The game's haptic events and the one haptic type each is felt as.
#pragma once

namespace platform {
class World;
}

/// The moments the game gives haptic feedback.
enum class HapticEvent {
  BotHitByPlayer,    // a bot is hit by a bullet named "PlayerBullet": light impact
  PlayerHit,         // the player is hit by any bullet: medium impact
  PlayerShotDown,    // the player's health reaches 0 from a hit while the battle is undecided: failure
  PlayerFell,        // the player falls below height -15: failure
  VictoryShown,      // the remaining-enemies counter shows the victory: medium impact
};

/// Plays the haptic of `event` through the world's haptics service (felt only while the
/// profile's vibration switch is on); nothing without the service.
void PlayHaptic(platform::World& world, HapticEvent event);
