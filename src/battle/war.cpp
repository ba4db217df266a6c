#include "battle/war.h"

#include <algorithm>
#include <cstdint>

#include "simulation/game_simulation.h"
#include "world/world.h"

namespace velmora::battle {

namespace {

struct WarState {
    int bonus[2] = {0, 0};
    bool playerAttacks = false;
};

WarState& State() {
    static WarState state;
    return state;
}

int64_t WithBonus(int strength, int bonus) {
    return int64_t{strength} * (int64_t{bonus} + 100) / 100;
}

}  // namespace

int SideBonus(int side) {
    return side == 0 || side == 1 ? State().bonus[side] : 0;
}

bool PlayerAttacks() {
    return State().playerAttacks;
}

// Until the war council and the battle screens are played, the war is decided at once by
// strength: each side's corps strength raised by its side bonus as a defence factor, a draw going
// to the defender; the losing generals lose their soldiers and the winner pays what an automatic
// battle costs. Capture, booty and the town change hands when the caller applies the result.
void EnterWar(Screen*, int playerCorps, int enemyCorps, const std::string&, int* warResult,
              bool playerAttacks, int playerBonus, int enemyBonus) {
    WarState& state = State();
    state.bonus[0] = playerBonus;
    state.bonus[1] = enemyBonus;
    state.playerAttacks = playerAttacks;
    Simulation& sim = TheSimulation();
    World& w = sim.world();
    Corps* own = w.FindCorps(playerCorps);
    Corps* other = w.FindCorps(enemyCorps);
    bool won = false;
    if (own && other && own != other) {
        const int64_t a = WithBonus(w.CorpsStrength(*own), playerBonus);
        const int64_t b = WithBonus(w.CorpsStrength(*other), enemyBonus);
        won = playerAttacks ? a > b : a >= b;
        if (won) {
            sim.BattleLosses(*own, *other, a, b);
        } else {
            sim.BattleLosses(*other, *own, b, a);
        }
    }
    if (warResult) *warResult = won ? kWarWon : kWarLost;
}

}  // namespace velmora::battle
