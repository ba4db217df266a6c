// The entry to a war between two corps: the strategic map hands over the two sides and learns the
// outcome through the result it passes. The side bonuses (the defended town's defence for the
// side that holds the town, 0 for the other) stay set for the battle to read.
#pragma once

#include <string>

namespace velmora {
class Screen;
}

namespace velmora::battle {

// The values written through the result pointer.
inline constexpr int kWarLost = 0;  // lost or fled
inline constexpr int kWarWon = 1;

// Starts the war of the player's corps against the enemy corps on the given war map (empty: a
// map of the open field). The result (may be null) is written before the war hands control back
// to the parent; the caller applies it to the World.
void EnterWar(Screen* parent, int playerCorps, int enemyCorps, const std::string& warMap,
              int* warResult, bool playerAttacks, int playerBonus, int enemyBonus);

// The side bonuses of the war in progress: side 0 the player's, side 1 the enemy's.
int SideBonus(int side);
// Whether the player's side attacks in the war in progress.
bool PlayerAttacks();

}  // namespace velmora::battle
