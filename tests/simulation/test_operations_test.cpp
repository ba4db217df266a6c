/*
 * Exercises the simulation's debug operations on the small test world: filling and emptying the
 * soldiers of generals, towns and corps, enriching a town up to the money and food cap, putting
 * treasures in a town, creating a model general, granting a level and freeing prisoners. Each test
 * changes the world and then compares the cached soldier totals with a fresh recount, so an
 * operation that leaves a total behind fails. Totals reads the caches and RecomputedTotals
 * overwrites them, so a comparison must read Totals first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "sim_test_util.h"
#include "simulation/rules_util.h"
#include "world/tuning.h"

namespace velmora {
namespace {

using test::SmallWorld;

class DebugOperations : public SmallWorld {
  protected:
    // Soldier totals of towns 1..3, Kings 1 and 3 and every corps, in that order.
    std::vector<int> Totals() {
        std::vector<int> v;
        for (int t = 1; t <= 3; ++t) v.push_back(W().FindTown(t)->soldierTotal);
        for (int k : {1, 3}) v.push_back(W().FindKing(k)->soldierTotal);
        // Only occupied corps slots are read, in slot order, so there is one entry per corps; with
        // the first test's single corps the vector has six entries.
        for (int i = 0; i < kMaxCorps; ++i)
            if (const Corps* c = W().GetCorps(i)) v.push_back(c->soldierTotal);
        return v;
    }
    std::vector<int> RecomputedTotals() {
        // Towns and Kings are rebuilt first and then each corps; the result comes back in Totals'
        // order.
        W().RecomputeAll();
        for (int i = 0; i < kMaxCorps; ++i)
            if (const Corps* c = W().GetCorps(i)) W().RecomputeCorps(c->id);
        return Totals();
    }
    // A general of King king (0: free) in town; returns his id.
    int AddGeneral(int town, int king) {
        General* g = W().NewGeneral();
        std::snprintf(g->name, sizeof(g->name), "N%d", g->id);
        // King 0 gives a free general with no King; any other value makes him serve that King.
        g->status = king ? kStatusServing : kStatusFree;
        g->kingId = king;
        g->townId = town;
        g->attack = g->defence = g->brains = 50;
        // Count 1 with room for 30, in the {count, limit} order the town order tests use.
        g->soldiers[0] = {1, 30};
        // Town and King counts are not updated here; callers run RecomputeTown or RecomputeAll
        // before reading them.
        return g->id;
    }
};

TEST_F(DebugOperations, FillAndEmptyKeepTotalsEqualToARecomputation) {
    // General 2 leads a corps of King 1 out of town 1 (he has 20 + 10 of 30 + 25 soldiers).
    const int corps = sim->CreateCorps(100, 100, 0, 0, 2);
    ASSERT_GT(corps, 0);
    struct Step {
        const char* name;
        std::function<bool()> op;
        std::vector<int> expected;  // towns 1..3, Kings 1 and 3, the corps
    };
    // The steps run in order, each building on the one above: after filling general 1, King 1
    // holds town 1's 55 plus the corps' 30, 85; filling the corps lifts it to 55 and King 1 to
    // 110.
    const Step steps[] = {
        {"fill general 1", [&] { return sim->FillGeneral(1); }, {55, 0, 60, 85, 60, 30}},
        {"empty town 3", [&] { return sim->EmptyTown(3); }, {55, 0, 0, 85, 0, 30}},
        {"fill corps", [&] { return sim->FillCorps(corps); }, {55, 0, 0, 110, 0, 55}},
        {"empty general 1", [&] { return sim->EmptyGeneral(1); }, {0, 0, 0, 55, 0, 55}},
        {"fill town 3", [&] { return sim->FillTown(3); }, {0, 0, 110, 55, 110, 55}},
        {"empty corps", [&] { return sim->EmptyCorps(corps); }, {0, 0, 110, 0, 110, 0}},
        {"fill town 1", [&] { return sim->FillTown(1); }, {55, 0, 110, 55, 110, 0}},
        {"unknown general", [&] { return !sim->FillGeneral(99); }, {55, 0, 110, 55, 110, 0}},
        {"unknown corps", [&] { return !sim->EmptyCorps(99); }, {55, 0, 110, 55, 110, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The unknown-id steps negate the call, so a refusal passes and their totals must stay
        // unchanged.
        EXPECT_TRUE(s.op());
        const std::vector<int> after = Totals();
        EXPECT_EQ(after, s.expected);
        // The cached totals must equal a rebuild after every step, refusals included.
        EXPECT_EQ(RecomputedTotals(), after);
    }
    const General* g1 = W().FindGeneral(1);
    EXPECT_EQ(g1->loyalty, 100);
    EXPECT_EQ(g1->stamina, g1->staminaMax);
    EXPECT_EQ(g1->mp, g1->mpMax);
    const Town* t3 = W().FindTown(3);
    // Filling town 3 left its water, development and defence summing to 300.
    EXPECT_EQ(t3->water + t3->development + t3->defence, 300);
    const General* g2 = W().FindGeneral(2);
    // Emptying the corps he leads leaves these four values of general 2 summing to zero.
    EXPECT_EQ(g2->stamina + g2->mp + g2->training + g2->morale, 0);
}

TEST_F(DebugOperations, MoneyAndFoodStopAtTheCap) {
    struct Case {
        int money, food, moneyAfter, foodAfter;
    };
    // EnrichTown adds 10000 to money and to food, holding each at 999999: 989999 reaches it
    // exactly, 995000 stops there, and food of -300 becomes 9700.
    const Case cases[] = {{5000, 0, 15000, 10000},
                          {989999, 989998, 999999, 999998},
                          {995000, 999999, 999999, 999999},
                          {999999, -300, 999999, 9700}};
    for (const Case& c : cases) {
        Town* t = W().FindTown(1);
        t->money = c.money;
        t->food = c.food;
        EXPECT_TRUE(sim->EnrichTown(1));
        EXPECT_EQ(t->money, c.moneyAfter) << c.money;
        EXPECT_EQ(t->food, c.foodAfter) << c.food;
        // The King's cached money total must follow town 1's money.
        EXPECT_EQ(W().FindKing(1)->moneyTotal, c.moneyAfter);
    }
    EXPECT_FALSE(sim->EnrichTown(9));
}

TEST_F(DebugOperations, TreasureListHoldsForty) {
    Treasure* tr = W().State().treasures.Allocate(0);
    tr->id = 5;
    // Treasure 5 now exists and treasure 6 does not, which the refused case with 6 relies on.
    W().State().treasures.count = 1;
    struct Case {
        int town, treasure, before;
        bool accepted;
    };
    // A town holds at most forty: 39 before takes one more and 40 before is refused.
    const Case cases[] = {{1, 5, 0, true},  {1, 5, 39, true}, {1, 5, 40, false},
                          {1, 6, 0, false}, {9, 5, 0, false}, {2, 5, 12, true}};
    for (const Case& c : cases) {
        if (Town* t = W().FindTown(c.town)) t->treasureCount = c.before;
        EXPECT_EQ(sim->PutTreasureInTown(c.town, c.treasure), c.accepted)
            << c.town << " " << c.treasure << " " << c.before;
        if (const Town* t = W().FindTown(c.town)) {
            EXPECT_EQ(t->treasureCount, c.before + (c.accepted ? 1 : 0));
            if (c.accepted) {
                // An accepted treasure is appended at the old count's index.
                EXPECT_EQ(t->treasures[c.before], c.treasure);
            }
        }
    }
}

TEST_F(DebugOperations, ModelGeneralNeedsRoomInTownAndWorld) {
    struct Case {
        int townGenerals, worldGenerals;
        bool created;
    };
    // Town 1 starts with 2 generals, the world with 4.
    const Case cases[] = {{39, 100, true}, {40, 100, false}, {2, 238, true}, {2, 239, false}};
    // The names are compared in GBK, the encoding rules::Name returns.
    const std::set<std::string> names = {Utf8ToGbk("武天雄"), Utf8ToGbk("石长城"),
                                         Utf8ToGbk("文若海"), Utf8ToGbk("岳千钧"),
                                         Utf8ToGbk("云凌霄")};
    for (const Case& c : cases) {
        // The world is rebuilt for each case so generals added earlier do not carry over.
        SetUp();
        while (W().FindTown(1)->generalCount < c.townGenerals) {
            AddGeneral(1, 1);
            // The loop reads generalCount, which only changes after RecomputeTown.
            W().RecomputeTown(1);
        }
        while (W().GeneralsCount() < c.worldGenerals) AddGeneral(2, 0);
        W().RecomputeAll();
        const int id = sim->CreateModelGeneral(1);
        EXPECT_EQ(id != 0, c.created) << c.townGenerals << " " << c.worldGenerals;
        if (!id) {
            EXPECT_EQ(W().GeneralsCount(), c.worldGenerals);
            continue;
        }
        const General* g = W().FindGeneral(id);
        EXPECT_EQ(names.count(rules::Name(*g)), 1u);
        const int stats[5] = {g->attack, g->defence, g->brains, g->staminaMax, g->mpMax};
        int peaks = 0, sum = 0;
        for (int v : stats) {
            peaks += v == 250;
            sum += v;
        }
        EXPECT_EQ(peaks, 1);
        // One stat peaks at 250 and the other four share the remaining 400.
        EXPECT_EQ(sum, 650);
        EXPECT_EQ(g->level, 100);
        EXPECT_EQ(g->experience, ExperienceForLevel(W().Tune(), 100));
        EXPECT_EQ(g->kingId, 1);
        EXPECT_EQ(g->status, kStatusServing);
        EXPECT_EQ(g->lineupCount, 7);
        EXPECT_EQ(g->topSkills[7], 16);
        EXPECT_EQ(g->soldierTotal, 100);
        EXPECT_GE(g->age, 20);
        EXPECT_LT(g->age, 40);
        EXPECT_EQ(W().FindTown(1)->generalCount, c.townGenerals + 1);
        const int townTotal = W().FindTown(1)->soldierTotal;
        EXPECT_EQ(townTotal, RecomputedTotals()[0]);
    }
}

TEST_F(DebugOperations, GrantRaisesExactlyOneLevel) {
    struct Case {
        int level, extra;  // experience = start of the level + extra
        bool granted;
    };
    const Case cases[] = {{1, 0, true},  {1, 99, true},   {10, 0, true},  {10, 250, true},
                          {50, 0, true}, {98, 100, true}, {99, 0, false}, {100, 0, false}};
    for (const Case& c : cases) {
        General* g = W().FindGeneral(1);
        g->experience = ExperienceForLevel(W().Tune(), c.level) + c.extra;
        g->level = c.level;
        // The extra must stay inside the level, or the case would describe another level.
        ASSERT_EQ(LevelFromExperience(W().Tune(), g->experience), c.level);
        const int before = g->experience;
        const std::string report = sim->GrantOneLevel(1);
        EXPECT_EQ(!report.empty(), c.granted) << c.level;
        if (!c.granted) {
            EXPECT_EQ(g->experience, before);
            EXPECT_EQ(g->level, c.level);
            continue;
        }
        // The grant adds the full gap between level starts, so the extra carries over: level 10
        // plus 250 becomes the start of level 11 plus 250.
        const int step =
            ExperienceForLevel(W().Tune(), c.level + 1) - ExperienceForLevel(W().Tune(), c.level);
        EXPECT_EQ(g->experience - before, step) << c.level;
        EXPECT_EQ(g->level, c.level + 1) << c.level;
        EXPECT_NE(report.find(std::to_string(step)), std::string::npos);
        EXPECT_NE(report.find(InterfaceText("IDS_STR_UPTO") + std::to_string(c.level + 1)),
                  std::string::npos);
    }
}

TEST_F(DebugOperations, PrisonersOfThePlayersTownJoinHim) {
    W().SetPlayerKing(1);
    General* p = W().FindGeneral(3);
    p->status = kStatusPrisoner;
    p->townId = 1;
    // The recount puts general 3 into town 1's prisoner count before the release.
    W().RecomputeAll();
    EXPECT_EQ(sim->FreeTownPrisoners(3), 0);  // not a town of the player
    EXPECT_EQ(sim->FreeTownPrisoners(1), 1);
    EXPECT_EQ(p->status, kStatusServing);
    EXPECT_EQ(p->kingId, 1);
    EXPECT_EQ(W().FindTown(1)->prisonerCount, 0);
    // The freed general now counts for town 1 and King 1 and no longer for King 3.
    EXPECT_EQ(W().FindTown(1)->generalCount, 3);
    EXPECT_EQ(W().FindKing(1)->generalCount, 3);
    EXPECT_EQ(W().FindKing(3)->generalCount, 1);
    EXPECT_EQ(Totals(), RecomputedTotals());
}

}  // namespace
}  // namespace velmora
