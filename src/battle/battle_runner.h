// The battle runner: a real-time battle without a display, for developers and balance work. It
// takes the strongest generals of the two strongest rulers of a scenario, lets the computer's
// rules command both sides on a war map, checks the battle's rules every frame and prints one
// line per second of battle time and the result. The same seed prints the same lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace velmora {
class World;
}

namespace velmora::battle {

struct BattleRunOptions {
    int scenario = 0;
    uint32_t seed = 1;
    std::string map;        // empty: one of the four open-field maps at random
    std::string dataDir;    // one more folder for the data lookup
    int maxSeconds = 1800;  // a battle still going after this much battle time is undecided
};

struct BattleRequest;

// The two rulers whose five strongest generals fit to fight are strongest, and those generals:
// side 1 (the player's in a battle on screen) and side 2, with their powers. False when the
// World has no two rulers with generals.
bool ChooseStrongestSides(const World& world, BattleRequest* request, int* kingA, int* kingB);

// Returns the process exit code: 0 when the battle ended, 1 on missing data or a broken rule,
// 3 when it was still undecided at the time limit.
int RunBattle(const BattleRunOptions& options, std::FILE* out);

}  // namespace velmora::battle
