// The rules of the campaign the player is in: one Simulation for the process, bound to
// TheWorld(). The screens hand it the WorldUi through which it asks the player; until they do, a
// counting one answers (first choice, automatic battles).
#pragma once

#include "simulation/simulation.h"
#include "simulation/world_ui.h"

namespace velmora {

// Created on first use.
Simulation& TheSimulation();
// A fresh rule state for a World that was just loaded (a new campaign or a saved game): the
// climate and the weather follow the loaded World.
void RestartSimulation();
// The player's side of the rules; null puts the counting answers back.
void SetSimulationUi(WorldUi* ui);

}  // namespace velmora
