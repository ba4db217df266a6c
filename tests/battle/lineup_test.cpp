/*
 * Checks the lineup record in several ways. SlotPosition turns a slot's cell offset by the
 * lineup's facing and scales it to pixels. EncodeLineup and ReadLineup round-trip the fixed-size
 * file and reject damaged bytes, and SortSlots orders slots by distance. LineupTable loads
 * numbered files from the User folder of a data root, and Deploy and Reform place and move a
 * general's soldiers. Lineups are built with AddSlot, which appends to one kind's list and returns
 * false once that kind is full. LineupTableTest resets the paths and the table, reached through
 * the static Get, before and after each test so no test sees lineups loaded by another.
 */
#include "battle/lineup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../data/test_util.h"
#include "battle_test_util.h"
#include "data/paths.h"

namespace velmora::battle {
namespace {

// Builds a lineup with one slot of kind 0 at cell offset (x, y), so SlotPosition can read it back
// as kind 0, index 0.
Lineup OneSlot(int x, int y, int xScale, int yScale, int facing) {
    Lineup lineup;
    lineup.AddSlot(0, x, y);
    lineup.xScale = xScale;
    lineup.yScale = yScale;
    lineup.facing = facing;
    return lineup;
}

// Traced at facing 90: (3, 2) with scales 32 and 24 gives dx 3 x 32 = 96 and dy -(2 x 24) = -48,
// because screen y grows downwards while the lineup's y grows upwards. At facing 0 the x offset
// turns to point down the screen. At 180 it points up, and at 270 it points left, where 2 x 10
// comes out as -19.
TEST(SlotPosition, TurnsAndScalesWithTheFormationsDegreeFactor) {
    struct Case {
        int x, y, xScale, yScale, facing, dx, dy;
    } cases[] = {
        {3, 2, 32, 24, 90, 96, -48},  // facing up: no turn, y grows upwards
        {-1, -4, 32, 24, 90, -32, 96},
        {1, 0, 32, 24, 0, 0, 31},  // the factor is a hair below
                                   // pi/180: the last pixel is lost
        {0, 1, 32, 24, 0, 23, 0},
        {1, 0, 32, 32, 45, 22, 22},
        {1, 0, 32, 32, 180, 0, -31},
        {2, 0, 10, 10, 270, -19, 0},
        // An offset from a damaged file far beyond the war map stops at the int range.
        {-2147483647, 0, 32, 32, 90, -2147483647 - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " facing " << c.facing);
        Lineup lineup = OneSlot(c.x, c.y, c.xScale, c.yScale, c.facing);
        // dx and dy start at 99, so a call that left them untouched could not pass a case
        // expecting 0.
        int dx = 99, dy = 99;
        ASSERT_TRUE(SlotPosition(lineup, 0, 0, &dx, &dy));
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

// Valid kinds run 0 to 5, and an index must be below that kind's count. -1 and 6 are not kinds,
// indices 1 and -1 lie outside kind 0's single slot, and kind 1 has no slot at all. Each refused
// call must leave the 7 and 8 in place.
TEST(SlotPosition, RefusesKindsAndIndicesWithoutASlot) {
    Lineup lineup = OneSlot(1, 1, 1, 1, 90);
    for (auto [kind, index] : {std::pair{-1, 0}, {6, 0}, {0, 1}, {0, -1}, {1, 0}}) {
        int dx = 7, dy = 8;
        EXPECT_FALSE(SlotPosition(lineup, kind, index, &dx, &dy)) << kind << " " << index;
        EXPECT_EQ(dx, 7);
        EXPECT_EQ(dy, 8);
    }
}

// Kind 2 is filled to its limit of 80, and kind 5 still takes a slot after that. The record starts
// with a 34-byte header text whose last byte is a terminating zero.
TEST(LineupFile, RoundTripsThroughTheFixedRecord) {
    Lineup lineup;
    for (int i = 0; i < 80; ++i) lineup.AddSlot(2, i - 40, 40 - i);
    lineup.AddSlot(5, 7, -9);
    EXPECT_FALSE(lineup.AddSlot(2, 0, 0));  // the 81st slot has no room
    std::vector<uint8_t> bytes = EncodeLineup(lineup);
    // 80 bytes of header area, then six kinds of 644 bytes each: 80 + 6 x 644 = 3944.
    ASSERT_EQ(bytes.size(), 3944u);
    EXPECT_EQ(std::memcmp(bytes.data(), "2.00 KESTRIN LINEUP DATA.1998 QZT\0", 34), 0);

    Lineup back;
    ASSERT_EQ(ReadLineup(bytes.data(), bytes.size(), &back), LineupError::kNone);
    EXPECT_EQ(back.count, lineup.count);
    EXPECT_EQ(back.x, lineup.x);
    EXPECT_EQ(back.y, lineup.y);
    EXPECT_EQ(back.name, "No Name");
}

// Starts from a valid one-slot record and spoils one part at a time. Kind 0's count is the int at
// byte 80, just past the header area, and with 644 bytes a kind, kind 5's count is at 80 + 644 x 5
// = 3300.
TEST(LineupFile, DamagedFilesLeaveTheLineupEmpty) {
    Lineup lineup;
    lineup.AddSlot(0, 1, 2);
    const std::vector<uint8_t> good = EncodeLineup(lineup);
    // Copies the good record and overwrites the four bytes at offset with v in the machine's byte
    // order.
    auto withInt = [&](size_t offset, int32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + offset, &v, 4);
        return b;
    };
    std::vector<uint8_t> otherHeader = good;
    // Changes one character inside the header text so it no longer matches.
    otherHeader[5] = 'k';
    std::vector<uint8_t> longerHeader = good;
    longerHeader[33] = 'X';  // the text goes on past the expected end
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        LineupError error;
    } cases[] = {
        {"empty", {}, LineupError::kTooShort},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 80),
         LineupError::kTooShort},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1),
         LineupError::kTooShort},
        {"other header", otherHeader, LineupError::kBadHeader},
        {"longer header text", longerHeader, LineupError::kBadHeader},
        {"count 81", withInt(80, 81), LineupError::kBadCount},
        {"negative count", withInt(80 + 644 * 5, -1), LineupError::kBadCount},
    };
    for (const Case& c : cases) {
        Lineup out;
        // out holds a slot before the read, so each case shows that a failed read clears every
        // count rather than keeping earlier contents.
        out.AddSlot(1, 5, 5);
        EXPECT_EQ(ReadLineup(c.bytes.data(), c.bytes.size(), &out), c.error) << c.what;
        EXPECT_EQ(out.count, (std::array<int, 6>{})) << c.what;
    }
}

