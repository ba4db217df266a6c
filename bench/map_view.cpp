// One frame of the strategic map: a 640 x 330 view of craf.map with all towns and 100 corps
// sprites, drawn by the map view into a 640 x 480 canvas.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "gui/map_view.h"

namespace {

bool LoadCraf(velmora::MapView* view) {
    std::vector<uint8_t> bytes;
    if (!velmora::ReadWholeFile(VELMORA_BENCH_DATA "/Graphics/craf.map", &bytes)) return false;
    velmora::ByteReader in(bytes.data(), bytes.size());
    bool complete = false;
    return view->LoadFrom(in, &complete) && complete;
}

void BM_StrategicMapFrame(benchmark::State& state) {
    velmora::MapView view;
    if (!LoadCraf(&view)) {
        state.SkipWithError("build the data tree first (cmake --build build --target data)");
        return;
    }
    velmora::graphics::Canvas555 canvas;
    canvas.Create(640, 480);
    view.SetWindow(0, 0, 640, 330);
    view.drawMesh = false;
    view.JumpTo(900, 350);  // the heart of the realm, many towns in view
    std::vector<uint16_t> corps(20 * 20, 0x1234);
    for (int i = 0; i < 20 * 20; i += 7) corps[static_cast<size_t>(i)] = 0x7C1F;
    for (auto _ : state) {
        view.DrawBackground(canvas);
        for (int i = 0; i < 100; ++i) {
            view.AddSpritePixels(1, 0, 0, 900 + (i * 37) % 640, 350 + (i * 53) % 330, 10, 20, 20,
                                 20, 40, corps.data(), 0x7C1F);
        }
        view.DrawForeground(canvas);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
}
BENCHMARK(BM_StrategicMapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
