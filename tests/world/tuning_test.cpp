/*
 * Checks how a tuning table changes a Tuning: which values the bounds let through, how divisors
 * are kept at one or above, that keys and fields match one to one, what a missing table leaves
 * behind, and how experience turns into levels. TableOf passes its rows through WriteGda and
 * GdaFile::Load, so ApplyTuningTable reads them in the same parsed form a file on disk would give.
 */
#include "world/tuning.h"

#include <gtest/gtest.h>

#include "data/gda.h"
#include "world_test_util.h"

namespace velmora {
namespace {

// The bounds sit in the third and fifth columns, with the fourth left blank. EXPECT_TRUE is used
// here because ASSERT_TRUE needs a function that returns void.
GdaFile TableOf(const std::vector<std::vector<std::string>>& rows) {
    GdaTable t;
    t.columns = {"Key", "Value", "Min", "Unused", "Max"};
    t.rows = rows;
    ByteWriter w;
    EXPECT_TRUE(WriteGda(w, t));
    GdaFile f;
    ByteReader r(w.Bytes().data(), w.Bytes().size());
    EXPECT_TRUE(f.Load(r));
    return f;
}

TEST(Tuning, BoundsAreExclusiveBelowAndInclusiveAbove) {
    Tuning t;
    ApplyTuningTable(TableOf({{"g_gsrun", "10", "10", "", "100"},
                              {"g_gsmpup", "100", "10", "", "100"},
                              {"g_gsexp", "500", "1", "", "400"},
                              {"s_PopulationMax3", "123456", "0", "", "999999"},
                              {"g_townfoodup", "abc", "-1", "", "100"}}),
                     &t);
    EXPECT_EQ(t.desertionRoll, 50);     // equal to the lower bound: ignored
    EXPECT_EQ(t.mpGainDivisor, 100);    // equal to the upper bound: taken
    EXPECT_EQ(t.levelExperience, 100);  // above the upper bound: ignored
    EXPECT_EQ(t.populationMax[2], 123456);
    EXPECT_EQ(t.populationPerHarvest,
              1);  // text reads as 0, taken with a negative bound, kept >= 1
}

// Each key gets 0, which lies inside -10..10, so the value is taken first and only the guard then
// raises it.
TEST(Tuning, DivisorsStayUsable) {
    Tuning t;
    std::vector<std::vector<std::string>> rows;
    for (const char* key :
         {"g_gsupday", "g_gspowerup", "g_gsmpup", "g_gsmoraleup", "g_gsrun", "g_townpopulationup",
          "g_townwatereffect", "g_towndevelopeffect", "g_townmoneyup", "g_townreservemaxup",
          "g_townfoodup", "g_objectup", "g_workeffect", "g_disasterrate", "g_gsexp"})
        rows.push_back({key, "0", "-10", "", "10"});
    ApplyTuningTable(TableOf(rows), &t);
    for (int32_t v :
         {t.recoveryDays, t.staminaGainDivisor, t.mpGainDivisor, t.moraleGainDivisor,
          t.desertionRoll, t.populationGrowthDivisor, t.waterGrowthDivisor,
          t.developmentGrowthDivisor, t.populationPerIncome, t.populationPerReservePlace,
          t.populationPerHarvest, t.treasureFindOdds, t.workGainDivisor, t.levelExperience})
        EXPECT_GE(v, 1);
    EXPECT_EQ(t.disasterOdds, 2);  // half of it divides too
    // GuardTuning called by itself also lifts a disasterOdds of 1 up to 2.
    t.disasterOdds = 1;
    GuardTuning(&t);
    EXPECT_EQ(t.disasterOdds, 2);
}

TEST(Tuning, EveryKeySetsAParameterOfItsOwnAndEveryParameterHasAKey) {
    // The loop below reads Tuning as a flat array of int32_t fields, which needs its size to be a
    // whole number of them.
    static_assert(sizeof(Tuning) % sizeof(int32_t) == 0);
    constexpr size_t kFields = sizeof(Tuning) / sizeof(int32_t);
    const std::vector<TuningKey>& keys = TuningKeys();
    EXPECT_EQ(keys.size(), kFields);
    std::vector<int> setBy(kFields, -1);
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(keys[k].key);
        Tuning t;
        // 1000001 lies inside the bounds 1000000 and 1000002, with the lower one excluded. The
        // count then finds the field a key set by its holding that value.
        ApplyTuningTable(TableOf({{keys[k].key, "1000001", "1000000", "", "1000002"}}), &t);
        const auto* fields = reinterpret_cast<const int32_t*>(&t);
        int changed = 0;
        for (size_t f = 0; f < kFields; ++f) {
            if (fields[f] != 1000001) continue;
            ++changed;
            // setBy keeps the key that set each field. A second key reaching the same field fails
            // here, and the size check above makes the mapping complete.
            EXPECT_EQ(setBy[f], -1) << "also set by " << keys[setBy[f]].key;
            setBy[f] = static_cast<int>(k);
        }
        EXPECT_EQ(changed, 1);
    }
}

class TuningFile : public test::DataState {};

TEST_F(TuningFile, AMissingTableLeavesTheDefaultsWithoutAFatalError) {
    test::TempDir dir;
    SetupPaths("VelmoraTuningTest", dir.Path());
    Tuning tuning;
    // The 7 shows that LoadTuning resets the struct to its defaults even when it returns false,
    // because the temporary folder has no table.
    tuning.desertionRoll = 7;
    EXPECT_FALSE(LoadTuning(&tuning));
    EXPECT_EQ(tuning.desertionRoll, 50);
    // A World made without the table starts from the defaults and the full escape luck.
    World w;
    EXPECT_EQ(w.Tune().desertionRoll, 50);
    EXPECT_EQ(w.EscapeLuck(17), 100);
    EXPECT_FALSE(FatalAborted());
    EXPECT_TRUE(boxes.empty());
}

TEST(Levels, ThresholdsGrowByTheStep) {
    const Tuning t;
    struct Case {
        int experience, level;
    } cases[] = {{0, 1}, {99, 1}, {100, 2}, {219, 2}, {220, 3}, {360, 4}, {2000000000, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelFromExperience(t, c.experience), c.level) << c.experience;
    for (int level : {1, 2, 3, 4, 50, 100}) {
        EXPECT_EQ(LevelFromExperience(t, ExperienceForLevel(t, level)), level);
        if (level > 1) {
            EXPECT_EQ(LevelFromExperience(t, ExperienceForLevel(t, level) - 1), level - 1);
        }
    }
    // Levels above 100 are clamped, so 150 gives the same threshold as 100.
    EXPECT_EQ(ExperienceForLevel(t, 150), ExperienceForLevel(t, 100));
}

}  // namespace
}  // namespace velmora
