// The war as it is decided until the battle screens are played: at once, by strength.
#include <gtest/gtest.h>

#include "../simulation/sim_test_util.h"
#include "battle/war.h"
#include "simulation/game_simulation.h"

namespace velmora::test {
namespace {

class WarTest : public SmallWorld {
  protected:
    void SetUp() override {
        SmallWorld::SetUp();
        W().SetPlayerKing(1);
        RestartSimulation();
        own = TheSimulation().CreateCorps(300, 100, 0, 0, 2);
        other = TheSimulation().CreateCorps(300, 100, 0, 0, 4);
        ASSERT_GT(own, 0);
        ASSERT_GT(other, 0);
    }
    int Soldiers(int corps) {
        const Corps* c = W().FindCorps(corps);
        int sum = 0;
        for (int i = 0; i < c->generalCount; ++i)
            for (const SoldierSlot& s : W().FindGeneral(c->generals[i])->soldiers) sum += s.count;
        return sum;
    }
    int own = 0, other = 0;
};

TEST_F(WarTest, TheStrongerSideWinsWithItsBonusAndADrawGoesToTheDefender) {
    struct Case {
        bool drawn;  // both sides without any strength
        bool playerAttacks;
        int ownBonus, otherBonus;
        int result;
    } cases[] = {
        {true, true, 0, 0, battle::kWarLost},    // a draw: the defender holds
        {true, false, 0, 0, battle::kWarWon},    // the player defends a draw
        {false, true, 0, 30, battle::kWarLost},  // 49 against 42 behind walls of 30: 54
        {false, true, 10, 0, battle::kWarWon},  {false, false, 0, 20, battle::kWarLost},
        {false, false, 0, 15, battle::kWarWon},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.drawn) {
            for (int id : {2, 4}) {
                General& g = *W().FindGeneral(id);
                for (SoldierSlot& s : g.soldiers) s.count = 0;
                g.stamina = g.mp = 0;
            }
            W().RecomputeAll();
        }
        const int a = W().CorpsStrength(*W().FindCorps(own));
        const int b = W().CorpsStrength(*W().FindCorps(other));
        ASSERT_EQ(a, c.drawn ? 0 : 49);
        ASSERT_EQ(b, c.drawn ? 0 : 42);
        int result = -1;
        battle::EnterWar(nullptr, own, other, "", &result, c.playerAttacks, c.ownBonus,
                         c.otherBonus);
        EXPECT_EQ(result, c.result) << c.playerAttacks << " " << c.ownBonus << " " << c.otherBonus;
        EXPECT_EQ(battle::SideBonus(0), c.ownBonus);
        EXPECT_EQ(battle::SideBonus(1), c.otherBonus);
        EXPECT_EQ(battle::PlayerAttacks(), c.playerAttacks);
        // Both corps stay for the caller to apply the result; the loser has no soldiers left.
        ASSERT_TRUE(W().FindCorps(own) && W().FindCorps(other));
        EXPECT_EQ(Soldiers(c.result == battle::kWarWon ? other : own), 0);
    }
}

TEST_F(WarTest, TheWinnerPaysWhatAnAutomaticBattleCosts) {
    // The same war fought by the automatic battle: the winner's soldiers come out the same.
    auto strengthen = [this] {
        W().FindGeneral(2)->soldiers[0].count = 30;
        W().RecomputeAll();
    };
    strengthen();
    const int before = Soldiers(own);
    ASSERT_TRUE(TheSimulation().AutoBattle(own, other, 0));
    const int afterAuto = Soldiers(own);
    SetUp();
    strengthen();
    int result = -1;
    battle::EnterWar(nullptr, own, other, "", &result, false, 0, 0);
    EXPECT_EQ(result, battle::kWarWon);
    EXPECT_LT(Soldiers(own), before);
    EXPECT_GT(Soldiers(own), 0);
    EXPECT_EQ(Soldiers(own), afterAuto);
}

TEST_F(WarTest, AMissingCorpsLosesWithoutTouchingTheOther) {
    const int soldiers = Soldiers(own);
    int result = -1;
    battle::EnterWar(nullptr, own, 9999, "", &result, true, 0, 0);
    EXPECT_EQ(result, battle::kWarLost);
    EXPECT_EQ(Soldiers(own), soldiers);
    battle::EnterWar(nullptr, own, other, "", nullptr, true, 0, 0);  // no result pointer
}

}  // namespace
}  // namespace velmora::test
