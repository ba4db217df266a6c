// The game's one random generator: state = state * 214013 + 2531011 (32-bit, wrapping), each draw
// returning bits 16..30 of the new state, 0 to 32767. Seeded once from the clock or --seed.
#pragma once

#include <cstdint>

namespace velmora {

void SeedRandom(uint32_t seed);
int Random();
uint32_t RandomState();

// A second generator of the same kind for decoration only (eagles, snow, falling notices), seeded
// together with the game's: how many frames the decoration has drawn never changes the draws of the
// game's rules, so a seed gives the same campaign at any frame rate and in any weather.
int EffectRandom();

}  // namespace velmora
