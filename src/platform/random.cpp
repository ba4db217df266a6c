#include "platform/random.h"

namespace velmora {

namespace {
// The game's two random streams, seeded together: the rules draw from one, the decoration
// (eagles, snow) from the other, so that what is drawn on screen never changes what happens.
struct {
    uint32_t rules = 1;
    uint32_t effects = 1;
} g_random;

int Next(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}
}  // namespace

void SeedRandom(uint32_t seed) {
    g_random.rules = seed;
    g_random.effects = seed;
}

int Random() {
    return Next(g_random.rules);
}

int EffectRandom() {
    return Next(g_random.effects);
}

uint32_t RandomState() {
    return g_random.rules;
}

}  // namespace velmora
