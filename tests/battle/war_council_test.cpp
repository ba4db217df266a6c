// The war council's rules: the computer's challenges and moves, the player's duels, the morale a
// refusal costs, the enemy's draw for a battle and the end of the war.
#include <gtest/gtest.h>

#include "../simulation/sim_test_util.h"
#include "battle/war_council.h"
#include "platform/random.h"

namespace velmora::test {
namespace {

using battle::WarCouncil;

// The small world's two Kings: the player (King 1) with generals 1 and 2 in one corps, King 3
// with generals 3 and 4 in the other.
class CouncilTest : public SmallWorld {
  protected:
    // Each King leads one corps: the player's corps holds generals 1 and 2, the other holds 3 and
    // 4. Every morale starts at 80, so a refused duel visibly drops it to 40.
    void SetUp() override {
        SmallWorld::SetUp();
        W().SetPlayerKing(1);
        own = sim->CreateCorps(300, 100, 0, 0, 1);
        sim->AddGeneralToCorps(own, 2);
        other = sim->CreateCorps(300, 100, 0, 0, 3);
        sim->AddGeneralToCorps(other, 4);
        for (int id = 1; id <= 4; ++id) W().FindGeneral(id)->morale = 80;
    }
    // The callback records End's outcome as 1 or 0, so `result` stays -1 until the war ends.
    // `duelLimit` is the last argument and caps how often the computer may decline.
    void Begin(int duelLimit) {
        council.Begin(
            W(), own, other, "map5.map", [this](bool won) { result = won ? 1 : 0; }, false, 0, 0,
            duelLimit);
    }
    General& G(int id) { return *W().FindGeneral(id); }

