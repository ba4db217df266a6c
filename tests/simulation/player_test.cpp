// The player's side of the rules: decisions answered through the WorldUi, the retreat-town and
// successor choices, persuasion, conscription and treasure giving.
#include <gtest/gtest.h>

#include "sim_test_util.h"

namespace velmora {
namespace {

using test::SmallWorld;

class PlayerWorld : public SmallWorld {
  protected:
    void SetUp() override {
        SmallWorld::SetUp();
        W().SetPlayerKing(1);
    }
    // Runs days until the general's work is over (at most the given number of days).
    void RunUntilIdle(int generalId, int days) {
        for (int d = 0; d < days && W().FindGeneral(generalId)->work != kWorkRest; ++d)
            sim->AdvanceDate();
    }
};

TEST_F(PlayerWorld, DecisionsAnsweredWonOrLostThroughTheUi) {
    struct Case {
        DecisionAnswer answer;
        bool playerWon;
    };
    const Case cases[] = {{DecisionAnswer::kPlayerWon, true}, {DecisionAnswer::kPlayerLost, false}};
    for (const Case& c : cases) {
        SetUp();
        CountingWorldUi answering(c.answer);
        Simulation s(W(), answering, options);
        // Both corps stand in the open, away from any town.
        int mine = s.CreateCorps(400, 400, 0, 100, 2);
        int theirs = s.CreateCorps(400, 400, 0, 100, 4);
        ASSERT_GT(mine, 0);
        ASSERT_GT(theirs, 0);
        WorldMessage m;
        m.kind = kMsgPlayerMeetsCpuCorps;
        m.first = mine;
        m.second = theirs;
        W().ClearMessages();
        W().PostMessage(m);
        EXPECT_EQ(s.ResolveMessages(), 1);
        EXPECT_EQ(answering.decisions, 1);
        // A corps is known by its leader's id: a beaten corps is gone, or its leader escaped
        // and leads a new corps in retreat.
        const Corps* lost = W().FindCorps(c.playerWon ? theirs : mine);
        EXPECT_TRUE(!lost || lost->command == kCommandRetreat);
        const Corps* winner = W().FindCorps(c.playerWon ? mine : theirs);
        ASSERT_NE(winner, nullptr);
        EXPECT_EQ(winner->command, kCommandOccupy);
        // The loser's general either escaped in a new corps or is the winner's prisoner.
        const General* loser = W().FindGeneral(c.playerWon ? 4 : 2);
        bool captive = false;
        for (int i = 0; i < winner->prisonerCount; ++i)
            captive |= winner->prisoners[i] == loser->id;
        EXPECT_TRUE(captive || loser->status == kStatusServing);
    }
}

TEST_F(PlayerWorld, RetreatTownListOffersOwnTownsFirstAndNeverTheExcludedOne) {
    int corps = sim->CreateCorps(400, 400, 0, 0, 2);
    ASSERT_GT(corps, 0);
    // The home town of the corps is the player's town 1.
    EXPECT_EQ(sim->SelectRetreatTown(corps, 0), 1);
    EXPECT_EQ(ui.retreatChoices, 1);
    // With the home town excluded the list falls back on all towns, without the excluded one.
    int pick = sim->SelectRetreatTown(corps, 1);
    EXPECT_EQ(ui.retreatChoices, 2);
    EXPECT_NE(pick, 1);
    EXPECT_TRUE(pick == 2 || pick == 3);
    // A computer corps never asks the player.
    int cpu = sim->CreateCorps(400, 400, 0, 0, 4);
    sim->SelectRetreatTown(cpu, 0);
    EXPECT_EQ(ui.retreatChoices, 2);
}

TEST_F(PlayerWorld, PlayerPicksTheSuccessorAndTheHouseFollowsHim) {
    EXPECT_EQ(sim->ChooseSuccessor(1), 2);
    EXPECT_EQ(ui.successorChoices, 1);
    EXPECT_EQ(W().PlayerKingId(), 2);
    EXPECT_EQ(W().FindTown(1)->kingId, 2);
    EXPECT_EQ(W().FindGeneral(1)->kingId, 2);
    EXPECT_NE(W().FindKing(2), nullptr);
    // A computer house chooses by itself.
    sim->ChooseSuccessor(3);
    EXPECT_EQ(ui.successorChoices, 1);
}

TEST_F(PlayerWorld, PersuasionWinsOverAPrisonerWhoseLoyaltyRunsOut) {
    General* p = W().FindGeneral(4);
    p->status = kStatusPrisoner;
    p->townId = 1;
    p->loyalty = 5;  // the drop of 60 * 60 / 500 = 7 takes it to 0: he gives in
    W().RecomputeAll();
    const CommandResult started = sim->StartPersuasion(2, 4);
    EXPECT_TRUE(started.done);
    EXPECT_NE(started.text.find("G2"), std::string::npos);
    EXPECT_EQ(W().FindGeneral(2)->work, kWorkPersuade);
    EXPECT_EQ(W().FindTown(1)->money, 5000 - 500);
    // A second persuader of the same prisoner is turned away.
    const CommandResult second = sim->StartPersuasion(1, 4);
    EXPECT_FALSE(second.done);
    EXPECT_NE(second.text, started.text);
    RunUntilIdle(2, 200);
    p = W().FindGeneral(4);
    EXPECT_EQ(p->status, kStatusServing);
    EXPECT_EQ(p->kingId, 1);
    EXPECT_EQ(p->loyalty, 70);
    EXPECT_EQ(W().FindTown(1)->prisonerCount, 0);
}

TEST_F(PlayerWorld, ConscriptionFillsTheReserveOneRecruitAtATime) {
    Town* t = W().FindTown(1);
    t->reserveCapacity = 10;
    const CommandResult tooMany = sim->StartConscription(2, 1, 20);
    EXPECT_FALSE(tooMany.done) << "more recruits than the reserve holds are refused";
    EXPECT_EQ(tooMany.text, "T1" + InterfaceText("IDS_STR_NORESERVE"));
    EXPECT_TRUE(sim->StartConscription(2, 1, 3).done);
    EXPECT_EQ(t->money, 5000 - 3 * 5);
    EXPECT_EQ(t->pending[0], 3);
    EXPECT_EQ(sim->RemainingDays(2), 2 * 2 + 2);
    RunUntilIdle(2, 100);
    EXPECT_EQ(t->reserve[0], 3);
    EXPECT_EQ(t->pending[0], 0);
    // Cancelling a conscription refunds the recruits not yet found.
    const int money = t->money;
    sim->StartConscription(2, 1, 4);
    EXPECT_EQ(t->money, money - 4 * 5);
    sim->CancelWork(2);
    EXPECT_EQ(t->money, money);
    EXPECT_EQ(t->pending[0], 0);
}

TEST_F(PlayerWorld, GivingTreasures) {
    WorldState& s = W().State();
    struct Def {
        int type, value;
    };
    const Def defs[] = {{1, 7}, {101, 30}};
    for (int i = 0; i < 2; ++i) {
        Treasure* tr = s.treasures.Allocate(i);
        tr->id = i + 1;
        tr->type = defs[i].type;
        tr->value = defs[i].value;
    }
    s.treasures.count = 2;
    Town* t = W().FindTown(1);
    t->treasures[0] = 1;
    t->treasures[1] = 2;
    t->treasureCount = 2;
    General* g = W().FindGeneral(2);
    g->loyalty = 50;
    // A kept treasure raises the bonus and the loyalty and leaves the town's list.
    sim->GiveTreasure(2, 1, 0);
    EXPECT_EQ(g->attackBonus, 7);
    EXPECT_GE(g->loyalty, 50 + 14 + 10);
    EXPECT_EQ(t->treasureCount, 1);
    EXPECT_EQ(t->treasures[0], 2);
    // A stamina treasure given at full stamina is used up all the same.
    const int loyalty = g->loyalty;
    sim->GiveTreasure(2, 2, 0);
    EXPECT_EQ(g->stamina, g->staminaMax);
    EXPECT_EQ(t->treasureCount, 0);
    EXPECT_GT(g->loyalty, loyalty);
    // An index outside the list is refused.
    const CommandResult outside = sim->GiveTreasure(2, 1, 0);
    EXPECT_FALSE(outside.done);
    EXPECT_EQ(outside.text, InterfaceText("IDS_STR_NULITY"));
    // A general carrying eight treasures refuses a ninth kept one.
    for (int i = 0; i < 8; ++i) g->treasures[i] = 1;
    g->treasureCount = 8;
    t->treasures[0] = 1;
    t->treasureCount = 1;
    const CommandResult ninth = sim->GiveTreasure(2, 1, 0);
    EXPECT_FALSE(ninth.done);
    EXPECT_EQ(ninth.text, InterfaceText("IDS_STR_OBJECTOVER"));
    EXPECT_EQ(t->treasureCount, 1);
}

}  // namespace
}  // namespace velmora
