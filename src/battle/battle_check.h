// The rules every battle keeps from frame to frame, checked by the battle runner and the tests:
// each unit holds at most one cell of the occupancy grid and stands in it, every cell held
// belongs to a unit on the field, ids lead back to their objects, generals and soldiers know
// each other, life and morale stay in range and the selection count matches a recount.
#pragma once

#include <string>

namespace velmora::battle {

class Battle;

// Empty when the battle keeps every rule, else the first rule broken, in words.
std::string CheckBattle(const Battle& battle);

}  // namespace velmora::battle
