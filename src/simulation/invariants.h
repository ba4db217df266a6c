// The invariants of the World that every rule keeps, checked in one pass over each table so a
// daily check of a fifty-year campaign stays affordable under the sanitizers.
#pragma once

#include <string>

#include "world/world.h"

namespace velmora {

// Returns the first fault found ("general not in exactly one place 17", "town reserve total stale
// 2", ...), empty when all hold. The totals kept beside what they count (a general's soldiers, a
// town's reserve and its generals' soldiers, a corps' soldiers) must equal their recount.
// kingChoosingHeir names the King whose heir the player is choosing
// (Simulation::SuccessionBeingDecided): his ruler stands captured or dead until the choice.
std::string CheckWorldInvariants(const World& w, int kingChoosingHeir = 0);

// A King's money and soldier totals against their recount over his towns and corps; the first
// stale one ("King money total stale 3"), empty when all agree. They hold after every order of
// the player and every finished rule: the rules recount them each day and after each change of
// hands, and the orders and the booty move them together with what they count. They are not part
// of CheckWorldInvariants because a rule that asks the player midway (a battle's boxes) and a
// campaign just read from its file show them before their recount.
std::string CheckKingTotals(const World& w);

}  // namespace velmora