    int own = 0, other = 0, result = -1;
    WarCouncil council;
};

// Challenges trip below the enemy's strength times (70 + roll mod 45) percent. Acceptances need at
// least the own strength times (70 + roll mod 55) percent, e.g. roll 54 sets 124 against 100. Each
// pair of cases sits on either side of one threshold.
TEST(CouncilRules, ChallengesAndAcceptancesTurnOnTheirBoundaries) {
    struct Case {
        int64_t own, enemy;
        int roll;
        bool challenges;
    } challenges[] = {
        {69, 100, 0, true},                           // 100 x 70 % = 70
        {70, 100, 0, false},   {113, 100, 44, true},  // 100 x 114 % = 114
        {114, 100, 44, false}, {69, 100, 45, true},   // the roll counts mod 45
    };
    for (const Case& c : challenges) {
        EXPECT_EQ(battle::ComputerChallenges(c.own, c.enemy, c.roll), c.challenges)
            << c.own << " vs " << c.enemy << " roll " << c.roll;
    }
    struct Accept {
        int64_t enemy, own;
        int roll;
        bool accepts;
    } accepts[] = {{70, 100, 0, true},
                   {69, 100, 0, false},
                   {124, 100, 54, true},
                   {123, 100, 54, false},
                   {70, 100, 55, true}};
    for (const Accept& c : accepts) {
        EXPECT_EQ(battle::ComputerAccepts(c.enemy, c.own, c.roll), c.accepts)
            << c.enemy << " vs " << c.own << " roll " << c.roll;
    }
    // Strengths of the era's best with every bonus do not overflow.
    General strong{};
    strong.attack = strong.defence = 100000;
    strong.attackBonus = strong.defenceBonus = 100000;
    strong.stamina = 100000;
    // Strength is (attack + bonus) × (defence + bonus) × stamina: 200000 × 200000 × 100000 =
    // 4×10^15, far past 32 bits.
    EXPECT_EQ(battle::DuelStrength(strong), int64_t{200000} * 200000 * 100000);
}

// The rule is max(before − 40, 19): 60 gives 20, but 59 already hits the floor.
TEST(CouncilRules, ARefusedDuelCostsFortyMoraleButNeverBelowNineteen) {
    struct Case {
        int before, after;
    } cases[] = {{100, 60}, {60, 20}, {59, 19}, {40, 19}, {20, 19}, {5, 19}};
    for (const Case& c : cases) EXPECT_EQ(battle::MoraleAfterRefusal(c.before), c.after);
}

// With a limit of 0 the computer fights at once and counts the battle. It then hands the turn
// over, so a second ComputerMove does nothing until the player acts.
TEST_F(CouncilTest, WithoutDuelsAllowedTheComputerFirstCallsTheBattle) {
    Begin(0);
    const WarCouncil::MoveResult move = council.ComputerMove();
    EXPECT_EQ(move.move, WarCouncil::Move::kBattle);
    EXPECT_EQ(council.battlesFought, 1);
    EXPECT_TRUE(council.waitingForPlayer);
    EXPECT_EQ(council.ComputerMove().move, WarCouncil::Move::kNothing);  // the player's turn
    EXPECT_TRUE(council.ChargeEnabled());
}

// General 3 has 1,000,000 against general 1's 360,000, so the computer challenges and preselects
// general 1. Refusing returns false and costs general 1 forty morale.
TEST_F(CouncilTest, AStrongRestedEnemyChallengesTheWeakAndARefusalCostsMorale) {
    G(3).attack = G(3).defence = 100;  // strength 100 x 100 x 100 against 60 x 60 x 100
    Begin(3);
    const WarCouncil::MoveResult move = council.ComputerMove();
    ASSERT_EQ(move.move, WarCouncil::Move::kChallenge);
    EXPECT_EQ(move.enemyGeneral, 3);
    EXPECT_EQ(move.playerGeneral, 1);
    EXPECT_EQ(council.selectedPlayer, 1);
    EXPECT_FALSE(council.AnswerChallenge(false));
    EXPECT_EQ(G(1).morale, 40);
    EXPECT_EQ(council.duelAttempts, 1);
    EXPECT_TRUE(council.waitingForPlayer);
    // A tired enemy (stamina 79) challenges nobody; with the player's duels declined it fights.
    Begin(3);
    // Stamina is lowered after Begin, so only this second war's moves see the tired enemy.
    G(3).stamina = G(4).stamina = 79;
    council.PlayerDecline();
    EXPECT_EQ(council.ComputerMove().move, WarCouncil::Move::kBattle);
}

// A stamina of 70 keeps the enemy from challenging, so it declines. `waitingForPlayer` is cleared
// by hand to give the computer another move without a player action. The third move exceeds the
// limit of 2, fights, and clears the decline flag and attempt count.
TEST_F(CouncilTest, WithoutChallengeOrDeclineTheComputerDeclinesUntilTheLimit) {
    Begin(2);
    G(3).stamina = G(4).stamina = 70;
    EXPECT_EQ(council.ComputerMove().move, WarCouncil::Move::kDecline);
    EXPECT_TRUE(council.enemyDeclined);
    EXPECT_TRUE(council.ChargeEnabled());
    council.waitingForPlayer = false;
    EXPECT_EQ(council.ComputerMove().move, WarCouncil::Move::kDecline);
    council.waitingForPlayer = false;
    EXPECT_EQ(council.ComputerMove().move, WarCouncil::Move::kBattle);  // the limit is reached
    EXPECT_FALSE(council.enemyDeclined);
    EXPECT_EQ(council.duelAttempts, 0);
}

// PlayerDuel asks for a selection until both a player and an enemy general are chosen.
TEST_F(CouncilTest, ThePlayersDuelNeedsAPairAndARefusingEnemyLosesMorale) {
    Begin(3);
    council.waitingForPlayer = true;
    EXPECT_EQ(council.PlayerDuel(), WarCouncil::DuelAnswer::kSelectFirst);
    council.selectedPlayer = 1;
    council.selectedEnemy = 3;
    // Enemy 360,000 against 1,000,000 is 36 percent, under even the lowest 70 percent threshold.
    G(1).attack = G(1).defence = 100;  // far stronger: the enemy refuses whatever the roll
    EXPECT_EQ(council.PlayerDuel(), WarCouncil::DuelAnswer::kRefused);
    EXPECT_EQ(G(3).morale, 40);
    EXPECT_EQ(council.duelAttempts, 1);
    EXPECT_FALSE(council.waitingForPlayer);
    G(3).morale = 80;
    // 4,000,000 against 1,000,000 is above even the highest 124 percent threshold, so the enemy
    // accepts on any roll.
    G(3).attack = G(3).defence = 200;
    council.selectedEnemy = 3;
    EXPECT_EQ(council.PlayerDuel(), WarCouncil::DuelAnswer::kAccepted);
}

// A side whose generals have too little stamina left cannot fight on, so the war ends. When both
// sides are spent, the outcome recorded by BattleFought picks the winner.
TEST_F(CouncilTest, TheWarEndsByWhoIsLeftAndFollowsABattleThatEmptiedBothSides) {
    struct Case {
        int ownStamina, otherStamina;
        battle::BattleOutcome lastBattle;
        WarCouncil::Move move;
    } cases[] = {
        {1, 90, battle::BattleOutcome::kNotFought, WarCouncil::Move::kWarLost},
        {90, 1, battle::BattleOutcome::kNotFought, WarCouncil::Move::kWarWon},
        {0, 0, battle::BattleOutcome::kWon, WarCouncil::Move::kWarWon},
        {0, 0, battle::BattleOutcome::kLost, WarCouncil::Move::kWarLost},
    };
    for (const Case& c : cases) {
        Begin(3);
        G(1).stamina = G(2).stamina = c.ownStamina;
        G(3).stamina = G(4).stamina = c.otherStamina;
        council.BattleFought(c.lastBattle);
        // No question is asked first: the move ends the war.
        EXPECT_EQ(council.ComputerMove().move, c.move) << c.ownStamina << "/" << c.otherStamina;
    }
    // End passes its flag to the callback given to Begin, so `result` becomes 1.
    council.End(true);
    EXPECT_EQ(result, 1);
}

// The draw keeps adding listed generals until their summed power reaches the target, reported
// through `drawnPower`. A target just under general 3's power stops after one.
TEST_F(CouncilTest, TheEnemyDrawStopsOnceItsPowerCrossesThePlayers) {
    const int power = W().GeneralStrength(G(3));
    int drawnPower = 0;
    // Below one general's power: the first draw crosses it and stays in.
    std::vector<int> drawn = battle::DrawEnemyGenerals(W(), {3, 4}, power - 1, &drawnPower);
    EXPECT_EQ(drawn.size(), 1u);
    EXPECT_GE(drawnPower, power);
    drawn = battle::DrawEnemyGenerals(W(), {3, 4}, 100000, &drawnPower);
    EXPECT_EQ(drawn.size(), 2u);
    // With general 4 too tired to be drawn, the draw stops at general 3 even though the target is
    // far above its power.
    G(4).stamina = 1;  // too tired to be drawn
    drawn = battle::DrawEnemyGenerals(W(), {3, 4}, 100000, &drawnPower);
    EXPECT_EQ(drawn, std::vector<int>{3});
}

// Begin resets every field the previous war set. It also rebuilds the player's generals from the
// own corps, in order 1, 2.
TEST_F(CouncilTest, EveryWarStartsAfresh) {
    Begin(3);
    council.PlayerDecline();
    council.battlesFought = 4;
    council.selectedEnemy = 3;
    council.End(false);
    Begin(3);
    EXPECT_FALSE(council.playerDeclined);
    EXPECT_EQ(council.battlesFought, 0);
    EXPECT_EQ(council.selectedEnemy, -1);
    EXPECT_FALSE(council.ended);
    EXPECT_EQ(council.playerGenerals, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace velmora::test
