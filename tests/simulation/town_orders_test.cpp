// The town orders of the player: soldiers between the reserve and a general, the reward and the
// food trade. Each case starts from a world whose totals equal their recount and must leave it
// so, whether the order is carried out or refused.
#include <gtest/gtest.h>

#include "sim_test_util.h"
#include "simulation/invariants.h"
#include "world/tuning.h"

namespace velmora {
namespace {

using test::SmallWorld;

// T1 and G dereference their lookups without checks, so they take only ids the small world has.
class TownOrders : public SmallWorld {
  protected:
    Town& T1() { return *W().FindTown(1); }
    General& G(int id) { return *W().FindGeneral(id); }
    // The broken invariants and stale King totals, empty when there are none.
    std::string Faults() { return CheckWorldInvariants(W()) + CheckKingTotals(W()); }
    // Makes the totals agree with values a case has set directly.
    void Recount() {
        W().RecomputeAll();
        // A failed ASSERT here only returns from Recount; the calling case goes on, but the
        // failure is recorded.
        ASSERT_EQ(Faults(), "");
    }
};

TEST_F(TownOrders, SoldiersMoveBetweenReserveAndGeneralWithinBothLimits) {
    // G1 of T1 leads kind 1 ({count, limit}); the reserve of T1 holds `reserve` of kind 1 with
    // room for `capacity` soldiers in all.
    struct Case {
        const char* what;
        bool toGeneral, all;
        int reserve, count, limit, capacity, kind;
        OrderRefusal refusal;
        // Every refusal has moved zero, so the checks below then prove nothing changed.
        int moved;
    };
    // "All that fit" moves 10, the room under a limit of 30 with 20 led, though the reserve has
    // 15; "all the room left" moves 7 because a reserve of 5 has room for 12; a limit of 0 counts
    // as a full general.
    const Case cases[] = {
        {"one to the general", true, false, 5, 20, 30, 100, 1, OrderRefusal::kDone, 1},
        {"all that fit", true, true, 15, 20, 30, 100, 1, OrderRefusal::kDone, 10},
        {"all there are", true, true, 4, 20, 30, 100, 1, OrderRefusal::kDone, 4},
        {"a full general", true, true, 5, 30, 30, 100, 1, OrderRefusal::kGeneralFull, 0},
        {"one to a full general", true, false, 5, 30, 30, 100, 1, OrderRefusal::kGeneralFull, 0},
        {"a kind he cannot lead", true, true, 5, 0, 0, 100, 1, OrderRefusal::kGeneralFull, 0},
        {"an empty reserve", true, true, 0, 20, 30, 100, 1, OrderRefusal::kNoSoldiers, 0},
        {"no such kind", true, true, 5, 20, 30, 100, 9, OrderRefusal::kNoSuchKind, 0},
        {"one to the reserve", false, false, 5, 20, 30, 100, 1, OrderRefusal::kDone, 1},
        {"all to the reserve", false, true, 5, 20, 30, 100, 1, OrderRefusal::kDone, 20},
        {"all the room left", false, true, 5, 20, 30, 12, 1, OrderRefusal::kDone, 7},
        {"a full reserve", false, true, 5, 20, 30, 5, 1, OrderRefusal::kReserveFull, 0},
        {"a general without any", false, true, 5, 0, 30, 100, 1, OrderRefusal::kNoSoldiers, 0},
        {"kind zero", false, false, 5, 20, 30, 100, 0, OrderRefusal::kNoSuchKind, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes straight into the world, and Recount makes the totals agree before the
        // order runs.
        T1().reserve[0] = c.reserve;
        G(1).soldiers[0] = {c.count, c.limit};
        Recount();
        T1().reserveCapacity = c.capacity;  // after the recount, which sets it from the population
        // The King's soldier total rises by what reaches the general and falls by what goes to the
        // reserve, so reserve soldiers are not counted in it.
        const int kingSoldiers = W().FindKing(1)->soldierTotal;
        const CommandResult r = c.toGeneral ? sim->SoldiersToGeneral(1, 1, c.kind, c.all)
                                            : sim->SoldiersToReserve(1, 1, c.kind, c.all);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.amount, c.moved);
        // +1 when soldiers go to the general, -1 when they go to the reserve.
        const int sign = c.toGeneral ? 1 : -1;
        EXPECT_EQ(T1().reserve[0], c.reserve - sign * c.moved);
        EXPECT_EQ(G(1).soldiers[0].count, c.count + sign * c.moved);
        EXPECT_EQ(W().FindKing(1)->soldierTotal, kingSoldiers + sign * c.moved);
        // Carried out or refused, the order must leave no broken invariant and no stale King
        // total.
        EXPECT_EQ(Faults(), "");
    }
    // Town 9 and general 99 do not exist in the small world.
    EXPECT_EQ(sim->SoldiersToGeneral(9, 1, 1, true).refusal, OrderRefusal::kNoSuchTown);
    EXPECT_EQ(sim->SoldiersToReserve(1, 99, 1, true).refusal, OrderRefusal::kNoSuchGeneral);
}

TEST_F(TownOrders, ARewardCostsTheTownAndRaisesLoyalty) {
    struct Case {
        const char* what;
        int general, money, loyalty, amount;
        OrderRefusal refusal;
        // paid is the money leaving the town: with 120 in the town all 120 is paid, though it buys
        // only 2 points.
        int paid, loyaltyAfter;
    };
    // Loyalty rises one point per 50 paid, rounded down: 750 gives 15 (80 to 95), and from 90 only
    // 500 is taken to reach 100; 4500 buys the 90 points above 10.
    const Case cases[] = {
        {"a point for every 50", 2, 1000, 80, 750, OrderRefusal::kDone, 750, 95},
        {"paid only up to the top", 2, 1000, 90, 750, OrderRefusal::kDone, 500, 100},
        {"at the top", 2, 1000, 100, 750, OrderRefusal::kAtTop, 0, 100},
        {"at the top, the town poor", 2, 10, 100, 750, OrderRefusal::kAtTop, 0, 100},
        {"held to the money", 2, 120, 80, 750, OrderRefusal::kDone, 120, 82},
        {"held to the most", 2, 9000, 0, 9000, OrderRefusal::kDone, kMostReward, 100},
        {"held to the top", 2, 9000, 10, 9000, OrderRefusal::kDone, 4500, 100},
        {"the least", 2, 1000, 80, kLeastReward, OrderRefusal::kDone, kLeastReward, 81},
        {"below the least", 2, 1000, 80, kLeastReward - 1, OrderRefusal::kTooLittle, 0, 80},
        {"a town too poor", 2, kLeastReward - 1, 80, 40, OrderRefusal::kNotEnoughMoney, 0, 80},
        {"nothing", 2, 1000, 80, 0, OrderRefusal::kNothingAsked, 0, 80},
        {"a general of another town", 4, 1000, 80, 750, OrderRefusal::kNoSuchGeneral, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        T1().money = c.money;
        G(c.general).loyalty = c.loyalty;
        Recount();
        // The King's money total must fall by exactly what the town paid.
        const int kingMoney = W().FindKing(1)->moneyTotal;
        const CommandResult r = sim->Reward(1, c.general, c.amount);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.amount, c.paid);
        EXPECT_EQ(T1().money, c.money - c.paid);
        EXPECT_EQ(W().FindKing(1)->moneyTotal, kingMoney - c.paid);
        EXPECT_EQ(G(c.general).loyalty, c.loyaltyAfter);
        EXPECT_EQ(Faults(), "");
    }
    T1().money = 1000;
    // The ceiling is the town's money held to kMostReward, and 0 for an unknown town.
    EXPECT_EQ(sim->RewardCeiling(1), 1000);
    T1().money = 9000;
    EXPECT_EQ(sim->RewardCeiling(1), kMostReward);
    EXPECT_EQ(sim->RewardCeiling(9), 0);
    EXPECT_EQ(sim->Reward(9, 2, 750).refusal, OrderRefusal::kNoSuchTown);
}

TEST_F(TownOrders, FoodIsBoughtAtThreeAndSoldAtOneUpToTheCap) {
    struct Case {
        const char* what;
        bool buy;
        int money, food, units;
        int limit;  // what the dialog offers at most
        OrderRefusal refusal;
        int traded;
    };
    // Money 10 allows 3 units and money 2 none; food is held to kMoneyCap, so 4 below it allows 4,
    // and a sale is held by the money cap the same way.
    const Case cases[] = {
        {"buying", true, 10, 8000, 3, 3, OrderRefusal::kDone, 3},
        {"as far as the money goes", true, 10, 8000, 100, 3, OrderRefusal::kDone, 3},
        {"no money for one", true, 2, 8000, 1, 0, OrderRefusal::kNotEnoughMoney, 0},
        {"food near the cap", true, 5000, kMoneyCap - 4, 10, 4, OrderRefusal::kDone, 4},
        {"food at the cap", true, 5000, kMoneyCap, 1, 0, OrderRefusal::kStoresFull, 0},
        {"selling", false, 1, 8003, 3, 8003, OrderRefusal::kDone, 3},
        {"as far as the food goes", false, 1, 5, 100, 5, OrderRefusal::kDone, 5},
        {"no food", false, 100, 0, 1, 0, OrderRefusal::kNotEnoughFood, 0},
        {"money near the cap", false, kMoneyCap - 9, 100, 50, 9, OrderRefusal::kDone, 9},
        {"money at the cap", false, kMoneyCap, 100, 1, 0, OrderRefusal::kStoresFull, 0},
        {"nothing", false, 100, 100, 0, 100, OrderRefusal::kNothingAsked, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        T1().money = c.money;
        T1().food = c.food;
        Recount();
        const int kingMoney = W().FindKing(1)->moneyTotal;
        // The offered limit is read from the same recounted state the trade then uses.
        EXPECT_EQ(sim->FoodTradeLimit(1, c.buy), c.limit);
        const CommandResult r = sim->TradeFood(1, c.buy, c.units);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.amount, c.traded);
        // Money leaves the town when buying and enters it when selling, so paid is negative for a
        // sale.
        const int paid = c.buy ? kFoodBuyPrice * c.traded : -kFoodSellPrice * c.traded;
        EXPECT_EQ(T1().money, c.money - paid);
        EXPECT_EQ(T1().food, c.food + (c.buy ? c.traded : -c.traded));
        EXPECT_EQ(W().FindKing(1)->moneyTotal, kingMoney - paid);
        EXPECT_EQ(Faults(), "");
    }
    EXPECT_EQ(sim->TradeFood(9, true, 1).refusal, OrderRefusal::kNoSuchTown);
    EXPECT_EQ(sim->FoodTradeLimit(9, false), 0);
}

TEST_F(TownOrders, TheCheckFindsAKingsMoneyTotalLeftBehind) {
    // What the food trade used to do: the town's money changed and the King's total did not.
    T1().money -= 30;
    T1().food += 10;
    // Changing the town's money directly leaves King 1's cached total behind, and the check
    // reports it by King.
    EXPECT_EQ(Faults(), "King money total stale 1");
    T1().money += 30;
    T1().food -= 10;
    // Restoring both values makes the world consistent again before the real trades run.
    ASSERT_EQ(Faults(), "");
    EXPECT_TRUE(sim->TradeFood(1, true, 10).done);
    EXPECT_TRUE(sim->TradeFood(1, false, 25).done);
    // Both trades must move the King's total with the town's money.
    EXPECT_EQ(Faults(), "");
}

TEST_F(TownOrders, TheTownsOtherPaidOrdersKeepTheKingsMoneyTotal) {
    // Development (1000), four soldiers of kind 1 at 5 each and a great banquet (1000, 100 food).
    sim->StartDevelop(1);
    sim->StartConscription(2, 1, 4);
    G(1).stamina = 10;  // a banquet for a general at full stamina takes nothing
    sim->Banquet(1, 3);
    // Town 1 starts with 5000 money and 5000 food; each order's cost comes off them and the King's
    // total must follow.
    EXPECT_EQ(T1().money, 5000 - kWorkMoney[kWorkDevelop] - 4 * 5 - kBanquetMoney[2]);
    EXPECT_EQ(T1().food, 5000 - kBanquetFood[2]);
    EXPECT_EQ(Faults(), "");
}

}  // namespace
}  // namespace velmora
