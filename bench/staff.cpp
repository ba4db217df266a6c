// One frame of the staff screen's water: a ripple step over the 200 x 160 field and the
// displaced picture drawn onto the display canvas (both run every frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/staff_screen.h"
#include "graphics/canvas.h"
#include "platform/random.h"

namespace {

using velmora::Ripple;

void BM_RippleFrame(benchmark::State& state) {
    Ripple ripple(200, 160);
    velmora::SeedRandom(1);
    for (int i = 0; i < 80; ++i) {
        ripple.Drop(3 + velmora::Random() % 194, 3 + velmora::Random() % 154, 3, 125);
        ripple.Step();
    }
    std::vector<uint16_t> picture(200 * 160);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 7);
    velmora::graphics::Canvas555 canvas;
    canvas.Create(640, 480);
    for (auto _ : state) {
        ripple.Step();
        ripple.Picture(canvas, 417, 198, picture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RippleFrame);

}  // namespace

BENCHMARK_MAIN();
