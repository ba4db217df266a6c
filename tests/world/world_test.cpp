/*
 * Unit tests of the World model and of its number and date text helpers. Most tests use the
 * WorldModel fixture, which loads scenario 0 of the small compiled world before each test. The
 * tests then change records in place, call a Recompute, Remove or New method, and check the
 * derived values and counts. The cases cover load-time derivation, treasure pruning, reports for
 * the player, removal, per-King corps lists, hit testing towns on an attached map, strength
 * formulas and the message queue.
 */
#include "world/world.h"

#include <gtest/gtest.h>

#include "world/tuning.h"
#include "world_test_util.h"

namespace velmora {
namespace {

// ChineseNumber returns GBK, so each result is converted to UTF-8 before comparing. The cases
// cover a gap inside a number, the teens written without a leading one, ten-thousands,
// hundred-millions, zero and a negative. DateText writes year 190 in Chinese but year 50 as plain
// digits.
TEST(ChineseNumbers, AsTheCalendarWritesThem) {
    struct Case {
        int64_t n;
        const char* text;
    } cases[] = {{189, "一百八十九"},
                 {208, "二百零八"},
                 {2000, "二千"},
                 {12, "十二"},
                 {10, "十"},
                 {15, "十五"},
                 {10000, "一万"},
                 {100000, "十万"},
                 {10010, "一万零一十"},
                 {100000000, "一亿"},
                 {1000100, "一百万零一百"},
                 {0, "零"},
                 {-3, "负三"},
                 {221, "二百二十一"}};
    for (const Case& c : cases) EXPECT_EQ(GbkToUtf8(ChineseNumber(c.n)), c.text) << c.n;
    EXPECT_EQ(GbkToUtf8(DateText(190, 1, 1)), "公元一百九十年一月一日");
    EXPECT_EQ(DateText(50, 1, 1), "50 year,1 month,1 day");
}

// Each test starts from scenario 0 of SmallSource: year 190, four generals, Kings 1 and 3, and
// three towns.
class WorldModel : public test::WorldFiles {
  protected:
    void SetUp() override {
        WorldFiles::SetUp();
        std::string error;
        ASSERT_TRUE(W().LoadScenarioBytes(0, worldFile, &error)) << error;
    }
};

// Worked numbers for general 1, born in 161: age 190 - 161 = 29; staminaMax 150 * 5 / 9 = 83;
// mpMax 500 / 9 = 55.
TEST_F(WorldModel, ScenarioLoadSetsDateAgesAndDerivedValues) {
    World& w = W();
    EXPECT_EQ(w.Year(), 190);
    EXPECT_EQ(w.GeneralsCount(), 4);
    const General* g1 = w.FindGeneral(1);
    EXPECT_EQ(g1->age, 190 - 161);
    EXPECT_EQ(w.FindGeneral(4)->age, 0);  // birth year 0: no age
    // staminaMax and mpMax of 0 come from attack, defence and brains.
    EXPECT_EQ(g1->staminaMax, (80 + 70) * 5 / 9);
    EXPECT_EQ(g1->stamina, g1->staminaMax);
    EXPECT_EQ(g1->mpMax, 50 * 10 / 9);
    EXPECT_EQ(g1->level, 2);
    EXPECT_EQ(g1->loyalty, 100);  // his own King
    EXPECT_EQ(g1->attackBonus, 10);
    EXPECT_EQ(g1->brainsBonus, 12);
    EXPECT_EQ(g1->soldiers[1].count, 5);  // count above the limit is cut
    EXPECT_EQ(g1->soldierTotal, 10 + 5);
    const Town* t1 = w.FindTown(1);
    EXPECT_EQ(t1->x, 1000);
    EXPECT_EQ(t1->generalCount, 2);
    EXPECT_EQ(t1->governorId, 1);
    EXPECT_EQ(g1->x, 1000);
    EXPECT_EQ(w.FindTown(3)->freeCount, 1);
    const King* k1 = w.FindKing(1);
    EXPECT_EQ(k1->generalCount, 2);
    EXPECT_EQ(k1->townCount, 1);
    EXPECT_EQ(w.FindGeneral(2)->flagColour, 3);
}

// Id 77 names no treasure and is dropped. The survivors 4 and 2 move to the front and the freed
// slot is zeroed. The defence bonus of 8 is the value of treasure 2.
TEST_F(WorldModel, TreasuresThatAreGoneOrNotCarriedAreDropped) {
    World& w = W();
    General* g = w.FindGeneral(2);
    g->treasures[0] = 77;  // no such treasure
    g->treasures[1] = 4;   // kept type 201
    g->treasures[2] = 2;
    w.RecomputeGeneral(2);
    EXPECT_EQ(g->treasureCount, 2);
    EXPECT_EQ(g->treasures[0], 4);
    EXPECT_EQ(g->treasures[1], 2);
    EXPECT_EQ(g->treasures[2], 0);
    EXPECT_EQ(g->defenceBonus, 8);
}

// General 3 was the only one in town 2, so the town loses its King. Because King 3 is the
// player's, exactly one report is added.
TEST_F(WorldModel, AnEmptiedTownOfThePlayerIsReported) {
    World& w = W();
    w.SetPlayerKing(3);
    w.FindGeneral(3)->townId = 1;  // leaves town 2 empty
    w.RecomputeTown(2);
    EXPECT_EQ(w.FindTown(2)->kingId, 0);
    ASSERT_EQ(w.Reports().size(), 1u);
}

// RemoveKing answers false for an unknown id. No corps exist yet, so RemoveCorps(1) also fails.
TEST_F(WorldModel, RemoveKingAndCorps) {
    World& w = W();
    EXPECT_FALSE(w.RemoveKing(99));
    EXPECT_TRUE(w.RemoveKing(3));
    EXPECT_EQ(w.KingsCount(), 1);
    EXPECT_EQ(w.FindKing(3), nullptr);
    EXPECT_FALSE(w.RemoveCorps(1));
}

TEST_F(WorldModel, AKingListsAtMostEightyCorps) {
    World& w = W();
    // Leaders need not exist for the lists; 80 corps for King 1, then one more is refused.
    for (int id = 10; id < 90; ++id) ASSERT_NE(w.NewCorps(id, 1), nullptr) << id;
    EXPECT_EQ(w.NewCorps(95, 1), nullptr);
    EXPECT_NE(w.NewCorps(95, 3), nullptr);  // another King still may
    EXPECT_EQ(w.NewCorps(95, 3), nullptr);  // but not a second corps of the same leader
    // corpsCount is taken from the King's list after RecomputeKing, so it matches the 80 corps
    // accepted.
    w.RecomputeKing(1);
    EXPECT_EQ(w.FindKing(1)->corpsCount, 80);
}

// A pixel value of 0 is transparent, and the town drawn later wins where pictures overlap. (8,8)
// lies in both pictures and resolves to town 2; (17,17) lies past town 2's span of 7 to 16; (-1,0)
// is off the map.
TEST_F(WorldModel, ATownIsHitOnItsVisiblePixelsTopmostFirst) {
    World& w = W();
    const std::string first = w.FindTown(1)->name, second = w.FindTown(2)->name;
    // Town 1: a 10 x 10 picture whose left half is blank; town 2, drawn later, overlaps its
    // lower right quarter.
    std::vector<uint8_t> half(100, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x) half[static_cast<size_t>(y) * 10 + x] = 1;
    StrategicMap map;
    map.mesh.cellWidth = map.mesh.cellHeight = 10;
    map.mesh.columns = map.mesh.rows = 4;
    map.mesh.passable.assign(16, 1);
    map.places.push_back({first, 0, 0, 10, 10, half});
    map.places.push_back({second, 7, 7, 10, 10, std::vector<uint8_t>(100, 1)});
    w.AttachMap(map);
    struct Case {
        int x, y, town;
    } cases[] = {{2, 2, -1}, {6, 2, 1}, {8, 8, 2}, {12, 12, 2}, {17, 17, -1}, {-1, 0, -1}};
    for (const Case& c : cases) EXPECT_EQ(w.TownAt(c.x, c.y), c.town) << c.x << "," << c.y;
}

// Sword strength is 220 * 10 * 2 / 200 = 22. For the player's general, OwnStrength also adds
// brains, the brains bonus and mp. Town 3 belongs to no King and scores 0.
TEST_F(WorldModel, StrengthValues) {
    World& w = W();
    const General& g = *w.FindGeneral(1);
    // (morale + training + 100) * count * factor / 200 for sword (factor 2).
    EXPECT_EQ(w.KindStrength(g, 0), (70 + 50 + 100) * 10 * 2 / 200);
    EXPECT_EQ(w.KindStrength(g, 2), 0);  // kind 3 is not in this world
    int own = (80 + 10 + 70 + 100) * g.stamina / 3000;
    EXPECT_EQ(w.OwnStrength(g), own);
    w.SetPlayerKing(1);
    EXPECT_EQ(w.OwnStrength(g), (80 + 10 + 70 + 50 + 12 + 100) * (g.stamina + g.mp) / 3000);
    Town& t = *w.FindTown(1);
    const int bare = w.TownStrength(t, true);
    ASSERT_GT(bare, 0);
    // The walls' factor (defence + 100) / 100 is taken whole: 1 up to defence 99, 2 at 100.
    struct Case {
        int defence, factor;
    } cases[] = {{0, 1}, {80, 1}, {99, 1}, {100, 2}};
    for (const Case& c : cases) {
        t.defence = c.defence;
        EXPECT_EQ(w.TownStrength(t, false), bare * c.factor) << c.defence;
        EXPECT_EQ(w.TownStrength(t, true), bare);
    }
    EXPECT_EQ(w.TownStrength(*w.FindTown(3), false), 0);
}

// Reports skip the queue and go straight to Reports(). The fourth pop removes a second identical
// "x" and returns null, so four entries are gone although only three pointers came back.
TEST_F(WorldModel, MessageQueueRules) {
    World& w = W();
    w.PostMessage({kMsgReport, 0, 0, 0, 0, "report"});
    EXPECT_EQ(w.QueuedMessages(), 0);
    EXPECT_EQ(w.Reports().back(), "report");
    w.PostMessage({kMsgRain, 1, 0, 0, 0, ""});
    w.PostMessage({kMsgSnow, 1, 0, 0, 0, ""});  // empty after empty: dropped
    w.PostMessage({kMsgReportRefresh, 0, 0, 0, 0, ""});
    EXPECT_EQ(w.QueuedMessages(), 2);
    for (int i = 0; i < 50; ++i) w.PostMessage({kMsgPlayerSucceeded, i, 0, 0, 0, "x"});
    EXPECT_EQ(w.QueuedMessages(), kMessageQueueSize);
    ASSERT_NE(w.PopMessage(), nullptr);
    ASSERT_NE(w.PopMessage(), nullptr);
    ASSERT_NE(w.PopMessage(), nullptr);  // first "x"
    EXPECT_EQ(w.PopMessage(), nullptr);  // same kind and text: swallowed
    EXPECT_EQ(w.QueuedMessages(), kMessageQueueSize - 4);
    w.ClearMessages();
    EXPECT_EQ(w.PopMessage(), nullptr);
}

}  // namespace
}  // namespace velmora
