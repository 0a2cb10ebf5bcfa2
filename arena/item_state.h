// The three kinds of pickup a box can hold.
#pragma once

/// Pickup kinds, by the index of their model in a box's `ItemPacks`.
enum class ItemState : int { SpeedUp = 0, MultiShot = 1, HpUp = 2 };
