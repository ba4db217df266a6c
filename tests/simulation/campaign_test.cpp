// Whole campaigns on the real scenarios, every ruler under computer control: the invariants of
// the World hold every day, and the same seed gives the same saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "data/paths.h"
#include "platform/gbk.h"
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

// The World of the running test, made afresh by Prepare.
std::unique_ptr<World>& TestWorld() {
    static std::unique_ptr<World> world;
    return world;
}

World& W() {
    return *TestWorld();
}

bool Prepare(int scenario) {
    ResetPaths();
    SetupPaths("Velmora", kData);
    std::string error;
    TestWorld() = std::make_unique<World>();
    bool ok = PrepareCampaignWorld(W(), scenario, "", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

TEST(CampaignMap, EveryTownIsFoundAtItsOwnPlaceOnTheRealMap) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    ASSERT_TRUE(Prepare(0));
    const World& w = W();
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

// The planning rulers' years checked day by day: fifty, or ten in the sanitizer build, where they
// would take many minutes a run (a fault of memory shows in the first years as well).
#ifdef VELMORA_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr int kPlanningYears = kSanitized ? 10 : 50;

// Plays fifty game years of a scenario (the planning rulers' kPlanningYears), every day checked;
// returns the reports of the campaign.
std::vector<std::string> PlayCheckingInvariants(int scenario, uint32_t seed, bool planning) {
    std::vector<std::string> reports;
    if (!Prepare(scenario)) return reports;
    SeedRandom(seed);
    World& w = W();
    CountingWorldUi ui;
    SimulationOptions options;
    options.autoSave = [](World&) {};
    options.ambitious = planning;
    Simulation sim(w, ui, options);
    EXPECT_EQ(CheckWorldInvariants(w), "");
    int kings = w.KingsCount();
    int64_t date = 0;
    const int days = (planning ? kPlanningYears : 50) * 365;
    for (int day = 0; day < days && !sim.victoryPosted(); ++day) {
        for (int t = 0; t < kTicksPerDay; ++t) {
            sim.Tick();
            sim.ResolveMessages();
        }
        reports.insert(reports.end(), w.Reports().begin(), w.Reports().end());
        w.ClearReports();
        int64_t now = int64_t{w.Year()} * 10000 + w.Month() * 100 + w.Day();
        EXPECT_GT(now, date);
        date = now;
        // Only the planning rulers' world sees new houses rise.
        if (!planning) {
            EXPECT_LE(w.KingsCount(), kings);
        }
        kings = w.KingsCount();
        EXPECT_EQ(w.QueuedMessages(), 0);
        std::string f = CheckWorldInvariants(w);
        EXPECT_EQ(f, "") << "on " << w.Year() << "-" << w.Month() << "-" << w.Day();
        if (!f.empty() || ::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(sim.counters().decisionsPosted, sim.counters().decisionsAnswered);
    // The planning rulers' realm is won only by holding every town.
    if (planning && sim.victoryPosted()) {
        EXPECT_TRUE(sim.RealmHeldByOne());
    }
    return reports;
}

TEST_P(Campaigns, InvariantsHoldEveryDay) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    const auto [scenario, seedValue] = GetParam();
    PlayCheckingInvariants(scenario, static_cast<uint32_t>(seedValue), false);
}

TEST_P(Campaigns, InvariantsHoldEveryDayUnderThePlanningRulers) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    const auto [scenario, seedValue] = GetParam();
    const std::vector<std::string> reports =
        PlayCheckingInvariants(scenario, static_cast<uint32_t>(seedValue), true);
    // The map's reports name the wars between computer rulers as they begin.
    const std::string war = Gbk("，兵指");
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [&](const std::string& r) {
        return r.find(war) != std::string::npos;
    }));
}

INSTANTIATE_TEST_SUITE_P(AllScenarios, Campaigns,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(1, 2, 3)));

// The printed summary of a campaign run, as --simulate prints it.
std::string CampaignText(const CampaignOptions& options) {
    std::FILE* out = std::tmpfile();
    if (!out) return "";
    EXPECT_EQ(RunCampaign(options, out), 0);
    std::string text;
    std::rewind(out);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    std::fclose(out);
    return text;
}

