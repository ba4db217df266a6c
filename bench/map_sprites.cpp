// The World's map sprites on one frame of the strategic map: scenario 0 with a corps beside every
// town that has a general to lead one, the view over the heart of the realm; the sprites are
// updated, their pictures go through the map view and their names are written in the small font.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/map_view.h"
#include "panels/map_sprites.h"
#include "panels/world_views.h"
#include "simulation/simulation.h"
#include "simulation/strategic_map.h"
#include "text/font_library.h"

namespace {

using namespace velmora;

bool Read(const char* relative, std::vector<uint8_t>* bytes) {
    return ReadWholeFile(std::string(VELMORA_BENCH_DATA) + "/" + relative, bytes);
}

void BM_MapSpritesFrame(benchmark::State& state) {
    std::vector<uint8_t> world, craf, map, font;
    if (!Read("User/gamedata.dat", &world) || !Read("Graphics/sgcraf.glb", &craf) ||
        !Read("Graphics/craf.map", &map) || !Read("Font/S12.mix", &font)) {
        state.SkipWithError("build the data tree first (cmake --build build --target data)");
        return;
    }
    graphics::Canvas555 canvas;
    canvas.Create(640, 480);
    text::InstallCanvasFontHooks();
    text::LoadFontFromMemory(0, font.data(), font.size());
    graphics::ImageLibrary library(World::kCrafLibrary, craf);
    MapView view;
    ByteReader in(map.data(), map.size());
    std::string error;
    World w;
    if (!view.LoadFrom(in) || !w.LoadScenarioBytes(0, world, &error)) {
        state.SkipWithError("scenario 0 or craf.map does not load");
        return;
    }
    StrategicMap strategic;
    if (StrategicMapFromInterfaceMap(view, &strategic)) w.AttachMap(strategic);
    BuildFlagColourTables();
    CountingWorldUi ui;
    Simulation sim(w, ui);
    for (int i = 0; i < kMaxGenerals; ++i) {
        const General* g = w.GetGeneral(i);
        const Town* t = g ? w.FindTown(g->townId) : nullptr;
        if (t && g->status == kStatusServing && g->id != g->kingId)
            sim.CreateCorps(t->x + 12, t->y + 8, 0, 0, g->id);
    }
    WorldViews views(w);
    views.CreateMapSprites();
    views.AttachMapSprites(&view);
    view.SetWindow(0, 0, 640, 330);
    view.drawMesh = false;
    view.JumpTo(900, 350);
    for (auto _ : state) {
        views.UpdateMapSprites();
        view.DrawBackground(canvas);
        views.DrawMapSprites();
        view.DrawForeground(canvas);
        views.DrawMapSpriteLabels(canvas, 0);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
    state.counters["sprites"] = views.MapSprites().Count();
    state.counters["drawn"] = view.SpriteCount();
    views.DetachMapSprites();
}
BENCHMARK(BM_MapSpritesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
