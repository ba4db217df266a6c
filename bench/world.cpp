// World benchmarks: a path search across a map the size of the strategic map, and saving and
// loading a full game.
#include <benchmark/benchmark.h>

#include "platform/random.h"
#include "world/howgo.h"
#include "world/world.h"
#include "world/world_file.h"

namespace velmora {

// Declared here rather than included; the first state supplies the soldier kinds and the vector
// supplies one scenario state each, as FullWorldFile passes them.
void WriteWorldFileBytes(const WorldState&, const std::vector<const WorldState*>&,
                         std::vector<uint8_t>*);

namespace {

// 2160 x 1250 pixels in cells of 16 x 16, with ridges and gaps so the flood has work to do.
WorldMesh StrategicMesh() {
    WorldMesh m;
    m.cellWidth = m.cellHeight = 16;
    // 2160 / 16 gives exactly 135 columns.
    m.columns = 2160 / 16;
    // 1250 / 16 is 78 with 2 pixels left over, so one more row (79) covers the partial strip at
    // the bottom.
    m.rows = 1250 / 16 + 1;
    m.passable.assign(static_cast<size_t>(m.columns * m.rows), 1);
    // Ridges stand at columns 10, 22, ... 118, ten in all, and a ridge cell stays open only where
    // (y + x) % 40 is 0 to 4; for column 10 that leaves rows 30 to 34 and 70 to 74 as gaps.
    for (int x = 10; x < m.columns - 10; x += 12)
        for (int y = 0; y < m.rows; ++y)
            if ((y + x) % 40 > 4) m.passable[static_cast<size_t>(y * m.columns + x)] = 0;
    return m;
}

void BM_PathAcrossTheMap(benchmark::State& state) {
    Howgo h(StrategicMesh());
    for (auto _ : state) {
        // The ends lie near the left and right edges of the 2160-pixel width, so the search has to
        // pass every ridge through its gaps.
        auto path = h.FindPath(20, 600, 2140, 640);
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_PathAcrossTheMap)->Unit(benchmark::kMillisecond);

// A full world: 240 generals, 80 towns, 40 kings, 100 corps and a long log.
std::vector<uint8_t> FullWorldFile() {
    WorldState st;
    for (int i = 0; i < 5; ++i) st.soldierKinds.Allocate(i)->id = i + 1;
    // The count is set on its own after the slots are filled.
    st.soldierKinds.count = 5;
    WorldState sc;
    for (int i = 0; i < kMaxGenerals; ++i) {
        General* g = sc.generals.Allocate(i);
        g->id = i + 1;
        g->status = kStatusServing;
        // Generals, towns and kings are spread round-robin, so every king and town has holders.
        g->kingId = 1 + (i % kMaxKings);
        g->townId = 1 + (i % kMaxTowns);
        g->attack = g->defence = g->brains = 60;
    }
    sc.generals.count = kMaxGenerals;
    for (int i = 0; i < kMaxTowns; ++i) {
        Town* t = sc.towns.Allocate(i);
        t->id = i + 1;
        t->scale = 3;
        t->kingId = 1 + (i % kMaxKings);
        t->population = 100000;
    }
    sc.towns.count = kMaxTowns;
    for (int i = 0; i < kMaxKings; ++i) {
        King* k = sc.kings.Allocate(i);
        k->id = i + 1;
        k->flagColour = 1 + i % 18;
    }
    sc.kings.count = kMaxKings;
    DatedEvent* e = sc.datedEvents.Allocate(0);
    e->year = 190;
    e->month = e->day = 1;
    sc.datedEvents.count = 1;
    std::vector<uint8_t> out;
    // The same scenario state is written four times.
    WriteWorldFileBytes(st, {&sc, &sc, &sc, &sc}, &out);
    return out;
}

void BM_SaveAndLoadAFullGame(benchmark::State& state) {
    std::vector<uint8_t> worldFile = FullWorldFile();
    World w;
    std::string error;
    // A failed load reports the error, and the timed loop then runs no iterations.
    if (!w.LoadScenarioBytes(0, worldFile, &error)) state.SkipWithError(error.c_str());
    // Corps and log are filled before timing, so every save carries them.
    for (int i = 0; i < kMaxCorps; ++i) w.NewCorps(i + 1, 1 + i % kMaxKings);
    for (int i = 0; i < 2000; ++i) w.AddLogEntry("an entry of the campaign history");
    World other;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = w.SaveBytes();
        // A saved game is read back together with the scenario bytes it was started from; one
        // World is reused for every load.
        if (!other.LoadGameBytes(bytes, worldFile, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveAndLoadAFullGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
