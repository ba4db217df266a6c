#include "simulation/campaign.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "data/paths.h"
#include "graphics/interface_map.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"
#include "simulation/strategic_map.h"
#include "simulation/world_ui.h"
#include "world/tuning.h"

namespace velmora {

using namespace rules;

namespace {

struct KingLine {
    std::string name;  // UTF-8
    int towns = 0, generals = 0, soldiers = 0;
};

std::vector<KingLine> KingLines(World& w) {
    std::vector<KingLine> out;
    w.RecomputeKingTotals();
    for (int i = 0; i < kMaxKings; ++i) {
        King* k = w.GetKing(i);
        if (!k) continue;
        w.RecomputeKing(k->id);
        KingLine line;
        line.name = GbkToUtf8(Name(*k));
        line.towns = k->townCount;
        line.generals = k->generalCount;
        line.soldiers = k->soldierTotal;
        out.push_back(line);
    }
    return out;
}

// How close the computer towns are to attacking alone: a town with one or two foreign neighbours
// needs a bare strength above their full strengths plus the weakest one's again, with three it
// needs more than their sum; four or more may only take unowned towns. Towns with one general
// never attack. Explains a campaign that has come to a standstill.
struct Front {
    int towns = 0;    // computer towns with one to three foreign neighbours and two generals
    int ready = 0;    // of those, the ones strong enough
    int empty = 0;    // of those, the ones facing only unowned towns
    double best = 0;  // the highest share of the strength needed
};

Front MeasureFront(const World& w) {
    Front front;
    for (int i = 0; i < w.TownsCount(); ++i) {
        const Town* t = w.GetTown(i);
        if (!t || t->kingId == 0 || t->generalCount < 2) continue;
        const ForeignNeighbours around = SurveyForeignNeighbours(w, *t);
        if (around.count == 0 || around.count > 3) continue;
        const int64_t need = around.count == 3 ? around.total : around.total + around.weakest;
        const int64_t own = w.TownStrength(*t, true);
        ++front.towns;
        if (own > need) ++front.ready;
        if (need == 0) ++front.empty;
        if (need > 0)
            front.best = std::max(front.best, static_cast<double>(own) / static_cast<double>(need));
    }
    return front;
}

int64_t DateKey(const World& w) {
    return int64_t{w.Year()} * 10000 + w.Month() * 100 + w.Day();
}

}  // namespace

bool PrepareCampaignWorld(World& w, int scenario, const std::string& dataDir, std::string* error) {
    // The --data folder comes right after the working directory, before the installed data.
    if (!PathsSetUp()) {
        if (!dataDir.empty()) AddDataRoots(dataDir);
        SetupPathsFromWorkingDirectory();
    } else if (!dataDir.empty()) {
        AddDataRoots(dataDir);
    }
    if (!TellFileFailure(w.LoadScenario(scenario), w)) {
        *error = "cannot load the scenario: " + w.LastError();
        return false;
    }
    if (FindDataFile(kDataGraphics, kStrategicMapName).empty()) {
        *error = std::string("cannot find ") + kStrategicMapName;
        return false;
    }
    InterfaceMap map;
    StrategicMap strategic;
    if (!map.Load(kStrategicMapName) || !StrategicMapFromInterfaceMap(map, &strategic)) {
        *error = std::string("cannot read the strategic map ") + kStrategicMapName;
        return false;
    }
    w.AttachMap(strategic);
    w.SetPlayerKing(0);
    w.RecomputeAll();
    return true;
}

int RunCampaign(const CampaignOptions& options, std::FILE* out) {
    if (options.scenario < 0 || options.scenario >= kScenarioCount || options.years <= 0) {
        std::fprintf(stderr,
                     "velmora: --simulate takes a scenario 0..3 and --years a positive number\n");
        return 2;
    }
    std::string error;
    auto world = std::make_unique<World>();
    World& w = *world;
    if (!PrepareCampaignWorld(w, options.scenario, options.dataDir, &error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    SeedRandom(options.seed);
    CountingWorldUi ui;
    SimulationOptions so;
    so.autoSave = [](World&) {};  // the runner leaves the player's save slots alone
    so.ambitious = options.ambitious;
    Simulation sim(w, ui, so);

    std::FILE* csv = nullptr;
    if (!options.reportPath.empty()) {
        csv = std::fopen(options.reportPath.c_str(), "w");
        if (!csv) {
            std::fprintf(stderr, "velmora: cannot write %s\n", options.reportPath.c_str());
            return 1;
        }
        std::fprintf(csv,
                     "year,king,towns,generals,soldiers,battles,towns_taken,events,disasters,"
                     "deaths,newcomers,kings\n");
    }
    std::fprintf(out, "campaign: scenario %d (%s), %d years, seed %u, from %d-%02d-%02d%s\n",
                 options.scenario, GbkToUtf8(ScenarioName(options.scenario)).c_str(), options.years,
                 options.seed, w.Year(), w.Month(), w.Day(),
                 options.ambitious ? ", planning rulers" : "");
    const int64_t end = DateKey(w) + int64_t{options.years} * 10000;
    SimulationCounters last{};
    int year = w.Year();
    auto summary = [&](int y) {
        const SimulationCounters& c = sim.counters();
        std::vector<KingLine> kings = KingLines(w);
        std::fprintf(out,
                     "year %d: %zu rulers, battles %d, towns taken %d, events %d, disasters %d, "
                     "deaths %d, newcomers %d\n",
                     y, kings.size(), c.battles - last.battles, c.townsTaken - last.townsTaken,
                     c.eventsFired - last.eventsFired, c.disasters - last.disasters,
                     c.deaths - last.deaths, c.wanderers - last.wanderers);
        for (const KingLine& k : kings) {
            std::fprintf(out, "  %-12s towns %2d  generals %3d  soldiers %6d\n", k.name.c_str(),
                         k.towns, k.generals, k.soldiers);
            if (csv)
                std::fprintf(csv, "%d,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%zu\n", y, k.name.c_str(),
                             k.towns, k.generals, k.soldiers, c.battles - last.battles,
                             c.townsTaken - last.townsTaken, c.eventsFired - last.eventsFired,
                             c.disasters - last.disasters, c.deaths - last.deaths,
                             c.wanderers - last.wanderers, kings.size());
        }
        last = c;
    };
    // The planning rulers' printout adds a line a decade (the classic one stays as it was).
    const int firstYear = w.Year();
    const int startRulers = w.KingsCount();
    SimulationCounters decadeStart{};
    int decadeFirst = firstYear;
    auto decade = [&](int y) {
        const SimulationCounters& c = sim.counters();
        int largest = 0, owned = 0;
        for (const KingLine& k : KingLines(w)) {
            largest = std::max(largest, k.towns);
            owned += k.towns;
        }
        std::fprintf(out,
                     "decade %d-%d: %d of %d rulers left, largest realm %d of %d towns (%d owned), "
                     "battles %d, towns taken %d\n",
                     decadeFirst, y, w.KingsCount(), startRulers, largest, w.TownsCount(), owned,
                     c.battles - decadeStart.battles, c.townsTaken - decadeStart.townsTaken);
        decadeStart = c;
    };
    // The report gets the owner of every town once a decade (a row "year,@town,x,y,owner"), from
    // which vtool plot draws a strip of small maps.
    auto ownership = [&](int y) {
        for (int i = 0; i < w.TownsCount(); ++i) {
            const Town* t = w.GetTown(i);
            if (!t) continue;
            const King* k = w.FindKing(t->kingId);
            std::fprintf(csv, "%d,@%s,%d,%d,%s\n", y, GbkToUtf8(Name(*t)).c_str(), t->x, t->y,
                         k ? GbkToUtf8(Name(*k)).c_str() : "");
        }
    };
    auto decadeEnds = [&](int y) {
        if (options.ambitious) decade(y);
        if (csv) ownership(y);
        decadeFirst = y + 1;
    };
    while (DateKey(w) < end && !sim.victoryPosted()) {
        for (int t = 0; t < kTicksPerDay; ++t) {
            sim.Tick();
            sim.ResolveMessages();
        }
        w.ClearReports();
        if (w.Year() != year) {
            summary(year);
            if ((year - firstYear) % 10 == 9) decadeEnds(year);
            year = w.Year();
        }
    }
    summary(year);
    if (year >= decadeFirst) decadeEnds(year);
    const SimulationCounters& c = sim.counters();
    std::fprintf(out,
                 "total: battles %d, towns taken %d, events %d, disasters %d, deaths %d, newcomers "
                 "%d, successions %d, houses ended %d\n",
                 c.battles, c.townsTaken, c.eventsFired, c.disasters, c.deaths, c.wanderers,
                 c.successions, c.dynastiesEnded);
    if (sim.victoryPosted() && w.KingsCount() == 1) {
        for (int i = 0; i < kMaxKings; ++i)
            if (King* k = w.GetKing(i)) {
                std::fprintf(out, "winner: %s in %d-%02d-%02d\n", GbkToUtf8(Name(*k)).c_str(),
                             w.Year(), w.Month(), w.Day());
                if (csv)
                    std::fprintf(csv, "%d,winner %s,,,,,,,,,,1\n", w.Year(),
                                 GbkToUtf8(Name(*k)).c_str());
            }
    } else {
        std::fprintf(out, "no winner after %d years: %d rulers remain\n", options.years,
                     w.KingsCount());
        // The classic rulers' thresholds for attacking; the planning rulers have their own
        // decade lines above.
        if (!options.ambitious) {
            const Front front = MeasureFront(w);
            std::fprintf(out,
                         "front: %d of %d border towns strong enough to attack alone (%d facing "
                         "only unowned towns); against a ruler the strongest has %d%% of the "
                         "strength it needs\n",
                         front.ready, front.towns, front.empty, static_cast<int>(front.best * 100));
        }
    }
    // A report that did not reach its file (a full disk, a device that takes nothing) fails the
    // run: the summary printed above would otherwise pass for a complete one.
    if (csv) {
        const bool written = std::ferror(csv) == 0;
        if (std::fclose(csv) != 0 || !written) {
            std::fprintf(stderr, "velmora: cannot write the report %s: %s\n",
                         options.reportPath.c_str(), std::strerror(errno));
            return 1;
        }
    }
    return 0;
}

}  // namespace velmora
