#include "world/tuning.h"

#include <gtest/gtest.h>

#include "data/gda.h"
#include "world_test_util.h"

namespace velmora {
namespace {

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
    EXPECT_EQ(t.g_gsrun, 50);    // equal to the lower bound: ignored
    EXPECT_EQ(t.g_gsmpup, 100);  // equal to the upper bound: taken
    EXPECT_EQ(t.g_gsexp, 100);   // above the upper bound: ignored
    EXPECT_EQ(t.s_PopulationMax[2], 123456);
    EXPECT_EQ(t.g_townfoodup, 1);  // text reads as 0, taken with a negative bound, kept >= 1
}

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
         {t.g_gsupday, t.g_gspowerup, t.g_gsmpup, t.g_gsmoraleup, t.g_gsrun, t.g_townpopulationup,
          t.g_townwatereffect, t.g_towndevelopeffect, t.g_townmoneyup, t.g_townreservemaxup,
          t.g_townfoodup, t.g_objectup, t.g_workeffect, t.g_gsexp})
        EXPECT_GE(v, 1);
    EXPECT_EQ(t.g_disasterrate, 2);  // half of it divides too
    t.g_disasterrate = 1;
    GuardTuning(&t);
    EXPECT_EQ(t.g_disasterrate, 2);
}

class TuningFile : public test::DataState {};

TEST_F(TuningFile, AMissingTableLeavesTheDefaultsWithoutAFatalError) {
    test::TempDir dir;
    SetupPaths("VelmoraTuningTest", dir.Path());
    EscapeLuck(17) = 3;
    Tune().g_gsrun = 7;
    EXPECT_FALSE(LoadTuning());
    EXPECT_EQ(Tune().g_gsrun, 50);
    EXPECT_EQ(EscapeLuck(17), 100);
    EXPECT_FALSE(FatalAborted());
    EXPECT_TRUE(boxes.empty());
}

TEST(Levels, ThresholdsGrowByTheStep) {
    Tune() = Tuning{};
    struct Case {
        int experience, level;
    } cases[] = {{0, 1}, {99, 1}, {100, 2}, {219, 2}, {220, 3}, {360, 4}, {2000000000, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelFromExperience(c.experience), c.level) << c.experience;
    for (int level : {1, 2, 3, 4, 50, 100}) {
        EXPECT_EQ(LevelFromExperience(ExperienceForLevel(level)), level);
        if (level > 1) {
            EXPECT_EQ(LevelFromExperience(ExperienceForLevel(level) - 1), level - 1);
        }
    }
    EXPECT_EQ(ExperienceForLevel(150), ExperienceForLevel(100));
}

}  // namespace
}  // namespace velmora
