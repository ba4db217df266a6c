// The planning computer rulers' choices on the small hand-made world: which town they go for, how
// many generals march, which ones stay at home, when a threatened town gets help, and who raises
// a banner in an empty town.
#include <gtest/gtest.h>

#include "sim_test_util.h"
#include "simulation/invariants.h"

namespace velmora {
namespace {

using test::SmallWorld;

class Planner : public SmallWorld {
  protected:
    void SetUp() override {
        SmallWorld::SetUp();
        sim->options().ambitious = true;
    }
    // Towns 1 and 3 border each other too: King 1 (town 1) then sees both town 2 and town 3.
    void LinkEnds() {
        Town& a = *W().FindTown(1);
        Town& c = *W().FindTown(3);
        a.neighbours[a.neighbourCount++] = 3;
        c.neighbours[c.neighbourCount++] = 1;
    }
    // Puts a general in a town of a King with this many soldiers of the first kind.
    void Place(int general, int town, int king, int soldiers) {
        General& g = *W().FindGeneral(general);
        g.townId = town;
        g.kingId = king;
        g.status = kStatusServing;
        g.soldiers[0] = {soldiers, std::max(soldiers, 30)};
        g.soldiers[1] = {0, 25};
        W().FindTown(town)->kingId = king;
    }
    // A new serving general of a King in a town, as strong as the soldiers make him.
    int AddGeneral(int town, int king, int soldiers) {
        General* g = W().NewGeneral();
        const int id = g->id;
        *g = *W().FindGeneral(2);
        g->id = id;
        std::snprintf(g->name, sizeof(g->name), "N%d", id);
        Place(id, town, king, soldiers);
        return id;
    }
    void Recount() {
        W().RecomputeAll();
        for (int i = 0; i < W().TownsCount(); ++i) {
            Town& t = *W().GetTown(i);
            t.governorId = 0;
            if (t.kingId) sim->ElectGovernor(t, 0);
        }
    }
    int64_t Strength(int general) { return W().GeneralStrength(*W().FindGeneral(general)); }
};

TEST(PlannerCharacter, TheRulersRecordGivesHisCharacterAndItsMargins) {
    struct Case {
        int attack, defence, brains;
        RulerCharacter character;
        int margin, share;
    };
    const Case cases[] = {
        {90, 60, 60, RulerCharacter::kAggressive, 125, 25},
        {70, 70, 70, RulerCharacter::kAggressive, 125, 25},  // equal: he attacks
        {50, 90, 60, RulerCharacter::kCautious, 175, 75},
        {50, 60, 90, RulerCharacter::kBuilder, 150, 50},
        {50, 80, 80, RulerCharacter::kCautious, 175, 75},  // defence before brains
    };
    for (const Case& c : cases) {
        General g{};
        g.attack = c.attack;
        g.defence = c.defence;
        g.brains = c.brains;
        g.attackBonus = 100;  // treasures do not change a ruler's character
        EXPECT_EQ(CharacterOf(g), c.character) << c.attack << " " << c.defence << " " << c.brains;
        EXPECT_EQ(AttackMargin(c.character), c.margin);
        EXPECT_EQ(GarrisonShare(c.character), c.share);
    }
}

TEST_F(Planner, TheBattleStrengthCountsTheWallsAsTheAutomaticBattleDoes) {
    Town& t = *W().FindTown(3);
    const int64_t bare = W().TownStrength(t, true);
    ASSERT_GT(bare, 0);
    for (int defence : {0, 50, 99, 100}) {
        t.defence = defence;
        EXPECT_EQ(sim->BattleStrength(t), bare * (defence + 100) / 100) << defence;
        EXPECT_EQ(sim->PlannedStrength(t), sim->BattleStrength(t));
    }
    EXPECT_EQ(sim->BattleStrength(*W().FindTown(2)), 0) << "an unowned town";
}

TEST_F(Planner, WhichGeneralsMayLeaveATown) {
    // Town 1 holds a cautious ruler and three generals, all of 20 soldiers; town 3 of King 3 holds
    // two such generals (twice one general's strength), or two of 1000 soldiers.
    struct Case {
        const char* what;
        bool bordering;     // town 1 borders town 3
        int enemySoldiers;  // soldiers of each general in town 3
        int defence;        // town 1's walls
        size_t spare;
    };
    const Case cases[] = {
        {"no foreign King next door: all but the ruler may go", false, 20, 0, 3},
        {"three quarters of the neighbour stays: the ruler and one more", true, 20, 0, 2},
        {"walls double the garrison: the ruler is enough", true, 20, 100, 3},
        {"an overwhelming neighbour: everyone stays", true, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.bordering) LinkEnds();
        W().FindGeneral(1)->defence = 90;  // cautious
        Place(1, 1, 1, 20);
        Place(2, 1, 1, 20);
        AddGeneral(1, 1, 20);
        AddGeneral(1, 1, 20);
        Place(3, 3, 3, c.enemySoldiers);
        Place(4, 3, 3, c.enemySoldiers);
        W().FindTown(1)->defence = c.defence;
        Recount();
        const std::vector<int> spare = sim->SpareGenerals(*W().FindTown(1), 0);
        EXPECT_EQ(spare.size(), c.spare);
        for (int id : spare) EXPECT_NE(id, 1) << "the ruler stays";
        for (size_t i = 1; i < spare.size(); ++i)
            EXPECT_GE(Strength(spare[i - 1]), Strength(spare[i])) << "strongest first";
    }
    // A town without its ruler keeps its last general, whatever is around it.
    SetUp();
    Place(2, 2, 1, 20);
    Recount();
    EXPECT_TRUE(sim->SpareGenerals(*W().FindTown(2), 0).empty());
}

TEST_F(Planner, TheTargetIsTheEasiestTownWithinReach) {
    struct Case {
        const char* what;
        bool town2Owned;    // town 2 held by King 3 with general 4
        int town2Soldiers;  // general 4's soldiers
        int town2Defence;   // its walls
        int town3Soldiers;  // general 3's soldiers
        int rulerDefence;   // King 1's ruler: 90 makes him cautious
        int expected;       // target (0: none)
    };
    const Case cases[] = {
        {"an empty town is taken first", false, 0, 0, 1, 60, 2},
        {"the weaker of two enemy towns", true, 2, 0, 30, 60, 2},
        {"the walls make the weaker garrison the stronger town", true, 10, 100, 12, 60, 3},
        {"a cautious ruler keeps peace with a stronger realm", true, 30, 0, 60, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        LinkEnds();
        // King 1 is strong (four more generals at home), or weak when cautious.
        for (int i = 0; i < 4; ++i) AddGeneral(1, 1, c.rulerDefence == 90 ? 0 : 30);
        for (SoldierSlot& s : W().FindGeneral(2)->soldiers) s.count = 0;
        W().FindGeneral(1)->defence = c.rulerDefence;
        W().FindGeneral(3)->soldiers[0] = {c.town3Soldiers, std::max(c.town3Soldiers, 30)};
        W().FindGeneral(3)->soldiers[1].count = 0;
        if (c.town2Owned) {
            Place(4, 2, 3, c.town2Soldiers);
            W().FindTown(2)->defence = c.town2Defence;
        }
        Recount();
        const CampaignChoice choice = sim->ChooseCampaign(1);
        EXPECT_EQ(choice.target, c.expected);
        if (c.expected == 0) continue;
        EXPECT_EQ(choice.staging, 1);
        const Town& target = *W().FindTown(c.expected);
        const int64_t need =
            c.town2Owned || c.expected == 3 ? sim->BattleStrength(target) * 125 / 100 + 1 : 1;
        EXPECT_EQ(choice.need, need);
        EXPECT_TRUE(choice.ready());
    }
}

TEST_F(Planner, TheCorpsIsJustLargeEnoughAndMarches) {
    // Town 2 held by King 3 with general 4 (40 soldiers); town 1 has the ruler and five generals
    // of 30, 25, 20, 15 and 10 soldiers: the two strongest are needed.
    Place(4, 2, 3, 40);
    for (int s : {30, 25, 20, 15, 10}) AddGeneral(1, 1, s);
    for (SoldierSlot& s : W().FindGeneral(2)->soldiers) s.count = 0;
    Recount();
    const CampaignChoice choice = sim->ChooseCampaign(1);
    ASSERT_EQ(choice.target, 2);
    ASSERT_TRUE(choice.ready());
    const int corps = sim->LaunchCampaign(choice);
    ASSERT_GT(corps, 0);
    const Corps& c = *W().FindCorps(corps);
    EXPECT_EQ(c.command, kCommandOccupy);
    EXPECT_EQ(c.goalX, W().FindTown(2)->x);
    const int64_t strength = W().CorpsStrength(c);
    EXPECT_GE(strength, choice.need);
    EXPECT_EQ(c.generalCount, 2);
    // One general fewer would not have been enough: nobody marches for nothing.
    EXPECT_LT(strength - Strength(c.generals[c.generalCount - 1]), choice.need);
    for (int i = 0; i < c.generalCount; ++i) EXPECT_NE(c.generals[i], 1);
    EXPECT_EQ(W().FindTown(1)->kingId, 1) << "the town it left is still held";
    EXPECT_EQ(CheckWorldInvariants(W()), "");
    // The same town is not chosen twice while the corps marches on it.
    EXPECT_NE(sim->ChooseCampaign(1).target, 2);
}

TEST_F(Planner, GeneralsGatherAtTheFrontWhenItIsTooWeak) {
    // King 1 holds towns 1 and 2; town 2 borders town 3 of King 3, too strong for it alone.
    Place(2, 2, 1, 1);
    const int helper = AddGeneral(2, 1, 1);
    const int a = AddGeneral(1, 1, 30), b = AddGeneral(1, 1, 30);
    for (int g : {3, 4}) W().FindGeneral(g)->soldiers[0].count = 12;
    for (int g : {3, 4}) W().FindGeneral(g)->soldiers[1].count = 0;
    Recount();
    const CampaignChoice choice = sim->ChooseCampaign(1);
    ASSERT_EQ(choice.target, 3);
    EXPECT_EQ(choice.staging, 2);
    EXPECT_FALSE(choice.ready());
    EXPECT_EQ(sim->GatherAt(1, choice.staging), 1);
    // Both spare generals of town 1 march to town 2; the ruler stays.
    int marching = 0;
    for (int i = 0; i < kMaxCorps; ++i)
        if (const Corps* c = W().GetCorps(i)) {
            EXPECT_EQ(c->command, kCommandMove);
            EXPECT_EQ(c->goalX, W().FindTown(2)->x);
            marching += c->generalCount;
        }
    EXPECT_EQ(marching, 2);
    EXPECT_EQ(W().FindGeneral(a)->townId, 0);
    EXPECT_EQ(W().FindGeneral(b)->townId, 0);
    EXPECT_EQ(W().FindGeneral(1)->townId, 1);
    EXPECT_EQ(W().FindGeneral(helper)->townId, 2);
    EXPECT_EQ(sim->GatherAt(1, choice.staging), 0) << "they are on their way already";
    EXPECT_EQ(CheckWorldInvariants(W()), "");
}

TEST_F(Planner, AThreatenedTownIsReinforcedFromItsNeighbours) {
    struct Case {
        const char* what;
        int attackers;  // soldiers of each of King 3's two generals marching on town 2
        bool helped;
    };
    const Case cases[] = {
        {"a corps stronger than the garrison", 30, true},
        {"a corps the garrison beats alone", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // King 1 holds towns 1 (ruler and two more) and 2 (general 2 with 20 soldiers).
        Place(2, 2, 1, 20);
        AddGeneral(1, 1, 30);
        AddGeneral(1, 1, 30);
        for (int g : {3, 4}) Place(g, 3, 3, c.attackers);
        Recount();
        const Town& threatened = *W().FindTown(2);
        const int corps = sim->CreateCorps(W().FindTown(3)->x, W().FindTown(3)->y, 0, 0, 3);
        ASSERT_GT(corps, 0);
        sim->AddGeneralToCorps(corps, 4);
        sim->OrderCorps(corps, kCommandOccupy, threatened.x, threatened.y);
        EXPECT_EQ(sim->ReinforceThreatened(1), c.helped ? 2 : 0);
        int help = 0;
        for (int i = 0; i < kMaxCorps; ++i)
            if (const Corps* o = W().GetCorps(i); o && o->kingId == 1) {
                EXPECT_EQ(o->goalX, threatened.x);
                help += o->generalCount;
            }
        EXPECT_EQ(help, c.helped ? 2 : 0);
        EXPECT_EQ(W().FindTown(1)->kingId, 1);
    }
}

TEST_F(Planner, AFreeGeneralOfStandingRaisesABannerInAnEmptyTown) {
    struct Case {
        int score;  // attack, defence and brains each
        bool rises;
    };
    for (const Case& c : {Case{70, true}, Case{60, false}}) {
        SetUp();
        General& g = *W().FindGeneral(2);
        sim->SetFree(g, 2);
        g.attack = g.defence = g.brains = c.score;
        W().RecomputeAll();
        const int kings = W().KingsCount();
        for (int month = 0; month < 120 && W().KingsCount() == kings; ++month) sim->RaiseBanners();
        EXPECT_EQ(W().KingsCount(), kings + (c.rises ? 1 : 0)) << c.score;
        if (!c.rises) continue;
        EXPECT_EQ(W().FindTown(2)->kingId, 2);
        EXPECT_EQ(W().FindKing(2)->townCount, 1);
        EXPECT_EQ(CheckWorldInvariants(W()), "");
    }
}

TEST_F(Planner, TheRealmIsWonByHoldingEveryTown) {
    EXPECT_FALSE(sim->RealmHeldByOne());
    sim->RemoveKingAndFollowers(3);
    EXPECT_FALSE(sim->RealmHeldByOne()) << "one ruler left, two towns empty";
    Place(3, 2, 1, 10);
    Place(4, 3, 1, 10);
    Recount();
    EXPECT_TRUE(sim->RealmHeldByOne());
}

}  // namespace
}  // namespace velmora
