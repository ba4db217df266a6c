/*
 * Plays one battle between two rulers without a display and prints how it goes. RunBattle loads
 * the scenario and settings, seeds the random numbers, and picks the sides with
 * ChooseStrongestSides and a war map. It hands all of this to a BattleSession whose computer
 * commands both sides. CheckBattle checks every frame, and each side's tally is printed once per
 * battle second. At the end, the session writes its results into the World through a Simulation,
 * and the changed stamina and experience are printed.
 */
#include "battle/battle_runner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/battle.h"
#include "battle/battle_check.h"
#include "battle/battle_session.h"
#include "battle/lineup.h"
#include "battle/unit.h"
#include "battle/unit_pictures.h"
#include "data/byte_io.h"
#include "data/game_settings.h"
#include "data/paths.h"
#include "graphics/image_library.h"
#include "graphics/interface_map.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "simulation/campaign.h"
#include "simulation/simulation.h"
#include "simulation/world_ui.h"
#include "world/world.h"

namespace velmora::battle {

namespace {

// One is picked with Random() % 4 after seeding, so the same seed picks the same map.
constexpr const char* kOpenFieldMaps[] = {"map5.map", "map6.map", "map8.map", "map11.map"};

struct Side {
    int kingId = 0;
    std::vector<int> generals;
    int power = 0;
};

// A ruler's strongest serving generals fit to fight, at most five, and their summed power.
Side StrongestOf(const World& w, int kingId) {
    // Only this ruler's serving generals with stamina above 1 are ranked. The stable sort keeps
    // the world's order among equal strengths, and only the first kMaxBattleGenerals are kept.
    std::vector<std::pair<int, int>> ranked;  // power, id
    for (int i = 0; i < w.GeneralsCount(); ++i) {
        const General* g = w.GetGeneral(i);
        if (!g || g->kingId != kingId || g->status != kStatusServing || g->stamina <= 1) continue;
        ranked.emplace_back(w.GeneralStrength(*g), g->id);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Side side;
    side.kingId = kingId;
    for (size_t i = 0; i < ranked.size() && i < static_cast<size_t>(kMaxBattleGenerals); ++i) {
        side.generals.push_back(ranked[i].second);
        side.power += ranked[i].first;
    }
    return side;
}

struct Tally {
    int generals = 0;
    std::array<int, 5> soldiers{};
    int Soldiers() const {
        int n = 0;
        for (int c : soldiers) n += c;
        return n;
    }
};

// Counts the side's units still in the battle: generals separately, soldiers by kind 0..4, and any
// other kind skipped.
Tally Count(const Battle& battle, int side) {
    Tally t;
    for (int i = 0; i < battle.Count(); ++i) {
        const BattleObject* o = battle.At(i);
        if (!o->IsUnit() || o->Side() != side) continue;
        if (o->Kind() == kKindGeneral) {
            ++t.generals;
        } else if (o->Kind() >= 0 && o->Kind() < 5) {
            ++t.soldiers[o->Kind()];
        }
    }
    return t;
}

// For example "3/0/12/5/0", one count for each kind in order.
std::string KindList(const Tally& t) {
    std::string s;
    for (int k = 0; k < 5; ++k) s += (k ? "/" : "") + std::to_string(t.soldiers[k]);
    return s;
}

}  // namespace

// Rulers without a fit general are dropped, and equal powers keep the world's ruler order. With
// fewer than two rulers left, nothing is written.
bool ChooseStrongestSides(const World& w, BattleRequest* request, int* kingA, int* kingB) {
    std::vector<Side> sides;
    for (int i = 0; i < w.KingsCount(); ++i) {
        if (const King* k = w.GetKing(i)) {
            Side s = StrongestOf(w, k->id);
            if (!s.generals.empty()) sides.push_back(std::move(s));
        }
    }
    std::stable_sort(sides.begin(), sides.end(),
                     [](const Side& a, const Side& b) { return a.power > b.power; });
    if (sides.size() < 2) return false;
    request->playerGenerals = sides[0].generals;
    request->enemyGenerals = sides[1].generals;
    request->playerPower = sides[0].power;
    request->enemyPower = sides[1].power;
    *kingA = sides[0].kingId;
    *kingB = sides[1].kingId;
    return true;
}

int RunBattle(const BattleRunOptions& options, std::FILE* out) {
    std::string error;
    auto world = std::make_unique<World>();
    World& w = *world;
    if (!PrepareCampaignWorld(w, options.scenario, options.dataDir, &error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    if (!LoadGameSettings()) {
        std::fprintf(stderr, "velmora: cannot read the game settings\n");
        return 1;
    }
    const GameSettings& settings = GetGameSettings();
    // Seeding happens before the map is drawn and the battle runs, so one seed repeats the whole
    // run.
    SeedRandom(options.seed);

    BattleRequest request;
    int kingA = 0, kingB = 0;
    if (!ChooseStrongestSides(w, &request, &kingA, &kingB)) {
        std::fprintf(stderr, "velmora: the scenario has no two rulers with generals\n");
        return 1;
    }
    const std::string mapName = options.map.empty() ? kOpenFieldMaps[Random() % 4] : options.map;
    InterfaceMap map;
    if (!map.Load(mapName) || map.mesh.empty()) {
        std::fprintf(stderr, "velmora: cannot read the war map %s\n", mapName.c_str());
        return 1;
    }
    LineupTable::Get().Reset();

    request.warMap = mapName;
    BattleSettings bs;
    bs.topSkillWait = settings.warTopSkillWait;
    bs.computerWaitDelay = settings.warEmWaitDelay;
    bs.computerPlaysBoth = true;
    Battle battle;
    // The units move and strike in step with their pictures, as on the battle screen.
    std::vector<uint8_t> bytes;
    // The pictures are optional. Up to 256 MiB is read, and if the file is missing or fails to
    // load, the battle runs without unit pictures.
    const std::string pictures = FindDataFile(kDataGraphics, kActionLibrary);
    if (!pictures.empty() && ReadWholeFile(pictures, &bytes, size_t{256} << 20)) {
        graphics::ShowImageMessages(false);
        graphics::ImageLibrary library(kActionLibrary, std::move(bytes));
        if (library.Ok()) UseUnitPictures(battle, library);
    }
    BattleSession session(battle, w);
    // SetUp also fails when either side places no general.
    if (!session.SetUp(map, request, bs)) {
        std::fprintf(stderr, "velmora: the war map %s lacks its camps or run-away points\n",
                     mapName.c_str());
        return 1;
    }
    // Names are fixed-size GBK byte arrays, so strnlen limits the copy when no terminator is
    // present.
    auto kingName = [&](int id) {
        const King* k = w.FindKing(id);
        return k ? GbkToUtf8(std::string(k->name, strnlen(k->name, sizeof k->name))) : "?";
    };
    std::fprintf(out, "battle on %s, seed %u: %s (%d power) against %s (%d power)\n",
                 mapName.c_str(), options.seed, kingName(kingA).c_str(), request.playerPower,
                 kingName(kingB).c_str(), request.enemyPower);
    for (const PlacedGeneral& p : session.Placed()) {
        const General* g = w.FindGeneral(p.generalId);
        const GeneralUnit* unit = session.UnitOf(p);
        std::fprintf(out, "  side %d: %s, %d soldiers\n", p.side,
                     GbkToUtf8(std::string(g->name, strnlen(g->name, sizeof g->name))).c_str(),
                     unit ? unit->SoldierCount() : 0);
    }
    const int fps = settings.warMapFps > 0 ? settings.warMapFps : 20;
    // With the default of 1800 seconds at 20 frames a second, the limit is 36000 frames.
    const int maxFrames = options.maxSeconds * fps;
    int frame = 0;
    while (session.Outcome() == BattleOutcome::kRunning && frame < maxFrames) {
        session.Frame();
        ++frame;
        // The first broken rule ends the run with code 1, before anything is written back to the
        // world.
        if (std::string broken = CheckBattle(battle); !broken.empty()) {
            std::fprintf(out, "frame %d: broken rule: %s\n", frame, broken.c_str());
            return 1;
        }
        if (frame % fps == 0) {
            const Tally a = Count(battle, 1), b = Count(battle, 2);
            std::fprintf(out, "%5ds  side 1: %d generals %s  side 2: %d generals %s\n", frame / fps,
                         a.generals, KindList(a).c_str(), b.generals, KindList(b).c_str());
        }
    }
    const Tally a = Count(battle, 1), b = Count(battle, 2);
    // kWon means side 2 has no units left, which counts as a win for side 1.
    const char* result = session.Outcome() == BattleOutcome::kWon    ? "side 1 won"
                         : session.Outcome() == BattleOutcome::kLost ? "side 2 won"
                                                                     : "undecided";
    std::fprintf(out,
                 "result: %s after %d frames; survivors side 1: %d generals, soldiers by kind %s "
                 "(%d); side 2: %d generals, soldiers by kind %s (%d)\n",
                 result, frame, a.generals, KindList(a).c_str(), a.Soldiers(), b.generals,
                 KindList(b).c_str(), b.Soldiers());
    // WriteBack needs a Simulation to award experience. This one gets a counting UI and an
    // auto-save that does nothing.
    CountingWorldUi ui;
    SimulationOptions so;
    so.autoSave = [](World&) {};
    Simulation sim(w, ui, so);
    session.WriteBack(&sim);
    // staminaBefore was recorded at placement, so this line shows only the change from this
    // battle.
    for (const PlacedGeneral& p : session.Placed()) {
        const General* g = w.FindGeneral(p.generalId);
        std::fprintf(out, "  side %d: %s stamina %d -> %d, experience %d\n", p.side,
                     GbkToUtf8(std::string(g->name, strnlen(g->name, sizeof g->name))).c_str(),
                     p.staminaBefore, g->stamina, g->experience);
    }
    battle.Reset();
    return session.Outcome() == BattleOutcome::kRunning ? 3 : 0;
}

}  // namespace velmora::battle
