// The player's side of the rules: decisions answered through the WorldUi, the retreat-town and
// successor choices, persuasion, conscription and treasure giving.
#include <gtest/gtest.h>

#include "sim_test_util.h"
#include "simulation/invariants.h"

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

// Checks the World's invariants whenever the rules ask the player something: the game goes on
// drawing behind every box and dialog, and random play checks the invariants meanwhile.
class CheckingWorldUi : public CountingWorldUi {
  public:
    using CountingWorldUi::CountingWorldUi;
    void ShowBox(const std::string& text) override {
        CountingWorldUi::ShowBox(text);
        Check("box");
    }
    int ChooseSuccessor(const std::vector<int>& ids) override {
        Check("heir choice");
        return CountingWorldUi::ChooseSuccessor(ids);
    }
    int ChooseRetreatTown(const std::vector<int>& ids) override {
        Check("retreat choice");
        return CountingWorldUi::ChooseRetreatTown(ids);
    }

    const Simulation* sim = nullptr;
    std::vector<std::string> faults;  // "what was asked: the broken invariant"

  private:
    void Check(const std::string& asked) {
        const std::string fault = CheckWorldInvariants(sim->world(), sim->SuccessionBeingDecided());
        if (!fault.empty()) faults.push_back(asked + ": " + fault);
    }
};

TEST_F(PlayerWorld, ABattleIsSettledBeforeThePlayerIsToldOrAskedForAnHeir) {
    enum class Fight {
        kField,          // a fought battle in the open, its result from the battle screen
        kForcedDefence,  // the enemy attacks town 1, its garrison sallies and loses
        kDeclined,       // a meeting the player lets the strength rule decide
    };
    struct Case {
        const char* name;
        Fight fight;
        bool rulerAlone;  // the ruler marches alone: officer 2 waits in town 1
        int boxes, retreatChoices;
    };
    const Case cases[] = {
        {"field, the officer escapes", Fight::kField, false, 1, 1},
        {"field, the ruler alone", Fight::kField, true, 1, 0},
        {"forced defence", Fight::kForcedDefence, false, 1, 1},
        {"declined meeting", Fight::kDeclined, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The ruler is too tired to get away; officer 2 always does.
        W().FindGeneral(1)->stamina = 0;
        W().EscapeLuck(1) = 0;
        W().FindGeneral(2)->brains = 100;
        CheckingWorldUi answering(c.fight == Fight::kDeclined ? DecisionAnswer::kAutoBattle
                                                              : DecisionAnswer::kPlayerLost);
        Simulation s(W(), answering, options);
        answering.sim = &s;
        WorldMessage m;
        if (c.fight == Fight::kForcedDefence) {
            const Town& home = *W().FindTown(1);
            m = {kMsgCorpsAttacksPlayerTown, s.CreateCorps(home.x, home.y, 0, 0, 3), 1, 0, 0, ""};
        } else {
            const int mine = s.CreateCorps(400, 400, 0, 0, 1);
            ASSERT_GT(mine, 0);
            if (!c.rulerAlone) {
                ASSERT_TRUE(s.AddGeneralToCorps(mine, 2));
            }
            if (c.fight == Fight::kDeclined) {
                for (int id : {1, 2}) {
                    for (SoldierSlot& slot : W().FindGeneral(id)->soldiers) slot.count = 0;
                    W().RecomputeGeneral(id);
                }
            }
            W().RecomputeCorps(mine);
            m = {kMsgCpuMeetsPlayerCorps, s.CreateCorps(400, 400, 0, 0, 3), mine, 0, 0, ""};
        }
        ASSERT_GT(m.first, 0);
        W().ClearMessages();
        if (c.fight == Fight::kField) {
            s.ApplyBattleResult(m.second, m.first, false);
        } else {
            W().PostMessage(m);
            ASSERT_EQ(s.ResolveMessages(), 1);
        }
        EXPECT_EQ(answering.faults, std::vector<std::string>{});
        EXPECT_EQ(answering.boxes, c.boxes);
        EXPECT_EQ(answering.retreatChoices, c.retreatChoices);
        EXPECT_EQ(answering.successorChoices, 1);
        // Officer 2 rules the player's house; the old ruler is the winner's prisoner.
        EXPECT_EQ(W().PlayerKingId(), 2);
        EXPECT_EQ(W().FindGeneral(2)->kingId, 2);
        EXPECT_EQ(W().FindGeneral(1)->status, kStatusPrisoner);
        EXPECT_EQ(s.SuccessionBeingDecided(), 0);
        EXPECT_EQ(CheckWorldInvariants(W()), "");
    }
}

TEST_F(PlayerWorld, ThePlayersRulerDiesAndTheHeirIsChosenWithTheWorldWhole) {
    CheckingWorldUi answering(DecisionAnswer::kPlayerLost);
    Simulation s(W(), answering, options);
    answering.sim = &s;
    General& ruler = *W().FindGeneral(1);
    ASSERT_EQ(ruler.kingId, 1);
    ASSERT_TRUE(s.DieOfOldAge(ruler));
    EXPECT_EQ(answering.faults, std::vector<std::string>{});
    EXPECT_EQ(answering.successorChoices, 1);
    EXPECT_EQ(W().PlayerKingId(), 2);
    EXPECT_EQ(s.SuccessionBeingDecided(), 0);
    EXPECT_EQ(CheckWorldInvariants(W()), "");
}

TEST_F(PlayerWorld, AGarrisonWithNoRoomForItsPrisonersIsRefusedWithItsTownUnowned) {
    // Town 1 keeps 36 prisoners: its garrison takes them along when it sallies, and a town
    // takes in no corps that would bring its prisoners to 36.
    WorldState& state = W().State();
    for (int i = 4; i < 40; ++i) {
        General* p = state.generals.Allocate(i);
        p->id = i + 1;
        std::snprintf(p->name, sizeof(p->name), "P%d", i + 1);
        p->status = kStatusPrisoner;
        p->townId = 1;
        p->level = 1;
        p->daysLeft = -1;
        W().FindTown(1)->prisoners[W().FindTown(1)->prisonerCount++] = p->id;
    }
    state.generals.count = 40;
    W().RecomputeAll();
    ASSERT_EQ(CheckWorldInvariants(W()), "");
    const Town& home = *W().FindTown(1);
    AttachTownMap(home);
    CheckingWorldUi answering(DecisionAnswer::kPlayerWon);
    Simulation s(W(), answering, options);
    answering.sim = &s;
    W().ClearMessages();
    W().PostMessage(
        {kMsgCorpsAttacksPlayerTown, s.CreateCorps(home.x, home.y, 0, 0, 3), 1, 0, 0, ""});
    ASSERT_EQ(s.ResolveMessages(), 1);
    EXPECT_EQ(answering.lastBox, "T1" + InterfaceText("IDS_STR_NOMOREPR"));
    EXPECT_EQ(answering.faults, std::vector<std::string>{});
    // The garrison stands outside with its prisoners; nobody holds the town.
    const Corps* garrison = W().FindCorps(1);
    ASSERT_NE(garrison, nullptr);
    EXPECT_EQ(garrison->command, kCommandStop);
    EXPECT_EQ(home.kingId, 0);
    EXPECT_EQ(CheckWorldInvariants(W()), "");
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