TEST(LineupFile, BytesAfterTheHeaderTextsEndDoNotMatter) {
    Lineup lineup;
    lineup.AddSlot(4, 3, 3);
    std::vector<uint8_t> bytes = EncodeLineup(lineup);
    // Only the header text up to its zero is compared, so the remaining bytes 34 to 79 of the
    // header area may hold anything.
    for (int i = 34; i < 80; ++i) bytes[i] = static_cast<uint8_t>(i);
    Lineup back;
    ASSERT_EQ(ReadLineup(bytes.data(), bytes.size(), &back), LineupError::kNone);
    EXPECT_EQ(back.count[4], 1);
}

// The five slots lie at distances 3, 1, about 1.41, 1 and 3. (0, -1) and (1, 0) tie at 1 and keep
// their insertion order, as do (3, 0) and (0, 3) at 3.
TEST(Lineup, SortsSlotsNearestFirstKeepingTiesInOrder) {
    Lineup lineup;
    for (auto [x, y] : {std::pair{3, 0}, {0, -1}, {1, 1}, {1, 0}, {0, 3}}) lineup.AddSlot(1, x, y);
    lineup.SortSlots();
    const int xs[] = {0, 1, 1, 3, 0}, ys[] = {-1, 0, 1, 0, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lineup.x[1][i], xs[i]) << i;
        EXPECT_EQ(lineup.y[1][i], ys[i]) << i;
    }
}

