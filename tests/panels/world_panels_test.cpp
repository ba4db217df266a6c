// Information texts, status panel values, mini-map blinking and the report list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../simulation/sim_test_util.h"
#include "panels/info_texts.h"
#include "panels/world_panels.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "world/tuning.h"

namespace velmora::test {
namespace {

// Builds expected lines from the same interface text table the code under test reads, so the tests
// keep passing if a text's wording changes.
std::string T(const char* key) {
    return InterfaceText(key);
}

// Needs an exact whole-line match anywhere in the lines and ignores order. Tests use it where only
// presence matters, and front() or back() where position does.
bool Has(const InfoText& info, const std::string& line) {
    return std::find(info.lines.begin(), info.lines.end(), line) != info.lines.end();
}

TEST(TreasureText, EveryTypeHasItsLine) {
    World w;
    // Types 1–4, 101–120 and 201 give "add" or "learn" plus the stat name plus the value. 103 and
    // 104 join the value with no space. 211–252 give fixed lines that ignore the value. Gaps such
    // as 0, 5, 121, 210 and -1 give "type error".
    struct Case {
        int type, value;
        std::string text;
    } cases[] = {
        {1, 5, T("IDS_STR_ADD") + T("IDS_STR_ATTACKPOWER") + " 5"},
        {2, 6, T("IDS_STR_ADD") + T("IDS_STR_DEFENCEPOWER") + " 6"},
        {3, 7, T("IDS_STR_ADD") + T("IDS_STR_BRAINS") + " 7"},
        {4, 8, T("IDS_STR_ADD") + T("IDS_STR_SPEED") + " 8"},
        {101, 30, T("IDS_STR_ADD") + T("IDS_STR_POWER") + " 30"},
        {102, 20, T("IDS_STR_ADD") + T("IDS_STR_MP") + " 20"},
        {103, 9, T("IDS_STR_LEARN") + T("IDS_STR_TOPSKILL") + "9"},
        {104, 2, T("IDS_STR_LEARN") + T("IDS_STR_LINEUP") + "2"},
        {105, 10, T("IDS_STR_ADD") + T("IDS_STR_LIFE") + " 10"},
        {106, 11, T("IDS_STR_ADD") + T("IDS_STR_LOYALTY") + " 11"},
        {107, 12, T("IDS_STR_ADD") + T("IDS_STR_MORALE") + " 12"},
        {108, 13, T("IDS_STR_ADD") + T("IDS_STR_TRAINING") + " 13"},
        {109, 14, T("IDS_STR_ADD") + T("IDS_STR_MAX") + T("IDS_STR_POWER") + " 14"},
        {110, 15, T("IDS_STR_ADD") + T("IDS_STR_MAX") + T("IDS_STR_MP") + " 15"},
        {111, 3, T("IDS_STR_ADD") + T("IDS_STR_SWORD") + T("IDS_STR_UPLIMIT") + " 3"},
        {115, 4, T("IDS_STR_ADD") + T("IDS_STR_ARROW") + T("IDS_STR_UPLIMIT") + " 4"},
        {116, 5,
         T("IDS_STR_ADD") + T("IDS_STR_SWORD") + T("IDS_STR_LEAD") + T("IDS_STR_UPLIMIT") + " 5"},
        {120, 6,
         T("IDS_STR_ADD") + T("IDS_STR_ARROW") + T("IDS_STR_LEAD") + T("IDS_STR_UPLIMIT") + " 6"},
        {201, 7, T("IDS_STR_ADD") + T("IDS_STR_KING") + T("IDS_STR_REPUTE") + " 7"},
        {211, 0, Gbk("每天恢复体力")},
        {212, 0, Gbk("每天恢复气值")},
        {213, 0, Gbk("每天增加金钱")},
        {214, 0, Gbk("每天增加粮草")},
        {251, 0, Gbk("增加招降成功率")},
        {252, 0, Gbk("增加逃跑成功率")},
        {0, 1, "type error"},
        {5, 1, "type error"},
        {121, 1, "type error"},
        {210, 1, "type error"},
        {-1, 1, "type error"},
    };
    // Each case runs against an empty World. So type 103 with value 9 ends in the digits; the next
    // test shows the skill's name appearing once a skill with that id exists.
    for (const Case& c : cases) EXPECT_EQ(TreasureEffectText(w, c.type, c.value), c.text) << c.type;
}

TEST_F(SmallWorld, TreasureTextNamesTheSkillOrLineupLearnt) {
    // With one top skill of id 4 named Fire and a count of 1, type 103 with value 4 ends the line
    // in "Fire" instead of the number.
    TopSkillInfo* skill = W().State().topSkills.Allocate(0);
    skill->id = 4;
    std::snprintf(skill->name, sizeof(skill->name), "Fire");
    W().State().topSkills.count = 1;
    EXPECT_EQ(TreasureEffectText(W(), 103, 4), T("IDS_STR_LEARN") + T("IDS_STR_TOPSKILL") + "Fire");
}

// The title takes the owner's flag colour, the first line names the governor and the last line is
// TownStrength(t, false). The figures between are joined with two spaces, and pairs use a
// full-width slash.
TEST_F(SmallWorld, TownTextShowsTheTownsFigures) {
    Town* t = W().FindTown(1);
    t->governorId = 2;
    t->development = 41;
    t->water = 42;
    t->defence = 43;
    // The second soldier kind's reserve and pending show as one pair, "7／3", on a line with no
    // name in this fixture.
    t->reserve[1] = 7;
    t->pending[1] = 3;
    // treasureCount and hiddenCount make the "2／5" object line.
    t->treasureCount = 2;
    t->hiddenCount = 5;
    const InfoText info = TownText(W(), *t);
    EXPECT_EQ(info.title, "T1");
    EXPECT_EQ(info.titleColour.r, 132);  // King 1's flag colour
    EXPECT_EQ(info.lines.front(), T("IDS_STR_TOWNMASTER") + " G2");
    EXPECT_TRUE(Has(info, T("IDS_STR_SCALE") + "  3"));
    EXPECT_TRUE(Has(info, T("IDS_STR_POPULATION") + "  50000"));
    EXPECT_TRUE(Has(info, T("IDS_STR_OBJECT") + Gbk("  2／5")));
    EXPECT_TRUE(Has(info, T("IDS_STR_DEVELOPER") + "  41"));
    EXPECT_TRUE(Has(info, T("IDS_STR_WATER") + "  42"));
    EXPECT_TRUE(Has(info, T("IDS_STR_TOWNDEFENCE") + "  43"));
    EXPECT_TRUE(Has(info, Gbk("  7／3")));  // the second kind (no name in the fixture)
    EXPECT_EQ(info.lines.back(),
              T("IDS_STR_FIGHTPOWER") + "  " + std::to_string(W().TownStrength(*t, false)));
    // Without a governor, and for a town without owner.
    Town* free = W().FindTown(2);
    // A governorId of 0 shows the null text. Town 2 has no owner, so its title colour has red 150
    // instead of King 1's 132.
    free->governorId = 0;
    const InfoText other = TownText(W(), *free);
    EXPECT_EQ(other.lines.front(), T("IDS_STR_TOWNMASTER") + " " + T("IDS_STR_NULL"));
    EXPECT_EQ(other.titleColour.r, 150);
}

TEST_F(SmallWorld, GeneralTextShowsHisOwnLinesOutsideACorps) {
    General* g = W().FindGeneral(2);
    g->attackBonus = 4;
    g->daysLeft = -3;
    g->work = kWorkWater;
    g->experience = 1234;
    // EscapeLuck returns a writable reference. The value 17 shows in brackets after the level.
    W().EscapeLuck(2) = 17;
    const InfoText info = GeneralText(W(), *g);
    EXPECT_EQ(info.title, "G2");
    EXPECT_TRUE(Has(info, T("IDS_STR_KING") + "  G1"));
    EXPECT_TRUE(Has(info, T("IDS_STR_TOWN") + "  T1"));
    EXPECT_TRUE(Has(info, T("IDS_STR_AGE") + Gbk("  30／70")));
    EXPECT_TRUE(Has(info, T("IDS_STR_MODE") + "  " + T("IDS_STR_SERVE")));
    EXPECT_TRUE(Has(info, T("IDS_STR_WORK") + "  " + T("IDS_STR_WATER")));
    EXPECT_TRUE(Has(info, T("IDS_STR_TURNS") + "  0"));  // negative days show as 0
    EXPECT_TRUE(Has(info, T("IDS_STR_ATTACK") + Gbk("  60＋4")));
    EXPECT_TRUE(Has(info, T("IDS_STR_LEVEL") + "  " + std::to_string(g->level) + Gbk("（17）")));
    EXPECT_TRUE(Has(info, T("IDS_STR_EXPERIENCE") + "  1234"));
    EXPECT_TRUE(Has(info, Gbk("  20／30")));  // first soldier kind
    EXPECT_EQ(info.lines.back(),
              T("IDS_STR_FIGHTPOWER") + "  " + std::to_string(W().GeneralStrength(*g)));
}

// CreateCorps(300, 100, 100, 50, 2) puts general 2 at the head of a corps. The text then shows
// where the corps was made, its position, goal, habitus and command, and the money 100 and food 50
// it carries. The last line uses CorpsStrength.
TEST_F(SmallWorld, GeneralTextOfAMarchingGeneralShowsHisCorps) {
    const int corps = sim->CreateCorps(300, 100, 100, 50, 2);
    ASSERT_GT(corps, 0);
    Corps* c = W().FindCorps(corps);
    c->goalX = 500;
    c->goalY = 100;
    // Command and habitus are set directly, so the text's names for retreat and moving are tested
    // without the simulation running.
    c->command = kCommandRetreat;
    c->habitus = kHabitusMoving;
    const InfoText info = GeneralText(W(), *W().FindGeneral(2));
    EXPECT_EQ(info.lines.front(), T("IDS_STR_KING") + "  G1");
    EXPECT_TRUE(Has(info, T("IDS_STR_MAKECROPS") + "  T1(300,100)"));
    EXPECT_TRUE(Has(info, T("IDS_STR_POSITION") + "  (300,100)"));
    EXPECT_TRUE(Has(info, T("IDS_STR_GOAL") + "  (500,100)"));
    EXPECT_TRUE(Has(info, T("IDS_STR_HABITUS") + "  " + T("IDS_STR_MOVE")));
    EXPECT_TRUE(Has(info, T("IDS_STR_COMMAND") + "  " + T("IDS_STR_RETREAT")));
    EXPECT_TRUE(Has(info, T("IDS_STR_MONEY") + "  100"));
    EXPECT_TRUE(Has(info, T("IDS_STR_FOOD") + "  50"));
    EXPECT_EQ(info.lines.back(),
              T("IDS_STR_FIGHTPOWER") + "  " + std::to_string(W().CorpsStrength(*c)));
}

TEST_F(SmallWorld, KingTextAndPanelsCarryTheTotals) {
    const King* k = W().FindKing(1);
    const InfoText info = KingText(W(), *k);
    // Exactly seven lines in a fixed order; the indices below depend on it.
    ASSERT_EQ(info.lines.size(), 7u);
    EXPECT_EQ(info.lines[0], T("IDS_STR_REPUTE") + "  60");
    EXPECT_EQ(info.lines[4], T("IDS_STR_GENERALS") + "  2");
    EXPECT_EQ(info.lines[5], T("IDS_STR_TOWN") + "  1");

    const panels::BarContent bar = panels::KingBar(W(), *k);
    EXPECT_EQ(bar.name, "G1");
    // The bar repeats the totals: row 0 is one town, row 1 is two generals, and row 4 is the
    // King's soldierTotal.
    EXPECT_EQ(bar.rows[0].value, 1);
    EXPECT_EQ(bar.rows[1].value, 2);
    EXPECT_EQ(bar.rows[4].value, k->soldierTotal);
    const std::array<int, 8> header = panels::KingHeaderValues(W(), *k);
    EXPECT_EQ(header[0], 30);  // the ruler's age
    EXPECT_EQ(header[6], 60);  // his brains
}

TEST_F(SmallWorld, TownBarShowsGovernorForThePlayerAndRulerForOthers) {
    W().FindGeneral(1)->portraitImage = 11;
    W().FindGeneral(2)->portraitImage = 22;
    Town* t = W().FindTown(1);
    t->governorId = 2;
    // Town 1 belongs to King 1, so when the player is King 3 the bar shows the ruler's portrait
    // (11). Once the player owns the town, it shows the governor's portrait (22) and name. With no
    // governor the name is "--".
    W().SetPlayerKing(3);
    EXPECT_EQ(panels::TownBar(W(), *t).portrait, 11);
    W().SetPlayerKing(1);
    panels::BarContent bar = panels::TownBar(W(), *t);
    EXPECT_EQ(bar.portrait, 22);
    EXPECT_EQ(bar.rows[0].text, "G2");
    t->governorId = 0;
    EXPECT_EQ(panels::TownBar(W(), *t).rows[0].text, "--");
}

TEST(MiniMapDots, PlayerTownsBlinkOnlyWhileNothingIsSelected) {
    struct Case {
        bool player, selection;
        int phase;
        bool shown;
    } cases[] = {
        {false, false, 0, true}, {false, false, 1, true}, {true, false, 0, true},
        {true, false, 1, false}, {true, true, 1, true},   {true, true, 0, true},
    };
    // Only the player's towns blink, and only while nothing is selected. For example, player true,
    // selection false and phase 1 hides the dot, while the same with a selection shows it at
    // either phase.
    for (const Case& c : cases)
        EXPECT_EQ(panels::TownDotShown(c.player, c.selection, c.phase), c.shown)
            << c.player << c.selection << c.phase;
}

TEST_F(SmallWorld, ReportsBecomeNoticesOnce) {
    WorldViews views(W());
    gui::EffectList& list = views.ReportList();
    // Cleared at the start and the end so the counts below hold only this test's notices.
    list.Clear();
    W().PostMessage({kMsgReport, 0, 0, 0, 0, "one"});
    W().PostMessage({kMsgReport, 0, 0, 0, 0, ""});  // an empty report falls too
    EXPECT_EQ(panels::ShowReports(W(), views), 2);
    EXPECT_EQ(list.Count(), 2);
    // Zero on the second call because the first already took both reports off the queue.
    EXPECT_EQ(panels::ShowReports(W(), views), 0);  // each line only once
    EXPECT_TRUE(panels::ShowTakenMessage(views, {kMsgReportRefresh, 0, 0, 0, 0, "two"}));
    EXPECT_FALSE(panels::ShowTakenMessage(views, {kMsgReportRefresh, 0, 0, 0, 0, ""}));
    EXPECT_FALSE(panels::ShowTakenMessage(views, {kMsgRain, 1, 0, 0, 0, "rain"}));
    // Three notices: the two reports plus the one refresh that had text. An empty refresh and a
    // rain message add nothing and return false.
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
}

// The way of a corps on the march: marks every 12 pixels from where it stands to the end of its
// path, none for a corps that stands.
TEST_F(SmallWorld, AMarchingCorpsShowsItsWayToItsGoal) {
    // The start point equals the position, so travelled is zero. Habitus decides whether any marks
    // are drawn.
    auto corps = [](int x, int y, int goalX, int goalY, int habitus) {
        Corps c{};
        c.id = 1;
        c.x = c.startX = x;
        c.y = c.startY = y;
        c.goalX = goalX;
        c.goalY = goalY;
        c.habitus = habitus;
        return c;
    };
    using P = std::vector<PathPoint>;
    // A stopped corps, one standing on its goal or one fighting gets no marks. Without a map the
    // way is the straight line in 12-pixel steps ending exactly on the goal: 0 to 50 gives 12, 24,
    // 36, 48, then a short step to 50; 40 up to 10 gives 28, 16, 10.
    struct Case {
        const char* what;
        Corps c;
        P marks;
    } cases[] = {
        {"standing", corps(0, 0, 50, 0, kHabitusStopped), P{}},
        {"arrived", corps(50, 0, 50, 0, kHabitusMoving), P{}},
        {"fighting", corps(0, 0, 50, 0, kHabitusFighting), P{}},
        {"no path yet: the straight line", corps(0, 0, 50, 0, kHabitusMoving),
         P{{12, 0}, {24, 0}, {36, 0}, {48, 0}, {50, 0}}},
        {"upwards", corps(10, 40, 10, 10, kHabitusMoving), P{{10, 28}, {10, 16}, {10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(panels::CorpsWayMarks(W(), c.c, 12), c.marks);
    }

    // Round a wall: the path finder's way, every mark on open ground, from a little ahead of
    // where the corps stands now to its goal.
    StrategicMap map;
    // A 20 by 20 grid (400 cells, all open) with cells 10 pixels square.
    map.mesh = {10, 10, 20, 20, std::vector<uint8_t>(400, 1)};
    // Index row × 20 + 10 closes column 10 for rows 0–15, a wall from y 0 to 159. A corps at y 25
    // must go round below it, through rows 16–19.
    for (int row = 0; row < 16; ++row) map.mesh.passable[static_cast<size_t>(row * 20 + 10)] = 0;
    W().AttachMap(map);
    Corps c = corps(55, 25, 155, 25, kHabitusMoving);
    for (int travelled : {0, 60, 150}) {
        SCOPED_TRACE(travelled);
        c.travelled = travelled;
        // PointAlongPath moves c.x and c.y to the point reached after travelled pixels, so the
        // marks are checked from where the corps really stands. A positive result is required.
        ASSERT_GT(W().PathFinder()->PointAlongPath(c.id, c.startX, c.startY, c.goalX, c.goalY,
                                                   travelled, &c.x, &c.y, nullptr),
                  0);
        const P marks = panels::CorpsWayMarks(W(), c, 12);
        ASSERT_GE(marks.size(), 2u);
        EXPECT_EQ(marks.back(), (PathPoint{155, 25}));
        // The first mark lies within one 12-pixel step of the current position, with a pixel of
        // rounding allowed.
        EXPECT_LE(std::hypot(marks[0].x - c.x, marks[0].y - c.y), 13.0);
        for (size_t i = 0; i < marks.size(); ++i) {
            // Each mark divided by the cell size must land in an open cell, so the way never
            // crosses the wall.
            EXPECT_TRUE(map.mesh.Open(marks[i].x / 10, marks[i].y / 10)) << i;
            if (i > 0) {
                EXPECT_LE(std::hypot(marks[i].x - marks[i - 1].x, marks[i].y - marks[i - 1].y),
                          13.0)
                    << i;
            }
        }
        // The way round the wall is longer than the straight line, and shortens as it is walked.
        if (travelled == 0) {
            // The straight line is 100 pixels, about 8 marks, so more than 8 marks shows the way
            // goes round the wall.
            EXPECT_GT(marks.size(), 100u / 12);
        }
    }
    W().DetachMap();
}

}  // namespace
}  // namespace velmora::test
