// Whole campaigns on the real scenarios, every ruler under computer control: the invariants of
// the World hold every day, and the same seed gives the same saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

#include "data/paths.h"
#include "platform/random.h"
#include "simulation/campaign.h"
#include "simulation/invariants.h"
#include "simulation/simulation.h"
#include "world/tuning.h"
#include "world/world_file.h"

namespace velmora {
namespace {

const std::string kData = VELMORA_BINARY_DIR "/data";

bool HaveData() {
    return std::filesystem::exists(kData + "/User/gamedata.dat") &&
           std::filesystem::exists(kData + "/Graphics/craf.map");
}

bool Prepare(int scenario) {
    ResetPaths();
    SetupPaths("Velmora", kData);
    std::string error;
    bool ok = PrepareCampaignWorld(scenario, "", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

TEST(CampaignMap, EveryTownIsFoundAtItsOwnPlaceOnTheRealMap) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    ASSERT_TRUE(Prepare(0));
    const World& w = TheWorld();
    ASSERT_GT(w.TownsCount(), 0);
    // Corps find the town they stand in by its picture's opaque pixels, so every town's own
    // place must lie on its picture, and on no other town's picture drawn above it.
    for (int i = 0; i < w.TownsCount(); ++i) {
        const Town* t = w.GetTown(i);
        EXPECT_EQ(w.TownAt(t->x, t->y), t->id) << t->id;
    }
}

// (scenario, seed)
class Campaigns : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Campaigns, InvariantsHoldEveryDay) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    // Fifty game years per scenario and seed, every day checked.
    const auto [scenario, seedValue] = GetParam();
    {
        const auto seed = static_cast<uint32_t>(seedValue);
        ASSERT_TRUE(Prepare(scenario));
        SeedRandom(seed);
        World& w = TheWorld();
        CountingWorldUi ui;
        SimulationOptions options;
        options.autoSave = [](World&) {};
        Simulation sim(w, ui, options);
        ASSERT_EQ(CheckWorldInvariants(w), "");
        int kings = w.KingsCount();
        int64_t date = 0;
        const int days = 50 * 365;
        for (int day = 0; day < days && !sim.victoryPosted(); ++day) {
            for (int t = 0; t < kTicksPerDay; ++t) {
                sim.Tick();
                sim.ResolveMessages();
            }
            w.ClearReports();
            int64_t now = int64_t{w.Year()} * 10000 + w.Month() * 100 + w.Day();
            ASSERT_GT(now, date);
            date = now;
            ASSERT_LE(w.KingsCount(), kings);
            kings = w.KingsCount();
            ASSERT_EQ(w.QueuedMessages(), 0);
            std::string f = CheckWorldInvariants(w);
            ASSERT_EQ(f, "") << "on " << w.Year() << "-" << w.Month() << "-" << w.Day();
        }
        EXPECT_EQ(sim.counters().decisionsPosted, sim.counters().decisionsAnswered);
    }
}

INSTANTIATE_TEST_SUITE_P(AllScenarios, Campaigns,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(1, 2, 3)));

// A day of a campaign under computer rulers only, its decisions answered and reports dropped.
void PlayDay(Simulation& sim) {
    for (int t = 0; t < kTicksPerDay; ++t) {
        sim.Tick();
        sim.ResolveMessages();
    }
    sim.world().ClearReports();
}

TEST(CampaignTotals, TheKingsTotalsEqualTheirRecountAfterEveryDay) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    // Battles, booty and towns changing hands all come in ten years of the busiest scenario.
    ASSERT_TRUE(Prepare(0));
    SeedRandom(4);
    CountingWorldUi ui;
    SimulationOptions noSaves;
    noSaves.autoSave = [](World&) {};
    Simulation sim(TheWorld(), ui, noSaves);
    ASSERT_EQ(CheckKingTotals(sim.world()), "");
    for (int day = 0; day < 10 * 365 && !sim.victoryPosted(); ++day) {
        PlayDay(sim);
        ASSERT_EQ(CheckKingTotals(sim.world()), "") << "after day " << day;
    }
    EXPECT_GT(sim.counters().battles, 0);
}

TEST(CampaignSaves, TheSameSeedGivesTheSameAutomaticSaves) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    std::vector<std::vector<std::vector<uint8_t>>> runs;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Prepare(2));
        ResetEscapeLuck();
        SeedRandom(5);
        std::vector<std::vector<uint8_t>> saves;
        CountingWorldUi ui;
        SimulationOptions options;
        options.autoSave = [&saves](World& w) { saves.push_back(w.SaveBytes()); };
        Simulation sim(TheWorld(), ui, options);
        for (int i = 0; i < 3 * 365 * kTicksPerDay; ++i) sim.Tick();
        runs.push_back(std::move(saves));
    }
    ASSERT_EQ(runs[0].size(), 36u);
    EXPECT_TRUE(runs[0] == runs[1]);
}

// The ranges a save is held to on loading are ranges the rules keep: thirty years of every
// scenario (values grow with experience, treasures and conscription) give saves that all load.
TEST(CampaignSaves, TheAutomaticSavesOfThirtyYearsAllLoad) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    for (int scenario = 0; scenario < kScenarioCount; ++scenario) {
        SCOPED_TRACE(scenario);
        ASSERT_TRUE(Prepare(scenario));
        SeedRandom(static_cast<uint32_t>(20 + scenario));
        int saves = 0;
        std::string error;
        CountingWorldUi ui;
        SimulationOptions options;
        options.autoSave = [&](World& w) {
            // The Kings play without a player; the save is taken as if the first King's.
            const int player = w.PlayerKingId();
            if (const King* k = w.GetKing(0)) w.SetPlayerKing(k->id);
            const std::vector<uint8_t> bytes = w.SaveBytes();
            w.SetPlayerKing(player);
            ByteReader in(bytes.data(), bytes.size());
            SaveSummary summary;
            ++saves;
            EXPECT_TRUE(!w.GetKing(0) || ReadSaveSummary(in, &summary, &error))
                << w.Year() << "-" << w.Month() << ": " << error;
        };
        Simulation sim(TheWorld(), ui, options);
        for (int day = 0; day < 30 * 365 && !sim.victoryPosted(); ++day) PlayDay(sim);
        EXPECT_GT(saves, 12);
    }
}

}  // namespace
}  // namespace velmora
