// The game's music: ten tracks composed by rule in the five-note scale, each with its own mood,
// tempo, mode and instruments. Composition is seeded, so every build makes the same music.
#pragma once

#include "dsp.h"

namespace velmora::synth {

inline constexpr int kTrackCount = 10;

const char* TrackTitle(int index);
// Composes and renders track `index` (the number of its file, 0 to 9); false for other numbers.
bool ComposeTrack(int index, Buffer* out);

}  // namespace velmora::synth
