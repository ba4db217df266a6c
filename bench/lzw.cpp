// LZW unpacking speed of packed fields, in bytes of unpacked output per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/lzw.h"
#include "platform/random.h"

namespace {

using velmora::LzwPack;
using velmora::LzwUnpack;

// A 640 x 480 picture of 16-bit pixels with smooth shading and some noise, like interface art.
std::vector<uint8_t> Picture() {
    velmora::SeedRandom(3);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Blue is 7 when Random() % 4 is 0 and 6 otherwise, so the shading repeats with a
            // little noise to break up its runs.
            int r = (x / 21) & 31, g = (y / 16) & 31, b = (velmora::Random() % 4 == 0) ? 7 : 6;
            uint16_t p = static_cast<uint16_t>(r << 10 | g << 5 | b);
            // Each pixel is stored low byte first: 640 x 480 x 2 = 614,400 bytes, the same size as
            // Noise.
            bytes.push_back(static_cast<uint8_t>(p));
            bytes.push_back(static_cast<uint8_t>(p >> 8));
        }
    }
    return bytes;
}

std::vector<uint8_t> Noise() {
    velmora::SeedRandom(5);
    std::vector<uint8_t> bytes(614400);
    for (auto& b : bytes) b = static_cast<uint8_t>(velmora::Random());
    return bytes;
}

void Unpack(benchmark::State& state, const std::vector<uint8_t>& input) {
    // Packing happens once, outside the timed loop; out is sized to the original input so
    // unpacking has room for all of it.
    std::vector<uint8_t> packed = LzwPack(input);
    std::vector<uint8_t> out(input.size());
    for (auto _ : state) {
        size_t produced = 0;
        benchmark::DoNotOptimize(LzwUnpack(packed, out, &produced));
        benchmark::ClobberMemory();
    }
    // Counts unpacked bytes, the output side, so both inputs' rates are on one scale whatever
    // their packed sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(input.size()));
    // Packed size over input size: below 1 means the packing shrank the data; random bytes give
    // LZW few repeats to match.
    state.counters["ratio"] = static_cast<double>(packed.size()) / input.size();
}

void BM_LzwUnpackPicture(benchmark::State& state) {
    Unpack(state, Picture());
}
void BM_LzwUnpackNoise(benchmark::State& state) {
    Unpack(state, Noise());
}
void BM_LzwPackPicture(benchmark::State& state) {
    std::vector<uint8_t> input = Picture();
    for (auto _ : state) benchmark::DoNotOptimize(LzwPack(input));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(input.size()));
}

BENCHMARK(BM_LzwUnpackPicture);
BENCHMARK(BM_LzwUnpackNoise);
BENCHMARK(BM_LzwPackPicture);

}  // namespace

BENCHMARK_MAIN();
