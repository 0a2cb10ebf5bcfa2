// The game's interface icons, drawn from shapes: the pickup icons of the overhead display (a
// yellow bolt for SpeedUp, three orange shots for MultiShot, in the pickup boxes' own colours),
// the look of an empty pickup slot and the round chip behind a bot's level; and the victory
// panel's skull and coin.
#pragma once

#include <string>
#include <vector>

#include "arena/pickup_table.h"
#include "platform/core/image.h"

namespace tools {

/// Icons are square, this many pixels a side.
inline constexpr int kIconSize = 64;

/// A named icon; its resource name is "icons/" + name.
struct Icon {
  std::string name;
  platform::Image image;
};

/// A lightning bolt in the SpeedUp row's colour on a dark rounded tile.
Icon make_speed_up_icon();
/// Three shots in the MultiShot row's colour, fanning upwards with short trails, on a dark tile.
Icon make_multi_shot_icon();
/// The slot icon of every row of `pickups` that names one, in row order: the kind's own drawing in
/// the row's colour, or a plain disc in it for a kind with no drawing of its own.
std::vector<Icon> make_pickup_icons(const PickupTable& pickups);
/// An empty slot: a faint white rounded tile with a white rim, tinted by the scene.
Icon make_empty_slot_icon();
/// A white disc with soft edges, tinted by the scene (the chip behind a bot's level).
Icon make_chip_icon();
/// A bone-white skull with dark eyes, nose and teeth (the kill count on the victory panel).
Icon make_skull_icon();
/// A gold coin with a darker rim and a star struck into its face (the coin reward).
Icon make_coin_icon();
/// The game's own icon for a phone's home screen, `size` pixels a side: a corner of the floor in its
/// checker's colours, one tile falling, under a splat of the player's blue, on the page's night
/// blue; `maskable` fills the whole square, for phones that cut their own shape out of it.
platform::Image make_app_icon(int size, bool maskable);
/// Every icon the game uses, in a fixed order.
std::vector<Icon> make_all_icons();

}  // namespace tools
