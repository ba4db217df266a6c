#include "platform/random.h"

namespace velmora {

namespace {
uint32_t g_state = 1;
uint32_t g_effectState = 1;

int Next(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}
}  // namespace

void SeedRandom(uint32_t seed) {
    g_state = seed;
    g_effectState = seed;
}

int Random() {
    return Next(g_state);
}

int EffectRandom() {
    return Next(g_effectState);
}

uint32_t RandomState() {
    return g_state;
}

}  // namespace velmora
