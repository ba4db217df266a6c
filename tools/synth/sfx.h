// The game's sound effects, each made by a function of its own from a seed derived from its name.
#pragma once

#include <string>
#include <vector>

#include "dsp.h"

namespace velmora::synth {

// File names of every sound, in the order they are made.
std::vector<std::string> SoundNames();
// Makes the named sound; false for an unknown name.
bool MakeSound(const std::string& name, Buffer* out);

}  // namespace velmora::synth