class LineupTableTest : public test::BattleTest {
  protected:
    void SetUp() override {
        test::BattleTest::SetUp();
        ResetPaths();
        // The temporary folder becomes a data root, so files written under its User folder are
        // what the table reads.
        AddDataRoots(dir.Path());
        LineupTable::Reset();
    }
    void TearDown() override {
        test::BattleTest::TearDown();
        ResetPaths();
        LineupTable::Reset();
    }
    test::TempDir dir;
};

// Files 1 and 2 are valid, file 3 is absent, and file 4 holds 100 bytes, too few for a record. At
// is zero-based, so At(2) and At(3) show that a missing file and a damaged file both leave an
// empty lineup while the table still reports itself loaded.
TEST_F(LineupTableTest, AMissingFileLeavesItsLineupWithoutSlots) {
    Lineup first;
    first.AddSlot(0, 1, 0);
    Lineup second;
    second.AddSlot(0, 2, 0);
    dir.Write("User/line1.dat", EncodeLineup(first));
    dir.Write("User/line2.dat", EncodeLineup(second));
    dir.Write("User/line4.dat", std::vector<uint8_t>(100, 'x'));
    LineupTable& table = LineupTable::Get();
    table.LoadIfNeeded();
    EXPECT_TRUE(table.Loaded());
    EXPECT_EQ(table.At(0).count[0], 1);
    EXPECT_EQ(table.At(1).x[0][0], 2);
    EXPECT_EQ(table.At(2).count, (std::array<int, 6>{}));
    EXPECT_EQ(table.At(3).count, (std::array<int, 6>{}));
}

// line1.dat is the lineup Deploy uses and line3.dat is formation 2 for Reform. One slot is one
// 32-pixel cell, so slot (2, 0) puts the second swordsman 64 pixels right of the general.
TEST_F(LineupTableTest, DeployPutsSoldiersOnTheirSlotsAndReformWalksThemToTheNewOnes) {
    Lineup deploy;
    deploy.AddSlot(0, 1, 0);
    deploy.AddSlot(0, 2, 0);
    deploy.AddSlot(2, 0, 1);
    Lineup wedge;
    wedge.AddSlot(0, 0, 2);
    wedge.AddSlot(0, 0, 3);
    dir.Write("User/line1.dat", EncodeLineup(deploy));
    dir.Write("User/line3.dat", EncodeLineup(wedge));

    GeneralUnit* g = AddGeneral(1, 10, 10);
    Deploy(g, 90, {2, 0, 2, 0, 0});
    ASSERT_EQ(g->SoldierCount(), 4);
    // Facing up: x to the right, y upwards, one cell a slot.
    EXPECT_EQ(g->soldiers[0]->X(), g->X() + 32);
    EXPECT_EQ(g->soldiers[1]->X(), g->X() + 64);
    EXPECT_EQ(g->soldiers[2]->Y(), g->Y() - 32);
    // The second bowman has no slot: it stands next to its general.
    EXPECT_EQ(g->soldiers[3]->Y(), g->Y());
    EXPECT_NE(g->soldiers[3]->X(), g->X());

    g->formationFacing = 90;
    // Formation 2 is line3.dat: the two swordsmen get targets 2 and 3 cells above the general and
    // start walking to them.
    Reform(g, 2);
    EXPECT_EQ(g->soldiers[0]->state, kStateWalking);
    EXPECT_EQ(g->soldiers[0]->finalY, g->Y() - 64);
    EXPECT_EQ(g->soldiers[1]->finalY, g->Y() - 96);
    Reform(g, 7);  // ignored
    EXPECT_EQ(g->soldiers[1]->finalY, g->Y() - 96);
}

}  // namespace
}  // namespace velmora::battle
