// The three kinds of pickup a box can hold.
#pragma once

/// Pickup kinds, by the index of their model in a box's `ItemPacks` and their row in a pickup table.
enum class ItemState : int { SpeedUp = 0, MultiShot = 1, HpUp = 2 };

/// How many kinds the game's own pickup table has, one row for each `ItemState`.
inline constexpr int kItemStateCount = 3;
