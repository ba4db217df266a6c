#include <gtest/gtest.h>

#include "platform/random.h"
#include "sim_test_util.h"
#include "simulation/invariants.h"
#include "world/tuning.h"

namespace velmora {
namespace {

using test::SmallWorld;

TEST(Calendar, MonthLengths) {
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {{190, 1, 31}, {190, 4, 30}, {190, 2, 28},  {208, 2, 29},
                          {200, 2, 28}, {400, 2, 29}, {190, 12, 31}, {190, 11, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(Simulation::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST_F(SmallWorld, DateCrossesMonthAndYearEnds) {
    struct Case {
        int y, m, d, ny, nm, nd;
    };
    const Case cases[] = {{200, 2, 28, 200, 3, 1}, {208, 2, 28, 208, 2, 29},
                          {208, 2, 29, 208, 3, 1}, {190, 12, 31, 191, 1, 1},
                          {190, 4, 30, 190, 5, 1}, {190, 5, 30, 190, 5, 31}};
    for (const Case& c : cases) {
        W().SetDate(c.y, c.m, c.d);
        sim->AdvanceDate();
        EXPECT_EQ(W().Year() * 10000 + W().Month() * 100 + W().Day(),
                  c.ny * 10000 + c.nm * 100 + c.nd);
    }
    // A new year adds a year to every age.
    EXPECT_EQ(W().FindGeneral(1)->age, 31);
}

TEST_F(SmallWorld, FirstTickAdvancesTheDateAndTheMonthlySaveComesOnce) {
    W().SetDate(190, 1, 31);
    sim->Tick();
    EXPECT_EQ(W().Month(), 2);
    EXPECT_EQ(W().Day(), 1);
    for (int i = 1; i < kTicksPerDay - 1; ++i) sim->Tick();
    EXPECT_EQ(saves, 0);
    sim->Tick();  // the 24th tick of the first day
    EXPECT_EQ(saves, 1);
    for (int i = 0; i < kTicksPerDay * 27; ++i) sim->Tick();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(W().Month(), 2);
}

TEST_F(SmallWorld, TownGrowthAndIncomeThresholds) {
    struct Case {
        int population, money, owner, popAfter, moneyAfter;
    };
    // growth = (water/10 + development/10 + 1) * population / 1000, capped by the scale's speed.
    const Case cases[] = {
        {2999, 5000, 1, 2999 + 4, 5000 + 1},  // under 3000: growth doubled (2 * 2)
        {3000, 5000, 1, 3000 + 3, 5000 + 1},  // 3000: plain growth
        {50000, 1499, 1, 50050, 1499 + 26},   // money under 1500: double income (13 * 2)
        {50000, 1500, 1, 50050, 1500 + 19},   // 1500..2999: one and a half (13 + 6)
        {50000, 3000, 1, 50050, 3000 + 13},   // plain income
        {50000, 3000, 0, 50001, 3000},        // unowned: grows by one, no income
        {100, 3000, 1, 101, 3001},            // owned, growth 0: still one
        {399990, 999999, 1, 400000, 999999},  // capped by the scale's ceiling and the purse
    };
    for (const Case& c : cases) {
        Town& t = *W().FindTown(1);
        t.water = t.development = 0;
        t.population = c.population;
        t.money = c.money;
        t.kingId = c.owner;
        sim->TownGrowth(t);
        EXPECT_EQ(t.population, c.popAfter) << c.population << " " << c.money;
        EXPECT_EQ(t.money, c.moneyAfter) << c.population << " " << c.money;
        EXPECT_EQ(t.reserveCapacity, t.population / W().Tune().populationPerReservePlace);
    }
}

TEST(Works, DaysByAttribute) {
    const int cases[][2] = {{135, 1}, {20, 57}, {75, 30}, {76, 30}, {77, 29}, {200, 1}, {0, 67}};
    for (const auto& c : cases) EXPECT_EQ(Simulation::WorkDays(c[0]), c[1]) << c[0];
}

TEST_F(SmallWorld, DevelopWorkRunsPaysAndCompletes) {
    General& g = *W().FindGeneral(2);
    g.brains = 135;  // one working day
    W().SetPlayerKing(1);
    int money = W().FindTown(1)->money;
    sim->StartDevelop(2);
    EXPECT_EQ(W().FindTown(1)->money, money - 1000);
    EXPECT_EQ(g.daysLeft, 1);
    g.stamina = 5;  // equal to the daily cost: no progress
    sim->AdvanceWork(g);
    EXPECT_EQ(g.daysLeft, 1);
    g.stamina = 50;
    sim->AdvanceWork(g);
    EXPECT_EQ(g.daysLeft, 0);
    int development = W().FindTown(1)->development;
    sim->AdvanceWork(g);  // completes on the day after the last working day
    EXPECT_EQ(W().FindTown(1)->development, std::min(development + 135 / 5, 100));
    EXPECT_EQ(g.work, kWorkRest);
    EXPECT_EQ(g.experience, 150);
    // A second start while busy is refused; no money, no work.
    W().FindTown(1)->money = 10;
    const CommandResult refused = sim->StartWalls(2);
    EXPECT_FALSE(refused.done);
    EXPECT_NE(refused.text.find(InterfaceText("IDS_STR_NOMONEY")), std::string::npos);
    EXPECT_EQ(g.work, kWorkRest);
}

TEST_F(SmallWorld, LevelUpFollowsTheLastDigit) {
    struct Case {
        int level;
        int General::*attribute;  // null: a soldier limit
        int kind;                 // 1..5 for soldier limits
    };
    const Case cases[] = {{1, &General::attack, 0}, {3, &General::defence, 0},
                          {5, &General::brains, 0}, {7, &General::staminaMax, 0},
                          {9, &General::mpMax, 0},  {2, nullptr, 2},
                          {10, nullptr, 1},         {4, nullptr, 3}};
    for (const Case& c : cases) {
        General g = *W().FindGeneral(1);
        g.level = c.level;
        g.soldiers[0].limit = 10;
        g.soldiers[1].limit = 10;
        g.soldiers[2].limit = 10;
        General before = g;
        int raised[10] = {};
        sim->LevelUp(g, raised);
        EXPECT_EQ(g.level, c.level + 1);
        if (c.attribute)
            EXPECT_EQ(g.*(c.attribute), before.*(c.attribute) + 1) << c.level;
        else
            EXPECT_EQ(g.soldiers[c.kind - 1].limit, before.soldiers[c.kind - 1].limit + 1)
                << c.level;
    }
    // Level 99 with plenty of experience stops at 100.
    General& g = *W().FindGeneral(1);
    g.level = 99;
    g.experience = ExperienceForLevel(W().Tune(), 100) * 2;
    sim->CatchUpLevel(g);
    EXPECT_EQ(g.level, 100);
}

TEST_F(SmallWorld, AutoBattleEqualStrengthsAWinsAndLosesEverything) {
    W().FindTown(2)->kingId = 0;
    int a = sim->CreateCorps(100, 100, 0, 0, 2);
    int b = sim->CreateCorps(300, 100, 0, 0, 4);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_EQ(W().CorpsStrength(*W().FindCorps(a)), W().CorpsStrength(*W().FindCorps(b)));
    int kings = W().KingsCount();
    EXPECT_TRUE(sim->AutoBattle(a, b, 0));
    EXPECT_EQ(W().FindCorps(b), nullptr);
    const Corps* winner = W().FindCorps(a);
    ASSERT_NE(winner, nullptr);
    EXPECT_EQ(W().CorpsStrength(*winner), 0);
    EXPECT_EQ(W().FindKing(1)->repute, 70);
    EXPECT_EQ(W().FindKing(3)->repute, 50);
    // The loser's general escaped or was captured: either way he is somewhere.
    const General& loser = *W().FindGeneral(4);
    EXPECT_TRUE(loser.status == kStatusPrisoner || loser.work == kWorkInCorps ||
                loser.status == kStatusFree);
    EXPECT_LE(W().KingsCount(), kings);
}

TEST_F(SmallWorld, BattleLossesAreCountedInBothCorpsAtOnce) {
    // The rest of a battle may ask the player before the winner is recomputed: the corps must
    // already count the soldiers they have left.
    Corps& a = *W().FindCorps(sim->CreateCorps(100, 100, 0, 0, 2));
    Corps& b = *W().FindCorps(sim->CreateCorps(300, 100, 0, 0, 4));
    const int before = a.soldierTotal;
    const int64_t strength = W().CorpsStrength(a);
    sim->BattleLosses(a, b, 4 * strength, strength);  // the winner loses a quarter
    EXPECT_LT(a.soldierTotal, before);
    EXPECT_GT(a.soldierTotal, 0);
    EXPECT_EQ(b.soldierTotal, 0);
    EXPECT_EQ(CheckWorldInvariants(W()), "");
}

TEST_F(SmallWorld, BothBattleResultsGiveTheWinnerTheBootyUpToTheCap) {
    struct Case {
        bool automatic;
        int winnerMoney, loserMoney, winnerFood, loserFood, money, food;
    } cases[] = {
        {true, 100, 250, 10, -5, 350, 10},
        {false, 100, 250, 10, -5, 350, 10},
        {true, 2000000000, 2000000000, 999990, 20, kMoneyCap, kMoneyCap},
        {false, 2000000000, 2000000000, 999990, 20, kMoneyCap, kMoneyCap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.automatic ? "AutoBattle" : "ApplyBattleResult");
        SetUp();
        W().FindTown(2)->kingId = 0;
        const int a = sim->CreateCorps(100, 100, 0, 0, 2);
        const int b = sim->CreateCorps(300, 100, 0, 0, 4);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        W().FindCorps(a)->money = c.winnerMoney;
        W().FindCorps(a)->food = c.winnerFood;
        W().FindCorps(b)->money = c.loserMoney;
        W().FindCorps(b)->food = c.loserFood;
        if (c.automatic) {
            ASSERT_TRUE(sim->AutoBattle(a, b, 0));  // equal strengths: a wins
        } else {
            sim->ApplyBattleResult(a, b, true);
        }
        EXPECT_EQ(W().FindCorps(b), nullptr);
        ASSERT_NE(W().FindCorps(a), nullptr);
        EXPECT_EQ(W().FindCorps(a)->money, c.money);
        EXPECT_EQ(W().FindCorps(a)->food, c.food);
    }
}

TEST_F(SmallWorld, CapturedRulerWithNoHeirEndsTheHouseAndThePlayerLosesOnce) {
    W().SetPlayerKing(3);
    // King 3 has generals 3 and 4; general 4 is the only heir. Take him away first.
    W().FindGeneral(4)->status = kStatusGone;
    W().FindGeneral(4)->townId = 0;
    W().RecomputeAll();
    W().FindTown(2)->kingId = 0;
    int a = sim->CreateCorps(100, 100, 0, 0, 1);
    int b = sim->CreateCorps(300, 100, 0, 0, 3);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    W().EscapeLuck(3) = 0;  // he cannot escape
    W().FindGeneral(3)->stamina = 0;
    sim->options().allowRetreat = false;
    sim->ApplyBattleResult(a, b, true);
    EXPECT_EQ(W().FindKing(3), nullptr);
    EXPECT_EQ(W().PlayerKingId(), 0);
    int defeats = 0;
    while (const WorldMessage* m = W().PopMessage())
        if (m->kind == kMsgDynastyEnded) ++defeats;
    EXPECT_EQ(defeats, 1);
    sim->RemoveKingAndFollowers(3);  // nothing left to remove: no second defeat
    EXPECT_EQ(W().PopMessage(), nullptr);
}

TEST_F(SmallWorld, SuccessionPassesTheHouseToTheBestGeneral) {
    W().FindGeneral(2)->brains = 90;
    int heir = sim->ChooseSuccessor(1);
    EXPECT_EQ(heir, 2);
    ASSERT_NE(W().FindKing(2), nullptr);
    EXPECT_EQ(W().FindKing(2)->repute, 30);
    EXPECT_EQ(W().FindTown(1)->kingId, 2);
    EXPECT_EQ(W().FindGeneral(1)->kingId, 2);
}

TEST_F(SmallWorld, DecisionsAreNeverSwallowed) {
    for (int i = 0; i < 3; ++i) W().PostMessage({kMsgPlayerMeetsCpuCorps, 5, 6, 0, 0, "same"});
    int seen = 0;
    while (W().QueuedMessages() > 0)
        if (W().PopMessage()) ++seen;
    EXPECT_EQ(seen, 3);
}

TEST_F(SmallWorld, DatedEventsCompareWholeDates) {
    WorldState& s = W().State();
    const int dates[][3] = {{190, 5, 31}, {190, 6, 2}};
    for (int i = 0; i < 2; ++i) {
        DatedEvent* e = s.datedEvents.Allocate(i);
        e->year = dates[i][0];
        e->month = dates[i][1];
        e->day = dates[i][2];
        e->type = 1;
        std::snprintf(e->text, sizeof(e->text), "%%s%%d %d", i);  // never used as a format
    }
    s.datedEvents.count = 2;
    W().SetDate(190, 6, 1);  // as after loading a save with the month-end event pending
    sim->RunDatedEvents();
    EXPECT_EQ(W().Clock().nextEvent, 1);
    EXPECT_EQ(W().Reports().back(), "%s%d 0");
    W().SetDate(190, 6, 2);
    sim->RunDatedEvents();
    EXPECT_EQ(W().Clock().nextEvent, 2);
}

TEST_F(SmallWorld, DisasterWithFullProtectionIsAverted) {
    Town& t = *W().FindTown(1);
    t.development = 100;
    t.water = 100;
    int population = t.population;
    for (int i = 0; i < 50; ++i) {
        sim->DisasterStrikes(t, kPlague);
        sim->DisasterStrikes(t, kFlood);
    }
    EXPECT_EQ(t.population, population);
    // A town of 1999 people never suffers one.
    t.population = 1999;
    t.development = t.water = 0;
    for (int i = 0; i < 2000; ++i) sim->DisasterRoll(t);
    EXPECT_EQ(t.population, 1999);
    EXPECT_EQ(sim->counters().disasters, 0);
}

TEST_F(SmallWorld, TreasureDrawWithTooFewTreasuresIsSafe) {
    Town& t = *W().FindTown(1);
    for (int i = 0; i < 500; ++i) sim->TreasureComesToLight(t);  // no treasures at all
    EXPECT_EQ(t.hiddenCount, 0);
}

TEST_F(SmallWorld, ComputerTownKeepsMoneyModulo800) {
    Town& t = *W().FindTown(3);
    t.money = 1700;
    t.defence = t.water = t.training = t.development = 95;
    sim->ComputerTownMonth(t);
    EXPECT_EQ(t.money, 100);
}

TEST_F(SmallWorld, CorpsLeavingLastMakesTheTownUnownedAndGovernorIsReelected) {
    Town& t = *W().FindTown(1);
    t.governorId = 1;
    int c = sim->CreateCorps(t.x, t.y, 0, 100, 1);
    ASSERT_GT(c, 0);
    EXPECT_EQ(t.governorId, 2);
    EXPECT_TRUE(sim->AddGeneralToCorps(c, 2));
    EXPECT_EQ(t.kingId, 0);
    EXPECT_EQ(t.governorId, 0);
    EXPECT_TRUE(sim->EnterTown(c, 1));
    EXPECT_EQ(t.kingId, 1);
    EXPECT_EQ(t.generalCount, 2);
    EXPECT_EQ(W().CorpsCount(), 0);
}

TEST_F(SmallWorld, PlanningRulersWeighAForeignTownAsTheBattleDoes) {
    Town& walled = *W().FindTown(3);
    const int bare = W().TownStrength(walled, true);
    ASSERT_GT(bare, 0);
    // The classic rulers count the walls' whole factor: double at defence 100, nothing below.
    walled.defence = 100;
    EXPECT_EQ(sim->PlannedStrength(walled), 2 * bare);
    walled.defence = 99;
    EXPECT_EQ(sim->PlannedStrength(walled), bare);
    // The planning rulers count them as the automatic battle at the gates does.
    sim->options().ambitious = true;
    EXPECT_EQ(sim->PlannedStrength(walled), int64_t{bare} * 199 / 100);
    walled.defence = 100;
    EXPECT_EQ(sim->PlannedStrength(walled), 2 * bare);
    // The survey from the town between (town 1 has no walls at defence below 100).
    W().FindTown(1)->defence = 50;
    const Town& between = *W().FindTown(2);
    EXPECT_EQ(SurveyForeignNeighbours(W(), between).total -
                  SurveyForeignNeighbours(W(), between, true).total,
              bare);
    // The walls still count in the fight itself.
    EXPECT_EQ(W().TownStrength(walled, false), 2 * bare);
}

TEST_F(SmallWorld, AGarrisonThatWinsAtItsOwnGatesKeepsItsTown) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic battle" : "battle result");
        SetUp();
        for (SoldierSlot& s : W().FindGeneral(2)->soldiers) s.count = 0;  // a weak attacker
        const Town& t = *W().FindTown(3);
        AttachTownMap(t);
        const int attacker = sim->CreateCorps(t.x, t.y, 0, 0, 2);
        ASSERT_GT(attacker, 0);
        const int garrison = sim->TownSallies(3, attacker);
        ASSERT_GT(garrison, 0);
        ASSERT_EQ(W().FindCorps(garrison)->command, kCommandStop) << "the garrison stands";
        ASSERT_EQ(t.kingId, 0) << "the town is empty while its garrison fights";
        if (automatic) {
            ASSERT_TRUE(sim->AutoBattle(garrison, attacker, 3));
        } else {
            sim->ApplyBattleResult(garrison, attacker, true);
        }
        // Straight after the battle, not a step later: the town is King 3's with its generals.
        EXPECT_EQ(t.kingId, 3);
        EXPECT_EQ(W().FindCorps(garrison), nullptr);
        EXPECT_GE(t.generalCount, 2);
        EXPECT_EQ(CheckWorldInvariants(W()), "");
    }
}

// The two draws of a wanderer's name come in one order on every build: surname, then given name.
TEST(Wanderers, TheSurnameIsDrawnBeforeTheGivenName) {
    int ordersThatMatter = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        const std::string drawn = DrawWandererName();
        SeedRandom(seed);
        const int surname = Random() % 8;
        const int givenName = Random() % 8;
        EXPECT_EQ(drawn, WandererName(surname, givenName));
        if (WandererName(surname, givenName) != WandererName(givenName, surname))
            ++ordersThatMatter;
    }
    EXPECT_GT(ordersThatMatter, 0) << "no seed tells the two orders apart";
}

}  // namespace
}  // namespace velmora
