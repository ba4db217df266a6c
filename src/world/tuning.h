// The tuning parameters of the simulation: integers with built-in defaults that the table
// "calpara.gda" may replace, and the escape luck table. Every World holds its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class GdaFile;

struct Tuning {
    // A general recovers stamina, mp and morale on days of the month divisible by this (a
    // player's corps too).
    int32_t recoveryDays = 2;
    // The daily recovery is at least 1: (attack + defence with bonuses) / staminaGainDivisor
    // stamina, (brains with bonus) / mpGainDivisor mp and / moraleGainDivisor morale.
    int32_t staminaGainDivisor = 40;
    int32_t mpGainDivisor = 30;
    int32_t moraleGainDivisor = 30;
    // Every 15th day a general of the player leaves when his loyalty < a roll of this.
    int32_t desertionRoll = 50;
    int32_t prisonerLoyaltyLoss = 2;  // read from the table, used by no rule
    // Daily growth: (water / waterGrowthDivisor + development / developmentGrowthDivisor + 1) x
    // population / populationGrowthDivisor, at most populationGrowthMax of the town's scale.
    int32_t populationGrowthDivisor = 1000;
    int32_t waterGrowthDivisor = 10;
    int32_t developmentGrowthDivisor = 10;
    int32_t populationPerIncome = 4000;       // population per unit of daily money
    int32_t populationPerReservePlace = 100;  // population per place for reserve soldiers
    int32_t populationPerHarvest = 20;        // population per unit of food at a harvest
    int32_t levelExperience = 100;            // the first experience step between levels
    int32_t levelExperienceStep = 20;         // the growth of that step per level
    int32_t treasureFindOdds = 12;            // a town finds a treasure 1 in this x 5 / scale
    int32_t corpsMoraleLoss = 20;             // daily morale loss of a player's corps unfed
    int32_t workGainDivisor = 5;              // attribute / this = the gain of a finished work
    int32_t disasterOdds = 72;                // 1 in this per ten days (twice for computers)
    int32_t disasterLoyaltyBase = 60;         // (this - protection) / 10 loyalty lost
    std::array<int32_t, 5> populationMax = {120000, 200000, 400000, 600000, 800000};
    std::array<int32_t, 5> populationGrowthMax = {60, 100, 200, 300, 400};
    int32_t neverFoundTreasures = 13;   // treasure ids up to this never come to light
    int32_t rarelyFoundTreasures = 41;  // ids up to this only in one find in four
};

// One key of the table "calpara.gda" and the parameter it sets.
struct TuningKey {
    const char* key;
    int32_t& (*field)(Tuning& tuning);
};
// Every key the table may hold, in the table's order.
const std::vector<TuningKey>& TuningKeys();

// Replaces every parameter that the table holds with a value inside its bounds (lower bound <
// value <= upper bound, columns 1, 2 and 4), then keeps every divisor at least 1 and the
// disaster rate at least 2. Starts from the defaults.
void ApplyTuningTable(const GdaFile& table, Tuning* tuning);
// Keeps divisors usable whatever the table said.
void GuardTuning(Tuning* tuning);

// Sets the defaults, then loads "calpara.gda" from the user folder of the data tree without the
// fatal-error path: a missing or damaged table leaves the defaults. Returns whether the table was
// read.
bool LoadTuning(Tuning* tuning);

// Escape luck per general id, 256 entries, all 100 at the start.
inline constexpr int kEscapeLuckSize = 256;
class EscapeLuckTable {
  public:
    EscapeLuckTable() { Reset(); }
    int32_t& operator[](int generalId);  // ids outside 0..255 share a scratch entry
    int32_t operator[](int generalId) const {
        return generalId < 0 || generalId >= kEscapeLuckSize
                   ? 100
                   : luck_[static_cast<size_t>(generalId)];
    }
    void Reset() { luck_.fill(100); }

  private:
    std::array<int32_t, kEscapeLuckSize + 1> luck_{};
};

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
