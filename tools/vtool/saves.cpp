// vtool saves: makes the golden saves of the tests with the game's own rules. Each scenario at its
// start, a campaign some years in and one with corps on the march, played by the computer rulers
// from the data tree; beside each save NAME.sav.gz goes NAME.txt.gz, what it holds field by field
// (both compressed with gzip: zcat shows them).
#include <filesystem>
#include <iostream>
#include <memory>

#include <zlib.h>

#include "data/byte_io.h"
#include "platform/random.h"
#include "simulation/campaign.h"
#include "simulation/simulation.h"
#include "vtool.h"
#include "world/tuning.h"
#include "world/world_file.h"

namespace velmora::vtool {
namespace {

struct Golden {
    const char* name;
    int scenario;
    int days;  // of play by the computer rulers before the save
    uint32_t seed;
    int marching;  // then play on, day by day, until this many corps are on the march
};

const Golden kGoldens[] = {
    {"scenario0-start", 0, 0, 1, 0},       {"scenario1-start", 1, 0, 1, 0},
    {"scenario2-start", 2, 0, 1, 0},       {"scenario3-start", 3, 0, 1, 0},
    {"scenario0-year4", 0, 4 * 365, 7, 0}, {"scenario2-corps", 2, 200, 11, 3},
};

int Marching(const World& w) {
    int n = 0;
    for (int i = 0; i < kMaxCorps; ++i)
        if (const Corps* c = w.GetCorps(i); c && c->habitus == kHabitusMoving) ++n;
    return n;
}

// The King who plays: the one with the most corps on the map (the first King when none has any),
// as if the player had taken him.
int PlayerKing(const World& w) {
    int best = 0, most = -1;
    for (int i = 0; i < kMaxKings; ++i) {
        const King* k = w.GetKing(i);
        if (!k) continue;
        int corps = 0;
        for (int j = 0; j < kMaxCorps; ++j)
            if (const Corps* c = w.GetCorps(j); c && c->kingId == k->id) ++corps;
        if (corps > most) {
            best = k->id;
            most = corps;
        }
    }
    return best;
}

// The saves are mostly the zeros of unused list entries: kept compressed, they take a tenth.
bool WriteGzip(const std::string& path, const void* data, size_t n) {
    gzFile f = gzopen(path.c_str(), "wb9");
    if (!f) return false;
    const bool ok = gzwrite(f, data, static_cast<unsigned>(n)) == static_cast<int>(n);
    return gzclose(f) == Z_OK && ok;
}

int MakeSaves(const Args& a) {
    if (a.size() != 2) return Fail("usage: vtool saves DATA_DIR OUT_DIR");
    std::error_code ec;
    std::filesystem::create_directories(a[1], ec);
    for (const Golden& g : kGoldens) {
        std::string error;
        auto made = std::make_unique<World>();
        World& w = *made;
        if (!PrepareCampaignWorld(w, g.scenario, a[0], &error)) return Fail(error);
        SeedRandom(g.seed);
        CountingWorldUi ui;
        SimulationOptions options;
        options.autoSave = [](World&) {};
        Simulation sim(w, ui, options);
        for (int t = 0; t < g.days * kTicksPerDay; ++t) sim.Tick();
        for (int day = 0; day < 3 * 365 && Marching(w) < g.marching; ++day)
            for (int t = 0; t < kTicksPerDay; ++t) sim.Tick();
        if (Marching(w) < g.marching) return Fail(std::string(g.name) + ": no corps on the march");
        w.SetPlayerKing(PlayerKing(w));
        const std::vector<uint8_t> bytes = w.SaveBytes();
        // What the file holds, as read back from it: the description of the tests.
        ByteReader save(bytes.data(), bytes.size());
        std::vector<uint8_t> worldFile;
        if (!ReadFile(a[0] + "/User/gamedata.dat", &worldFile))
            return Fail("cannot read " + a[0] + "/User/gamedata.dat");
        ByteReader world(worldFile.data(), worldFile.size());
        WorldState state;
        if (!ReadSave(save, world, &state, &error)) return Fail(std::string(g.name) + ": " + error);
        if (DescribeSaveState(state) != DescribeSaveState(w.State()))
            return Fail(std::string(g.name) + ": the save does not read back as it was written");
        const std::string text = DescribeSaveState(state);
        const std::string base = a[1] + "/" + g.name;
        if (!WriteGzip(base + ".sav.gz", bytes.data(), bytes.size()) ||
            !WriteGzip(base + ".txt.gz", text.data(), text.size()))
            return Fail("cannot write " + base);
        std::cout << g.name << ": " << bytes.size() << " bytes, " << w.Year() << "-" << w.Month()
                  << "-" << w.Day() << ", " << state.generals.count << " generals, "
                  << state.corps.count << " corps (" << Marching(w) << " marching), "
                  << state.eventLog.size() << " log lines\n";
    }
    return 0;
}

}  // namespace

VTOOL_COMMAND(saves, "saves", "DATA_DIR OUT_DIR",
              "makes the golden saves of the tests (scenario starts, a campaign years in, corps "
              "on the march) with their descriptions",
              MakeSaves);

}  // namespace velmora::vtool
