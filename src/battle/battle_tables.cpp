/*
 * Keeps a single BattleTables for the whole program, built on the first call to TheBattleTables.
 */
#include "battle/battle_tables.h"

#include "battle/lineup.h"
#include "data/gda.h"

namespace velmora::battle {

BattleTables::BattleTables() = default;
BattleTables::~BattleTables() = default;

BattleTables& TheBattleTables() {
    static BattleTables tables;
    return tables;
}

}  // namespace velmora::battle
