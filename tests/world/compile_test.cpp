/*
 * Checks the world source pipeline: parsing the source text, compiling it into a world file and
 * reading each scenario back from the compiled bytes. Compile failures are checked by editing a
 * known line of the small source into a broken one and looking for both the source line number and
 * the message in the error. The last two error cases cover a value the compiled file's reader
 * would refuse and a declared count with too few lines after it.
 */
#include <gtest/gtest.h>

#include "world_test_util.h"

namespace velmora {
namespace {

TEST(WorldSource, CommentsCountAndListsAndAgesAreRead) {
    WorldSource parsed;
    std::string error;
    ASSERT_TRUE(ParseWorldSource(test::SmallSource(), &parsed, &error)) << error;
    EXPECT_EQ(parsed.statics.treasures.count, 4);  // the comment line counted, not stored
    EXPECT_EQ(parsed.statics.lineups.slots[0]->value, 0);
    EXPECT_STREQ(parsed.statics.lineups.slots[0]->text2, "text, with a comma");
    ASSERT_EQ(parsed.scenarios.size(), 4u);
    const WorldState& s3 = parsed.scenarios[3];
    EXPECT_EQ(s3.datedEvents.count, 2);
    EXPECT_EQ(s3.generals.count, 4);
    // Age is the scenario's start year minus the birth year: scenario 3 starts in 208, so a
    // general born in 161 is 47.
    EXPECT_EQ(s3.generals.slots[0]->age, 208 - 161);
    EXPECT_EQ(s3.generals.slots[0]->lineupCount, 2);
    // An empty list leaves the count at zero and the first slot zeroed, not unset.
    EXPECT_EQ(s3.generals.slots[1]->lineupCount, 0);  // "0" is an empty list
    EXPECT_EQ(s3.generals.slots[1]->lineups[0], 0);
    EXPECT_EQ(s3.towns.count, 3);
    EXPECT_EQ(s3.towns.slots[0]->neighbourCount, 2);
    EXPECT_EQ(s3.towns.slots[0]->training, 0);
    EXPECT_EQ(s3.kings.count, 2);
}

TEST(WorldSource, CompiledFileLoadsEveryScenarioWithTownPositions) {
    std::vector<uint8_t> dat = test::CompileSmall();
    for (int s = 0; s < 4; ++s) {
        // A new reader at the start of the bytes for each scenario, so every scenario is read the
        // same way and does not depend on the one before.
        ByteReader in(dat.data(), dat.size());
        WorldState state;
        std::string error;
        ASSERT_TRUE(ReadWorldFile(in, s, &state, &error)) << error;
        EXPECT_EQ(state.towns.slots[1]->x, 800);
        EXPECT_EQ(state.towns.slots[2]->x, 0);  // no position known
        // Scenarios 0 to 3 start 6 years apart: 190, 196, 202 and 208, matching the 208 used for
        // scenario 3's ages above.
        EXPECT_EQ(state.datedEvents.slots[0]->year, 190 + s * 6);
    }
}

// Each broken source names the line of the fault.
TEST(WorldSource, BrokenSourcesReportTheirLine) {
    auto g = [](const char* u) { return Utf8ToGbk(u); };
    std::string good = "1," + g("倚天剑") + ",IDG_OBJ1,1,10";
    struct Case {
        const char* name;
        std::string line;
        const char* expected;
    } cases[] = {
        {"not a number", "1," + g("倚天剑") + ",IDG_OBJ1,one,10", "not a number"},
        {"too few columns", "1,x,IDG_OBJ1,1", "missing column"},
        {"too many columns", good + ",7", "more columns"},
        {"name too long", "1,ABCDEFGHIJKLMNOPQ,IDG,1,10", "longer than 15"},
        {"id out of range", "81,x,IDG,1,10", "outside"},
        // The ranges of the compiled file's readers hold for the source too.
        {"value out of range", "1,x,IDG,1,20000", "m_ObjectNum: value = 20000 is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> source = test::SmallSource();
        // Replace the treasure on line 3 (header, comment, first treasure).
        std::string text(source.begin(), source.end());
        // Each case swaps the known good treasure line for its broken text, so the ASSERT keeps
        // the test honest if the small source changes.
        size_t at = text.find(good);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, good.size(), c.line);
        std::vector<uint8_t> broken(text.begin(), text.end());
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(CompileWorldSourceBytes(broken, nullptr, &out, &error));
        EXPECT_NE(error.find("line 3:"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // A general with nine lineups, in the first scenario's generals section.
    std::vector<uint8_t> source = test::SmallSource();
    std::string text(source.begin(), source.end());
    size_t at = text.find(",1 2,1 2,");
    ASSERT_NE(at, std::string::npos);
    // The nine characters ",1 2,1 2," become a nine-entry lineup list followed by the old second
    // list.
    text.replace(at, 9, ",1 2 3 4 5 6 7 8 9,1 2,");
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(CompileWorldSourceBytes(std::vector<uint8_t>(text.begin(), text.end()), nullptr,
                                         &out, &error));
    EXPECT_NE(error.find("line 20:"), std::string::npos) << error;
    EXPECT_NE(error.find("more than 8"), std::string::npos) << error;

    // Found by fuzzing: a birth year after the scenario's start compiled to a negative age that
    // the reader of the compiled file then refused.
    text.assign(source.begin(), source.end());
    at = text.find("2,G2,IDG_FACE2,162,");
    ASSERT_NE(at, std::string::npos);
    // The nineteen characters keep the line's layout and change only the birth year; 190 - 962
    // gives the age -772 in the expected message.
    text.replace(at, 19, "2,G2,IDG_FACE2,962,");
    EXPECT_FALSE(CompileWorldSourceBytes(std::vector<uint8_t>(text.begin(), text.end()), nullptr,
                                         &out, &error));
    EXPECT_NE(error.find("line 21: m_GeneralsNum: age = -772 is outside 0..1000"),
              std::string::npos)
        << error;
}

TEST(WorldSource, ACountLongerThanTheFileFails) {
    std::vector<uint8_t> source = test::SmallSource();
    // Dropping the last line's bytes leaves the declared count of its section larger than the
    // lines that follow.
    source.resize(source.size() - 11);  // the last line, "3,G3,5,60"
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(CompileWorldSourceBytes(source, nullptr, &out, &error));
    EXPECT_NE(error.find("fewer lines"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora
