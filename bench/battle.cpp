// Battle benchmarks: one frame of a battle of five generals a side with their soldiers fighting,
// and a path search around a wall on a war map.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "battle/battle.h"
#include "battle/lineup.h"
#include "battle/unit.h"
#include "gui/interface_map.h"
#include "platform/random.h"

namespace velmora::battle {
namespace {

// A war map of 2400 x 1600 pixels in cells of 24 x 16 with a few walls with gaps.
std::unique_ptr<InterfaceMap> WarMap() {
    auto map = std::make_unique<InterfaceMap>();
    map->meshCellWidth = 24;
    map->meshCellHeight = 16;
    map->meshColumns = 100;
    map->meshRows = 101;
    map->width = 2400;
    map->height = 1616;
    map->mesh.assign(100 * 101, 1);
    for (int x : {30, 70}) {
        for (int y = 0; y < 100; ++y) {
            if (y % 25 > 2) map->mesh[static_cast<size_t>(y) * 100 + x] = 0;
        }
    }
    return map;
}

// Five generals a side, 120 soldiers each in a deployment of our own, facing each other.
std::unique_ptr<Battle> SetUpBattle(InterfaceMap* map) {
    SeedRandom(3);
    auto battle = std::make_unique<Battle>();
    Battle& list = *battle;
    list.BindMap(map);
    LineupTable::Get().LoadIfNeeded();  // no files here: every lineup starts empty
    Lineup& deploy = LineupTable::Get().At(0);
    deploy = Lineup();
    for (int k = 0; k < 5; ++k) {
        for (int i = 0; i < 40; ++i) deploy.AddSlot(k, i % 10 - 5, -(i / 10) - 1 - k * 4);
    }
    deploy.SortSlots();
    for (int side = 1; side <= 2; ++side) {
        for (int g = 0; g < 5; ++g) {
            auto made = std::make_unique<GeneralUnit>();
            made->SetSide(side);
            made->life = 1000;
            GeneralUnit* general = list.Add(std::move(made));
            general->PlaceAt(side == 1 ? 1050 : 1350, 200 + g * 280);
            Deploy(general, side == 1 ? 0 : 180, std::array<int, 5>{40, 40, 30, 5, 5});
            for (SoldierUnit* s : general->soldiers) s->life = 100;
        }
    }
    return battle;
}

// Fifty frames of the battle once the two lines have met (the setting up is not timed).
void BM_BattleFrame(benchmark::State& state) {
    auto map = WarMap();
    constexpr int kFrames = 50;
    int objects = 0;
    std::unique_ptr<Battle> battle;
    for (auto _ : state) {
        state.PauseTiming();
        battle = SetUpBattle(map.get());
        Battle& fresh = *battle;
        for (int i = 0; i < 150; ++i) fresh.Update();
        objects = fresh.Count();
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            fresh.Update();
            fresh.ResetSoundCounts();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["objects"] = objects;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

void BM_PathAroundAWall(benchmark::State& state) {
    auto map = WarMap();
    OccupancyGrid grid;
    grid.Make(map.get());
    BattlePathFinder finder;
    finder.Bind(map.get());
    finder.RebuildBlocks(map.get(), grid);
    PathRing path;
    for (auto _ : state) {
        PathResult r = finder.FullPath(20 * 24 + 12, 10 * 16 + 8, 45 * 24 + 12, 13 * 16 + 8, &path);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PathAroundAWall)->Unit(benchmark::kMicrosecond);

void BM_RebuildBlocks(benchmark::State& state) {
    auto map = WarMap();
    OccupancyGrid grid;
    grid.Make(map.get());
    BattlePathFinder finder;
    finder.Bind(map.get());
    for (auto _ : state) finder.RebuildBlocks(map.get(), grid);
}
BENCHMARK(BM_RebuildBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::battle

BENCHMARK_MAIN();
