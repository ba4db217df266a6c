// The player's expedition as one command: what it refuses (and then changes nothing), what it
// forms, and the report it hands the dialog; who is busy and who persuades a prisoner.
#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "sim_test_util.h"
#include "simulation/invariants.h"
#include "simulation/rules_util.h"

namespace velmora {
namespace {

using test::SmallWorld;

// Fixture helpers for town 1, generals by id, and an expedition order, all on the small world that
// SetUp builds.
class Expedition : public SmallWorld {
  protected:
    Town& T1() { return *W().FindTown(1); }
    General& G(int id) { return *W().FindGeneral(id); }
    // The town defaults to 1, so an order comes from T1 unless a case names another town.
    static ExpeditionOrder Order(std::vector<int> generals, int leader, int money, int food,
                                 int town = 1) {
        ExpeditionOrder o;
        o.town = town;
        o.leader = leader;
        o.generals = std::move(generals);
        o.money = money;
        o.food = food;
        return o;
    }
};

TEST_F(Expedition, ARefusedExpeditionSaysWhyAndChangesNothing) {
    G(2).work = kWorkDevelop;
    G(2).daysLeft = 5;
    // The expected refusal for a busy general is built from the same work label the rules use, so
    // the test follows that label if it changes.
    const std::string busy = "G2" + rules::Text(rules::WorkLabel(kWorkDevelop)) + Gbk("中");
    struct Case {
        const char* what;
        ExpeditionOrder order;
        std::string text;
    };
    // Two cases expect an empty text: a leader who is not among the marked generals, and town 9,
    // which the small world does not have.
    const Case cases[] = {
        {"no general marked", Order({}, 0, 100, 100), Gbk("没选择将")},
        {"a leader not marked", Order({2}, 1, 100, 100), ""},
        {"no such town", Order({1}, 1, 100, 100, 9), ""},
        {"a general still at a work", Order({1, 2}, 1, 100, 100), busy},
        {"a leader who serves nobody", Order({4}, 4, 100, 100), Gbk("建立失败!")},
    };
    // G4 is freed before the snapshot, so the last case fails only because its leader serves
    // nobody, and that change belongs to the state every refusal is compared against.
    G(4).status = kStatusFree;
    // Every refusal must leave the whole saved world byte for byte unchanged, not just the corps
    // count at zero.
    const std::vector<uint8_t> before = W().SaveBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult r = sim->FormExpedition(c.order);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(W().CorpsCount(), 0);
        EXPECT_EQ(W().SaveBytes(), before);
    }
}

TEST_F(Expedition, AFormedCorpsTakesTheMarkedAndReportsWhatItCarries) {
    struct Case {
        const char* what;
        int money, food;
        int moneyTaken, foodTaken;
    };
    // T1 holds 5000 gold and 5000 food, so asking 9000 of each takes 5000 and leaves the town with
    // nothing.
    const Case cases[] = {
        {"money and food", 1000, 600, 1000, 600},
        {"no food", 300, 0, 300, 0},
        {"more than the town has", 9000, 9000, 5000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs again so each case starts from a fresh world with full stores.
        SetUp();
        // The order lists G2 before G1, but the corps puts its leader, G1, first.
        const CommandResult r = sim->FormExpedition(Order({2, 1}, 1, c.money, c.food));
        ASSERT_TRUE(r.done) << r.text;
        const Corps* corps = W().FindCorps(r.id);
        ASSERT_NE(corps, nullptr);
        EXPECT_EQ(corps->generalCount, 2);
        EXPECT_EQ(corps->generals[0], 1);  // the leader first
        EXPECT_EQ(corps->money, c.moneyTaken);
        EXPECT_EQ(corps->food, c.foodTaken);
        EXPECT_EQ(T1().money, 5000 - c.moneyTaken);
        EXPECT_EQ(T1().food, 5000 - c.foodTaken);
        EXPECT_EQ(T1().generalCount, 0);
        EXPECT_EQ(r.text, ExpeditionReport("T1", "G1", 2, c.moneyTaken, c.foodTaken, 0,
                                           sim->CorpsFoodDays(r.id)));
        // The no-food warning appears exactly when the corps carries no food.
        EXPECT_EQ(r.text.find(Gbk("未带粮草!!!")) != std::string::npos, c.foodTaken == 0);
        EXPECT_EQ(CheckWorldInvariants(W()), "");
    }
}

TEST_F(Expedition, APersuaderIsFoundInTheTownOrAmongEveryServingGeneral) {
    G(4).status = kStatusPrisoner;
    G(1).work = kWorkPersuade;
    G(1).workParam = 4;
    EXPECT_TRUE(IsBusy(G(1)));
    EXPECT_FALSE(IsBusy(G(2)));
    G(2).work = kWorkWait;
    EXPECT_FALSE(IsBusy(G(2)));
    // G1's persuasion names prisoner 4 in its work parameter, so he is found when the search
    // covers his town, T1.
    EXPECT_EQ(PersuaderOf(W(), 4, &T1()), &G(1));
    EXPECT_EQ(PersuaderOf(W(), 4, W().FindTown(3)), nullptr);  // G1 serves in T1
    EXPECT_EQ(PersuaderOf(W(), 4), &G(1));
    EXPECT_EQ(PersuaderOf(W(), 3), nullptr);
    // Among every general only those serving count; within a town every general of it does.
    G(1).status = kStatusFree;
    EXPECT_EQ(PersuaderOf(W(), 4), nullptr);
    EXPECT_EQ(PersuaderOf(W(), 4, &T1()), &G(1));
}

}  // namespace
}  // namespace velmora
