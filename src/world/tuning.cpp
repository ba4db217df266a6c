/*
 * Turns the table "calpara.gda" into a Tuning. TuningKeys pairs each table key with an accessor
 * for one field, and ApplyTuningTable walks those pairs and writes only values that pass the row's
 * own bounds. GuardTuning then raises every divisor to a usable floor whatever was read.
 * LoadTuning resets to the defaults before any of this, so a missing or unreadable table still
 * leaves a complete set of parameters. The escape luck accessor keeps out-of-range ids away from
 * the real entries.
 */
#include "world/tuning.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "data/gda.h"
#include "data/paths.h"

namespace velmora {
namespace {

// A missing cell and text that atoi cannot read both give 0, so a short row never fails.
int CellNumber(const GdaFile& table, int row, int column) {
    const char* cell = table.GetCell(row, column);
    return cell ? std::atoi(cell) : 0;
}

}  // namespace

// The accessors are captureless lambdas, which lets them convert to the plain function pointer
// TuningKey::field.
const std::vector<TuningKey>& TuningKeys() {
#define VELMORA_TUNING_KEY(key, member)                     \
    {                                                       \
        key, [](Tuning& t) -> int32_t& { return t.member; } \
    }
    // Built once on first call and shared afterwards; the order follows the table's rows, and
    // fields of the population arrays are addressed by index.
    static const std::vector<TuningKey> keys = {
        VELMORA_TUNING_KEY("g_gsupday", recoveryDays),
        VELMORA_TUNING_KEY("g_gspowerup", staminaGainDivisor),
        VELMORA_TUNING_KEY("g_gsmpup", mpGainDivisor),
        VELMORA_TUNING_KEY("g_gsmoraleup", moraleGainDivisor),
        VELMORA_TUNING_KEY("g_gsrun", desertionRoll),
        VELMORA_TUNING_KEY("g_prloyaltydown", prisonerLoyaltyLoss),
        VELMORA_TUNING_KEY("g_townpopulationup", populationGrowthDivisor),
        VELMORA_TUNING_KEY("g_townwatereffect", waterGrowthDivisor),
        VELMORA_TUNING_KEY("g_towndevelopeffect", developmentGrowthDivisor),
        VELMORA_TUNING_KEY("g_townmoneyup", populationPerIncome),
        VELMORA_TUNING_KEY("g_townreservemaxup", populationPerReservePlace),
        VELMORA_TUNING_KEY("g_townfoodup", populationPerHarvest),
        VELMORA_TUNING_KEY("g_gsexp", levelExperience),
        VELMORA_TUNING_KEY("g_gsexpadd", levelExperienceStep),
        VELMORA_TUNING_KEY("g_objectup", treasureFindOdds),
        VELMORA_TUNING_KEY("g_cropsmoraledown", corpsMoraleLoss),
        VELMORA_TUNING_KEY("g_workeffect", workGainDivisor),
        VELMORA_TUNING_KEY("g_disasterrate", disasterOdds),
        VELMORA_TUNING_KEY("g_disastergs", disasterLoyaltyBase),
        VELMORA_TUNING_KEY("s_PopulationMax1", populationMax[0]),
        VELMORA_TUNING_KEY("s_PopulationMax2", populationMax[1]),
        VELMORA_TUNING_KEY("s_PopulationMax3", populationMax[2]),
        VELMORA_TUNING_KEY("s_PopulationMax4", populationMax[3]),
        VELMORA_TUNING_KEY("s_PopulationMax5", populationMax[4]),
        VELMORA_TUNING_KEY("s_PopulationSpeed1", populationGrowthMax[0]),
        VELMORA_TUNING_KEY("s_PopulationSpeed2", populationGrowthMax[1]),
        VELMORA_TUNING_KEY("s_PopulationSpeed3", populationGrowthMax[2]),
        VELMORA_TUNING_KEY("s_PopulationSpeed4", populationGrowthMax[3]),
        VELMORA_TUNING_KEY("s_PopulationSpeed5", populationGrowthMax[4]),
        VELMORA_TUNING_KEY("g_objsysnum", neverFoundTreasures),
        VELMORA_TUNING_KEY("g_objgeneralnum", rarelyFoundTreasures),
    };
#undef VELMORA_TUNING_KEY
    return keys;
}

// Runs after every table load, so a value accepted by its bounds can still be raised here.
void GuardTuning(Tuning* t) {
    // These are divisors (or the modulus of a roll) somewhere in the rules; 0 would crash them.
    int32_t* divisors[] = {&t->recoveryDays,         &t->staminaGainDivisor,
                           &t->mpGainDivisor,        &t->moraleGainDivisor,
                           &t->desertionRoll,        &t->populationGrowthDivisor,
                           &t->waterGrowthDivisor,   &t->developmentGrowthDivisor,
                           &t->populationPerIncome,  &t->populationPerReservePlace,
                           &t->populationPerHarvest, &t->treasureFindOdds,
                           &t->workGainDivisor,      &t->levelExperience};
    // Each listed field ends at 1 or more; values already above 1 stay as they are.
    for (int32_t* d : divisors) *d = std::max(*d, 1);
    // Half the disaster rate is a divisor too.
    t->disasterOdds = std::max(t->disasterOdds, 2);
    // The step may be 0, which makes every level need the same experience, but never negative.
    t->levelExperienceStep = std::max(t->levelExperienceStep, 0);
    // Population caps are used per town scale, so each of the five is kept at least 1.
    for (int32_t& m : t->populationMax) m = std::max(m, 1);
}

// Writes over whatever *tuning already holds: a key with no row keeps its field's current value.
void ApplyTuningTable(const GdaFile& table, Tuning* tuning) {
    for (const TuningKey& k : TuningKeys()) {
        int row = table.IndexOf(k.key);
        if (row < 0) continue;
        int value = CellNumber(table, row, 1);
        int lower = CellNumber(table, row, 2);
        int upper = CellNumber(table, row, 4);
        // The bounds are exclusive below and inclusive above: with lower 0 and upper 100, the
        // value 100 is taken and 0 is ignored.
        if (lower < value && value <= upper) k.field(*tuning) = value;
    }
    GuardTuning(tuning);
}

// The reset comes first so that each early return still leaves the built-in defaults.
bool LoadTuning(Tuning* tuning) {
    *tuning = Tuning{};
    std::string path = FindDataFile(kDataUser, "calpara.gda");
    if (path.empty()) return false;
    GdaFile table;
    if (!table.LoadFile(path)) return false;
    ApplyTuningTable(table, tuning);
    return true;
}

// An id outside 0..255 returns the extra last element, refilled with 100 on each call, so a write
// through it never reaches a real general's luck.
int32_t& EscapeLuckTable::operator[](int generalId) {
    if (generalId < 0 || generalId >= kEscapeLuckSize) {
        luck_[kEscapeLuckSize] = 100;
        return luck_[kEscapeLuckSize];
    }
    return luck_[static_cast<size_t>(generalId)];
}

}  // namespace velmora
