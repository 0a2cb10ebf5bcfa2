// The ranking board's layout on the battle interface: the headline, eight rows of placing, flag and
// name with the player's highlight bar, and the footer.
#pragma once

namespace platform {
class GameObject;
class World;
}  // namespace platform

class RankingCheck;

namespace scenes {

struct RankingBoardValues;

/// Lays out the board panel "Rank" under `parent`, hidden with it until the end of the battle:
/// child 0 the card with the headline, child 1 the rows "Row0".."Row7" (top row first), child 2
/// the footer. Each row's child 0 is its highlight bar, shown on the player's row. Called by the
/// interface builder.
platform::GameObject& BuildRankingBoard(platform::World& world, platform::GameObject& parent,
                                        const RankingBoardValues& values);

/// Hands `board` the labels and flags of the panel `rank` that BuildRankingBoard laid out; called
/// once, while the scene is built, when both exist. Logs an error for a panel of another shape.
void WireRankingBoard(platform::GameObject& rank, RankingCheck& board);

}  // namespace scenes