// FNV-1a, 64 bits.
uint64_t Digest(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(CampaignRunner, TheClassicRulersPrintWhatTheyPrintedBefore) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    // Digests of `velmora --simulate N --years 30 --seed S` as the classic computer rulers printed
    // it before the planning rulers came: the default rules must not move by a single byte.
    const uint64_t kPrinted[kScenarioCount][3] = {
        {0xf8e351cbb9f968f3ull, 0x2a8ba623a6ba42f9ull, 0x42f68a982b52d175ull},
        {0x37dbaa2cd2b9d5a9ull, 0x07930d68bf79416full, 0x7f6bd3c6e199af4eull},
        {0x548b36360118e951ull, 0xa4f0880c3a0ccfd9ull, 0xd21bec3698359eb3ull},
        {0xbdec24f932c31ae9ull, 0x30e590c41f495ed0ull, 0x37970451c9c7f527ull}};
    // The sanitizer build, many times slower, checks the first seed of each scenario.
    for (int scenario = 0; scenario < kScenarioCount; ++scenario)
        for (int seed = 1; seed <= (kSanitized ? 1 : 3); ++seed) {
            ResetPaths();
            SetupPaths("Velmora", kData);
            CampaignOptions options;
            options.scenario = scenario;
            options.years = 30;
            options.seed = static_cast<uint32_t>(seed);
            const std::string text = CampaignText(options);
            EXPECT_EQ(Digest(text), kPrinted[scenario][seed - 1])
                << "scenario " << scenario << " seed " << seed << ":\n"
                << text.substr(0, 400);
        }
}

// A day of a campaign under computer rulers only, its decisions answered and reports dropped.
void PlayDay(Simulation& sim) {
    for (int t = 0; t < kTicksPerDay; ++t) {
        sim.Tick();
        sim.ResolveMessages();
    }
    sim.world().ClearReports();
}

TEST(PlanningRulers, AStrongNeighbourComesForTheSmallPlayersTownsWithinTheFirstYears) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    ASSERT_TRUE(Prepare(0));
    World& w = W();
    // The player is the smallest ruler (one town) beside the largest realm.
    int largest = 0, most = 0;
    for (int i = 0; i < kMaxKings; ++i)
        if (const King* k = w.GetKing(i); k && k->townCount > most) {
            most = k->townCount;
            largest = k->id;
        }
    int player = 0;
    for (int i = 0; i < w.TownsCount() && !player; ++i) {
        const Town* t = w.GetTown(i);
        const King* k = w.FindKing(t->kingId);
        if (!k || k->townCount != 1) continue;
        for (int j = 0; j < t->neighbourCount; ++j)
            if (const Town* n = w.FindTown(t->neighbours[j]); n && n->kingId == largest)
                player = k->id;
    }
    ASSERT_NE(player, 0) << "scenario 0 has a one-town ruler beside the largest realm";
    w.SetPlayerKing(player);
    SeedRandom(1);
    // Counts the largest realm's attacks on the player's towns; each is fought automatically.
    struct WatchingUi : CountingWorldUi {
        int attacker = 0, townAttacks = 0;
        DecisionAnswer Decide(const WorldMessage& m) override {
            const Corps* c = W().FindCorps(m.first);
            if (m.kind == kMsgCorpsAttacksPlayerTown && c && c->kingId == attacker) ++townAttacks;
            return CountingWorldUi::Decide(m);
        }
    } ui;
    ui.attacker = largest;
    SimulationOptions options;
    options.autoSave = [](World&) {};
    options.ambitious = true;
    Simulation sim(w, ui, options);
    for (int day = 0; day < 3 * 365 && ui.townAttacks == 0 && w.FindKing(player); ++day)
        PlayDay(sim);
    const int attacked = ui.townAttacks;
    EXPECT_GT(attacked, 0) << "the largest realm left the player alone for three years";
}

TEST(CampaignTotals, TheKingsTotalsEqualTheirRecountAfterEveryDay) {
    if (!HaveData()) GTEST_SKIP() << "no data tree (build the data target)";
    // Battles, booty and towns changing hands all come in ten years of the busiest scenario.
    ASSERT_TRUE(Prepare(0));
    SeedRandom(4);
    CountingWorldUi ui;
    SimulationOptions noSaves;
    noSaves.autoSave = [](World&) {};
    Simulation sim(W(), ui, noSaves);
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
        SeedRandom(5);
        std::vector<std::vector<uint8_t>> saves;
        CountingWorldUi ui;
        SimulationOptions options;
        options.autoSave = [&saves](World& w) { saves.push_back(w.SaveBytes()); };
        Simulation sim(W(), ui, options);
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
        Simulation sim(W(), ui, options);
        // Thirty years; five in the sanitizer build (still sixty automatic saves).
        const int years = kSanitized ? 5 : 30;
        for (int day = 0; day < years * 365 && !sim.victoryPosted(); ++day) PlayDay(sim);
        EXPECT_GT(saves, 12);
    }
}

}  // namespace
}  // namespace velmora
