#include "world/tuning.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "data/gda.h"
#include "data/paths.h"

namespace velmora {
namespace {

Tuning g_tuning;
std::array<int32_t, kEscapeLuckSize + 1> g_escapeLuck = [] {
    std::array<int32_t, kEscapeLuckSize + 1> a{};
    a.fill(100);
    return a;
}();

constexpr TuningKey kKeys[] = {
    {"g_gsupday", &Tuning::g_gsupday, -1},
    {"g_gspowerup", &Tuning::g_gspowerup, -1},
    {"g_gsmpup", &Tuning::g_gsmpup, -1},
    {"g_gsmoraleup", &Tuning::g_gsmoraleup, -1},
    {"g_gsrun", &Tuning::g_gsrun, -1},
    {"g_prloyaltydown", &Tuning::g_prloyaltydown, -1},
    {"g_townpopulationup", &Tuning::g_townpopulationup, -1},
    {"g_townwatereffect", &Tuning::g_townwatereffect, -1},
    {"g_towndevelopeffect", &Tuning::g_towndevelopeffect, -1},
    {"g_townmoneyup", &Tuning::g_townmoneyup, -1},
    {"g_townreservemaxup", &Tuning::g_townreservemaxup, -1},
    {"g_townfoodup", &Tuning::g_townfoodup, -1},
    {"g_gsexp", &Tuning::g_gsexp, -1},
    {"g_gsexpadd", &Tuning::g_gsexpadd, -1},
    {"g_objectup", &Tuning::g_objectup, -1},
    {"g_cropsmoraledown", &Tuning::g_cropsmoraledown, -1},
    {"g_workeffect", &Tuning::g_workeffect, -1},
    {"g_disasterrate", &Tuning::g_disasterrate, -1},
    {"g_disastergs", &Tuning::g_disastergs, -1},
    {"s_PopulationMax1", nullptr, 0},
    {"s_PopulationMax2", nullptr, 1},
    {"s_PopulationMax3", nullptr, 2},
    {"s_PopulationMax4", nullptr, 3},
    {"s_PopulationMax5", nullptr, 4},
    {"s_PopulationSpeed1", nullptr, 5},
    {"s_PopulationSpeed2", nullptr, 6},
    {"s_PopulationSpeed3", nullptr, 7},
    {"s_PopulationSpeed4", nullptr, 8},
    {"s_PopulationSpeed5", nullptr, 9},
    {"g_objsysnum", &Tuning::g_objsysnum, -1},
    {"g_objgeneralnum", &Tuning::g_objgeneralnum, -1},
};

int32_t* FieldOf(Tuning* t, const TuningKey& k) {
    if (k.field) return &(t->*k.field);
    return k.scaleIndex < 5 ? &t->s_PopulationMax[k.scaleIndex]
                            : &t->s_PopulationSpeed[k.scaleIndex - 5];
}

int CellNumber(const GdaFile& table, int row, int column) {
    const char* cell = table.GetCell(row, column);
    return cell ? std::atoi(cell) : 0;
}

}  // namespace

Tuning& Tune() {
    return g_tuning;
}

void GuardTuning(Tuning* t) {
    // These are divisors (or the modulus of a roll) somewhere in the rules; 0 would crash them.
    int32_t* divisors[] = {&t->g_gsupday,         &t->g_gspowerup,
                           &t->g_gsmpup,          &t->g_gsmoraleup,
                           &t->g_gsrun,           &t->g_townpopulationup,
                           &t->g_townwatereffect, &t->g_towndevelopeffect,
                           &t->g_townmoneyup,     &t->g_townreservemaxup,
                           &t->g_townfoodup,      &t->g_objectup,
                           &t->g_workeffect,      &t->g_gsexp};
    for (int32_t* d : divisors) *d = std::max(*d, 1);
    // Half the disaster rate is a divisor too.
    t->g_disasterrate = std::max(t->g_disasterrate, 2);
    t->g_gsexpadd = std::max(t->g_gsexpadd, 0);
    for (int32_t& m : t->s_PopulationMax) m = std::max(m, 1);
}

void ApplyTuningTable(const GdaFile& table, Tuning* tuning) {
    for (const TuningKey& k : kKeys) {
        int row = table.IndexOf(k.key);
        if (row < 0) continue;
        int value = CellNumber(table, row, 1);
        int lower = CellNumber(table, row, 2);
        int upper = CellNumber(table, row, 4);
        if (lower < value && value <= upper) *FieldOf(tuning, k) = value;
    }
    GuardTuning(tuning);
}

bool LoadTuning() {
    g_tuning = Tuning{};
    ResetEscapeLuck();
    std::string path = FindDataFile(kDataUser, "calpara.gda");
    if (path.empty()) return false;
    GdaFile table;
    if (!table.LoadFile(path)) return false;
    ApplyTuningTable(table, &g_tuning);
    return true;
}

int32_t& EscapeLuck(int generalId) {
    if (generalId < 0 || generalId >= kEscapeLuckSize) {
        g_escapeLuck[kEscapeLuckSize] = 100;
        return g_escapeLuck[kEscapeLuckSize];
    }
    return g_escapeLuck[static_cast<size_t>(generalId)];
}

void ResetEscapeLuck() {
    g_escapeLuck.fill(100);
}

}  // namespace velmora
