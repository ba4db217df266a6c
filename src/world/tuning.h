// The tuning parameters of the simulation: process-wide integers with built-in defaults that the
// table "calpara.gda" may replace, and the EscapeLuck table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

class GdaFile;

struct Tuning {
    int32_t g_gsupday = 2;
    int32_t g_gspowerup = 40;
    int32_t g_gsmpup = 30;
    int32_t g_gsmoraleup = 30;
    int32_t g_gsrun = 50;
    int32_t g_prloyaltydown = 2;
    int32_t g_townpopulationup = 1000;
    int32_t g_townwatereffect = 10;
    int32_t g_towndevelopeffect = 10;
    int32_t g_townmoneyup = 4000;
    int32_t g_townreservemaxup = 100;
    int32_t g_townfoodup = 20;
    int32_t g_gsexp = 100;
    int32_t g_gsexpadd = 20;
    int32_t g_objectup = 12;
    int32_t g_cropsmoraledown = 20;
    int32_t g_workeffect = 5;
    int32_t g_disasterrate = 72;
    int32_t g_disastergs = 60;
    std::array<int32_t, 5> s_PopulationMax = {120000, 200000, 400000, 600000, 800000};
    std::array<int32_t, 5> s_PopulationSpeed = {60, 100, 200, 300, 400};
    int32_t g_objsysnum = 13;
    int32_t g_objgeneralnum = 41;
};

// The parameters in force.
Tuning& Tune();

// One parameter of the table: its key and where it lives.
struct TuningKey {
    const char* key;
    int32_t Tuning::*field;  // null for the per-scale arrays
    int scaleIndex;          // 0..4 for s_PopulationMax/Speed, else -1
};

// Replaces every parameter that the table holds with a value inside its bounds (lower bound <
// value <= upper bound, columns 1, 2 and 4), then keeps every divisor at least 1 and the
// disaster rate at least 2. Starts from the defaults.
void ApplyTuningTable(const GdaFile& table, Tuning* tuning);
// Keeps divisors usable whatever the table said.
void GuardTuning(Tuning* tuning);

// Loads "calpara.gda" from the user folder of the data tree without the fatal-error path: a
// missing or damaged table leaves the defaults. Resets EscapeLuck. Returns whether the table was
// read.
bool LoadTuning();

// Escape luck per general id, 256 entries, all 100 after LoadTuning.
inline constexpr int kEscapeLuckSize = 256;
int32_t& EscapeLuck(int generalId);  // ids outside 0..255 share a scratch entry
void ResetEscapeLuck();

// Built-in constants of the rules.
inline constexpr int kTicksPerDay = 24;
// The most money, and the most food, that a town or a corps holds.
inline constexpr int kMoneyCap = 999999;
inline constexpr int kStrengthFactor[8] = {2, 3, 3, 7, 5, 0, 0, 0};
inline constexpr int kWorkDays[14] = {0, 30, 0, 0, 30, 30, 30, 30, 5, 5, 30, 0, 30, 0};
inline constexpr int kWorkMoney[14] = {0,    1000, 0, 0,    1000, 1000, 1000,
                                       1000, 0,    0, 1000, 0,    500,  0};
inline constexpr int kWorkStamina[14] = {0, 5, 1, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0};
inline constexpr int kConscriptDays[8] = {2, 3, 4, 14, 10, 0, 0, 0};
inline constexpr int kConscriptExperience[8] = {3, 4, 14, 10, 0, 0, 0, 0};
inline constexpr int kBanquetMoney[3] = {200, 500, 1000};
inline constexpr int kBanquetFood[3] = {20, 50, 100};
inline constexpr int kBanquetStamina[3] = {20, 50, 100};
inline constexpr int kSoldierLimitCap[5] = {30, 25, 35, 5, 5};
inline constexpr int kLevelUpWeight[5] = {10, 8, 8, 2, 2};

}  // namespace velmora
