// Battle benchmarks: one frame of a battle of five generals a side with their soldiers fighting,
// and a path search around a wall on a war map.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "battle/battle.h"
#include "battle/battle_session.h"
#include "battle/lineup.h"
#include "battle/unit.h"
#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "graphics/interface_map.h"
#include "gui/map_view.h"
#include "platform/random.h"
#include "war/battle_view.h"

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

// One frame of a battle on screen with a full object list: the update of every object, then the
// war map, the units as sorted sprites with the scenery, the names, life bars and arrows drawn
// into a 640 x 480 canvas. Ten generals of 200 soldiers each (about 2,000 objects) on map5.map,
// the two lines a short march apart; fifty frames per round, the setting up not timed.
struct ScreenBattle {
    MapView map;
    std::unique_ptr<graphics::ImageLibrary> act;
    std::unique_ptr<Battle> battle;
    std::unique_ptr<BattleView> view;

    bool Load() {
        std::vector<uint8_t> bytes, pictures;
        if (!ReadWholeFile(VELMORA_BENCH_DATA "/Graphics/map5.map", &bytes) ||
            !ReadWholeFile(VELMORA_BENCH_DATA "/Graphics/sgact.glb", &pictures)) {
            return false;
        }
        ByteReader in(bytes.data(), bytes.size());
        bool complete = false;
        if (!map.LoadFrom(in, &complete) || !complete) return false;
        graphics::ShowImageMessages(false);
        act = std::make_unique<graphics::ImageLibrary>(kActionLibrary, std::move(pictures));
        map.SetWindow(0, 0, 640, 363);
        map.drawMesh = false;
        LineupTable::Get().LoadIfNeeded();
        Lineup& deploy = LineupTable::Get().At(0);
        deploy = Lineup();
        for (int k = 0; k < 5; ++k) {
            for (int i = 0; i < 60; ++i) deploy.AddSlot(k, i % 10 - 5, -(i / 10) - 1 - k * 6);
        }
        deploy.SortSlots();
        return act->Ok();
    }
    void SetUp() {
        if (battle) battle->Reset();
        view.reset();
        SeedRandom(5);
        battle = std::make_unique<Battle>();
        view = std::make_unique<BattleView>(*battle);
        battle->BindMap(&map);
        UseUnitPictures(*battle, *act);
        view->SetPictures(act.get(), nullptr);
        for (int side = 1; side <= 2; ++side) {
            for (int g = 0; g < 5; ++g) {
                auto made = std::make_unique<GeneralUnit>();
                made->SetSide(side);
                made->computerControlled = true;
                made->drawMode = side == 1 ? 8 : 5;
                GeneralUnit* general = battle->Add(std::move(made));
                general->PlaceAt(side == 1 ? 900 : 1250, 150 + g * 180);
                general->life = general->maxLife = 1000;
                general->morale = 90;
                general->training = 80;
                Deploy(general, side == 1 ? 0 : 180, std::array<int, 5>{60, 60, 50, 15, 15});
                for (SoldierUnit* s : general->soldiers) s->computerControlled = true;
            }
        }
        map.JumpTo(750, 300);
        view->SetScroll(750, 300);
        view->SetVisibleSize(640, 363);
    }
};

void BM_BattleScreenFrame(benchmark::State& state) {
    ScreenBattle field;
    if (!field.Load()) {
        state.SkipWithError("build the data tree first (cmake --build build --target data)");
        return;
    }
    graphics::Canvas555 canvas;
    canvas.Create(640, 480);
    constexpr int kFrames = 50;
    int objects = 0, sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.SetUp();
        objects = field.battle->Count();
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            field.battle->Update();
            field.battle->ResetSoundCounts();
            field.view->Update();
            field.map.DrawBackground(canvas);
            field.view->DrawUnits(canvas, field.map);
            field.map.DrawForeground(canvas);
            field.view->DrawOverlays(canvas);
            benchmark::DoNotOptimize(canvas.Pixels());
        }
        sprites = field.map.SpriteCount();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["objects"] = objects;
    state.counters["sprites"] = sprites;
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kFrames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    field.battle->Reset();
}
BENCHMARK(BM_BattleScreenFrame)->Unit(benchmark::kMillisecond);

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
