// The invariants of the World that every rule keeps, checked in one pass over each table so a
// daily check of a fifty-year campaign stays affordable under the sanitizers.
#pragma once

#include <string>

#include "world/world.h"

namespace velmora {

// Returns the first fault found ("general not in exactly one place 17", ...), empty when all hold.
std::string CheckWorldInvariants(const World& w);

}  // namespace velmora
