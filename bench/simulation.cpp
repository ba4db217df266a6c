// Simulated game days per second: the largest scenario played by computer rulers alone.
#include <benchmark/benchmark.h>

#include "data/paths.h"
#include "platform/random.h"
#include "simulation/campaign.h"
#include "simulation/simulation.h"
#include "world/tuning.h"

namespace velmora {
namespace {

// The scenario with the most generals.
int LargestScenario() {
    int best = 0, most = -1;
    for (int s = 0; s < kScenarioCount; ++s) {
        std::string error;
        World w;
        if (!PrepareCampaignWorld(w, s, "", &error)) return 0;
        if (w.GeneralsCount() > most) {
            most = w.GeneralsCount();
            best = s;
        }
    }
    return best;
}

// A game year of the largest scenario; the argument 1 plays it with the planning rulers.
void BM_CampaignYear(benchmark::State& state) {
    SetupPaths("Velmora", VELMORA_BENCH_DATA);
    const int scenario = LargestScenario();
    std::string error;
    World world;
    if (!PrepareCampaignWorld(world, scenario, "", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SeedRandom(1);
    CountingWorldUi ui;
    SimulationOptions options;
    options.autoSave = [](World&) {};
    options.ambitious = state.range(0) != 0;
    Simulation sim(world, ui, options);
    int64_t days = 0;
    for (auto _ : state) {
        for (int day = 0; day < 365; ++day) {
            for (int t = 0; t < kTicksPerDay; ++t) {
                sim.Tick();
                sim.ResolveMessages();
            }
            world.ClearReports();
        }
        days += 365;
    }
    state.counters["game_days_per_s"] =
        benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    state.SetLabel("scenario " + std::to_string(scenario) +
                   (options.ambitious ? ", planning rulers" : ", classic rulers"));
}
BENCHMARK(BM_CampaignYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
