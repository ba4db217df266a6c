// A battle from set-up to write-back, the computer's rules, top skills and the battle's own
// rules checked frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "../simulation/sim_test_util.h"
#include "battle/battle_check.h"
#include "battle/battle_session.h"
#include "battle/lineup.h"
#include "battle_test_util.h"
#include "war/battle_view.h"

namespace velmora::test {
namespace {

using battle::BattleOutcome;
using battle::GeneralUnit;
using battle::SoldierUnit;

// The small world's two Kings fight on an open field of 40 x 20 cells: the player (King 1,
// generals 1 and 2) in the west camp, the computer (King 3, generals 3 and 4) in the east.
class SessionTest : public SmallWorld {
  protected:
    // The shared LineupTable is reset so lineups loaded by an earlier test cannot reach these
    // battles. King 1 is the player, and the war map is an open 40 x 20 field.
    void SetUp() override {
        SmallWorld::SetUp();
        battle::LineupTable::Reset();
        W().SetPlayerKing(1);
        map_ = MakeWarMap(OpenField(40, 20));
        // The World is made afresh by the set-up above: the session is made after it.
        session = std::make_unique<battle::BattleSession>(battle_, W());
    }
    void TearDown() override {
        battle_.Reset();
        SmallWorld::TearDown();
    }
    // For each start, places U at x 200 for the player's camp and C at x 1000 for the computer's,
    // 120 pixels apart in y. Adds run-away points URUN at x 40 and CRUN at x 1240. Sets the
    // forward directions to 0 for the player and 180 for the computer.
    void AddCamps(int starts) {
        for (int i = 1; i <= starts; ++i) {
            AddPlace(*map_, "U" + std::to_string(i), 200, 100 + 120 * i);
            AddPlace(*map_, "C" + std::to_string(i), 1000, 100 + 120 * i);
        }
        AddPlace(*map_, "URUN", 40, 300);
        AddPlace(*map_, "CRUN", 1240, 300);
        map_->explanation = "UserForword=0,CpuForword=180";
    }
    // The player fields generals 1 and 2 and the computer 3 and 4, in that order.
    battle::BattleRequest Request() {
        battle::BattleRequest r;
        r.playerGenerals = {1, 2};
        r.enemyGenerals = {3, 4};
        r.playerPower = 500;
        r.enemyPower = 400;
        return r;
    }
    GeneralUnit* Unit(int generalId) { return battle::FindGeneralUnit(battle_, generalId); }
    // Every object of the computer's side leaves the field; the session runs through its end.
    void WipeOutEnemyAndRunToTheEnd() {
        // Destroy takes the object out of the list, so the index advances only past objects that
        // stay.
        for (int i = 0; i < battle_.Count();) {
            if (battle_.At(i)->Side() == 2) {
                battle_.At(i)->Destroy();
            } else {
                ++i;
            }
        }
        // Up to 400 frames let the session see the empty side and run out its end delay.
        for (int i = 0; i < 400 && session->Outcome() == BattleOutcome::kRunning; ++i) {
            session->Frame();
        }
    }

    std::unique_ptr<InterfaceMap> map_;
    battle::Battle battle_;
    std::unique_ptr<battle::BattleSession> session;
};

// Stamina 70 of 90 becomes life 700 and maxLife 900 on the field. A player bonus of 50 becomes a
// defence bonus of 50 / 5 = 10. Player generals take groups 1 and 2 in request order, while
// computer generals take no group and face CpuForword 180.
TEST_F(SessionTest, GeneralsTakeTheFieldWithTheirRecordsAndTheirSoldiers) {
    AddCamps(5);
    General* g = W().FindGeneral(1);
    g->stamina = 70;
    g->staminaMax = 90;
    g->topSkills[0] = 2;
    g->topSkillCount = 1;
    battle::BattleSettings settings;
    settings.playerBonus = 50;
    ASSERT_TRUE(session->SetUp(*map_, Request(), settings));
    ASSERT_EQ(session->Placed().size(), 4u);
    GeneralUnit* u = Unit(1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Side(), 1);
    EXPECT_EQ(u->life, 700);
    EXPECT_EQ(u->maxLife, 900);
    EXPECT_EQ(u->Group(), 1);
    EXPECT_EQ(u->drawMode, 8);
    EXPECT_EQ(u->defenceBonus, 50 / 5);
    EXPECT_EQ(u->topSkills, std::vector<int>{2});
    EXPECT_EQ(u->SoldierCount(), 30);  // 20 of kind 0 and 10 of kind 1
    EXPECT_EQ(Unit(2)->Group(), 2);
    EXPECT_EQ(Unit(3)->Side(), 2);
    EXPECT_EQ(u->drawParam, battle::kPlayerColourTable);
    EXPECT_EQ(Unit(3)->drawMode, 8);
    EXPECT_EQ(Unit(3)->drawParam, battle::kEnemyColourTable);
    EXPECT_EQ(Unit(3)->Group(), battle::Commandable::kNoGroup);
    EXPECT_EQ(Unit(3)->formationFacing, 180);
    for (const SoldierUnit* s : u->soldiers) EXPECT_EQ(s->Group(), 1);
    // CheckBattle returns an empty string when every rule of the battle holds.
    EXPECT_EQ(battle::CheckBattle(battle_), "");
}

// When the player attacks, the player's generals start in the computer's camp at x 1000 and face
// CpuForword 200. The computer's generals start at x 200 and face 10. The player's run-away point
// becomes CRUN at x 1240.
TEST_F(SessionTest, TheAttackerTakesTheOtherCampAndFacesItsWay) {
    AddCamps(2);
    map_->explanation = "UserForword=10,CpuForword=200";
    battle::BattleSettings settings;
    settings.playerAttacks = true;
    ASSERT_TRUE(session->SetUp(*map_, Request(), settings));
    EXPECT_GT(Unit(1)->X(), 900);
    EXPECT_LT(Unit(3)->X(), 300);
    EXPECT_EQ(Unit(1)->formationFacing, 200);
    EXPECT_EQ(Unit(3)->formationFacing, 10);
    int rx = 0, ry = 0;
    ASSERT_TRUE(battle_.RunAwayPoint(1, &rx, &ry));
    EXPECT_EQ(rx, 1240);
}

TEST(WarMapPlaces, AMapWithoutACampOrARunAwayPointNamesWhatItLacks) {
    struct Case {
        std::vector<std::string> places;
        const char* missing;
    } cases[] = {
        {{"U1", "C1", "URUN", "CRUN"}, ""},
        {{"C1", "URUN", "CRUN"}, "U1"},
        {{"U1", "U2", "URUN", "CRUN"}, "C1"},
        {{"U1", "C1", "CRUN"}, "URUN"},
        {{"U1", "C1", "URUN"}, "CRUN"},
        {{"U2", "C1", "URUN", "CRUN"}, "U1"},  // the camp starts at its first point
    };
    // MissingWarMapPlace names a place the map lacks, or returns an empty string when U1, C1, URUN
    // and CRUN are all there. U2 alone does not stand in for U1.
    for (const Case& c : cases) {
        std::unique_ptr<InterfaceMap> map = MakeWarMap(OpenField(20, 10));
        for (const std::string& name : c.places) AddPlace(*map, name, 64, 64);
        EXPECT_EQ(battle::MissingWarMapPlace(battle::ReadWarMapPlaces(*map, false)), c.missing)
            << c.missing;
    }
}

// The town's defence is the bonus of the side that holds the town; in the open nobody has one.
TEST(TownDefenceBonuses, GoToTheSideHoldingTheTown) {
    // town{} zeroes every field before the defence is set.
    Town town{};
    town.defence = 40;
    struct Case {
        const Town* town;
        bool playerAttacks;
        int player, enemy;
    };
    const Case cases[] = {
        {&town, false, 40, 0},
        {&town, true, 0, 40},
        {nullptr, false, 0, 0},
        {nullptr, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.town ? "at a town" : "in the open") +
                     (c.playerAttacks ? ", the player attacking" : ", the player defending"));
        const battle::SideBonuses bonus = battle::TownDefenceBonuses(c.town, c.playerAttacks);
        EXPECT_EQ(bonus.player, c.player);
        EXPECT_EQ(bonus.enemy, c.enemy);
    }
}

TEST(ForwardDirection, ReadsDegreesUpToTheCommaOrTheEnd) {
    struct Case {
        const char* text;
        const char* key;
        int expected;
    } cases[] = {
        {"UserForword=90,CpuForword=270", "UserForword", 90},
        {"UserForword=90,CpuForword=270", "CpuForword", 270},
        {"CpuForword=45", "UserForword", 0},  // missing: the default
        {"UserForword=,CpuForword=1", "UserForword", 0},
        {"UserForword=-90", "UserForword", 270},
    };
    // The number after key= is read up to a comma. A missing key or an empty value gives the
    // default 0, and -90 comes back as 270.
    for (const Case& c : cases) {
        EXPECT_EQ(battle::ForwardDirection(c.text, c.key, 0), c.expected) << c.text << " " << c.key;
    }
}

// With one start point a side, only generals 1 and 3 are placed. After a lost battle, general 2
// keeps stamina 100 and its 20 soldiers of kind 0.
TEST_F(SessionTest, OnlyGeneralsWithAStartPointFightAndOnlyTheyAreWrittenBack) {
    AddCamps(1);
    ASSERT_TRUE(session->SetUp(*map_, Request(), {}));
    ASSERT_EQ(session->Placed().size(), 2u);
    EXPECT_EQ(Unit(2), nullptr);
    session->EndLost();
    session->WriteBack(sim.get());
    const General* stayed = W().FindGeneral(2);
    EXPECT_EQ(stayed->stamina, 100);
    EXPECT_EQ(stayed->soldiers[0].count, 20);
}

TEST_F(SessionTest, AMapWithoutARunAwayPointOrACampIsNoBattleAndNobodyWins) {
    struct Case {
        std::vector<const char*> places;
    } cases[] = {{{"U1", "C1", "URUN"}}, {{"U1", "URUN", "CRUN"}}, {{"C1", "URUN", "CRUN"}}};
    // Each case lacks one of CRUN, C1 or U1. SetUp must refuse and place nothing. The outcome
    // stays kNotFought through 300 frames, and WriteBack reports nothing and changes no general.
    for (const Case& c : cases) {
        map_->subRects.clear();
        for (const char* name : c.places) AddPlace(*map_, name, 200, 200);
        EXPECT_FALSE(session->SetUp(*map_, Request(), {}));
        EXPECT_EQ(battle_.Count(), 0);
        EXPECT_EQ(session->Outcome(), BattleOutcome::kNotFought);
        for (int i = 0; i < 300; ++i) session->Frame();
        EXPECT_EQ(session->Outcome(), BattleOutcome::kNotFought);
        EXPECT_TRUE(session->WriteBack(sim.get()).empty());
        EXPECT_EQ(W().FindGeneral(1)->stamina, 100);
    }
}

// Life 655 is written back as stamina 655 / 10 = 65. The escaped swordsman is not counted, so kind
// 0 keeps 20 - 1 = 19. Two spearmen fell from kind 1, leaving 10 - 2 = 8. Generals 3 and 4, killed
// and escaped, both end with stamina, soldiers and morale at 0.
TEST_F(SessionTest, WriteBackKeepsWhatIsLeftAndAwardsTheWinnersExperience) {
    AddCamps(2);
    const int64_t enemyPower =
        W().GeneralStrength(*W().FindGeneral(3)) + W().GeneralStrength(*W().FindGeneral(4));
    ASSERT_TRUE(session->SetUp(*map_, Request(), {}));
    GeneralUnit* own = Unit(1);
    own->life = 655;
    own->mp = 12;
    own->morale = 44;
    // Two spearmen fall; one swordsman gets away.
    for (int i = 0; i < 2; ++i) own->soldiers.back()->TakeHit(100000, 0);
    own->soldiers.front()->escaped = true;
    own->soldiers.front()->Destroy();
    Unit(3)->TakeHit(1000000, 0);
    // General 4 got away off the field: gone all the same.
    Unit(4)->escaped = true;
    Unit(4)->Destroy();
    for (SoldierUnit* s : std::vector<SoldierUnit*>(Unit(2)->soldiers)) s->Destroy();
    WipeOutEnemyAndRunToTheEnd();
    ASSERT_EQ(session->Outcome(), BattleOutcome::kWon);
    EXPECT_GT(session->EndCounter(), battle::BattleSession::kEndDelay);
    const int expBefore = W().FindGeneral(1)->experience;
    const std::vector<std::string> reports = session->WriteBack(sim.get());
    EXPECT_EQ(reports.size(), 2u);
    const General* g = W().FindGeneral(1);
    EXPECT_EQ(g->stamina, 65);
    EXPECT_EQ(g->mp, 12);
    EXPECT_EQ(g->soldiers[0].count, 19);
    EXPECT_EQ(g->soldiers[1].count, 8);
    for (int id : {3, 4}) {
        const General* gone = W().FindGeneral(id);
        EXPECT_EQ(gone->stamina, 0) << id;
        EXPECT_EQ(gone->soldiers[0].count, 0) << id;
        EXPECT_EQ(gone->morale, 0) << id;
    }
    // pool = 2 enemies x 200 + their power x 2; general 1 lost 35 of 35 lost in all:
    // (35 + 1) x pool / 36 + 80, plus 0..99 at random.
    const int64_t pool = 2 * 200 + enemyPower * 2;
    // The multiplication comes before the division, so the share of the whole pool loses nothing
    // to truncation.
    const int64_t least = 36 * pool / 36 + 80;
    const int gained = g->experience - expBefore;
    EXPECT_GE(gained, least);
    EXPECT_LT(gained, least + 100);
}

TEST_F(SessionTest, ExperienceCountsOnlyTheGeneralsWhoTookTheField) {
    // One start point a side: generals 2 and 4 were chosen and drawn but never placed, so the
    // winners' pool and the losers' award leave them out.
    AddCamps(1);
    const int64_t power1 = W().GeneralStrength(*W().FindGeneral(1));
    const int64_t power3 = W().GeneralStrength(*W().FindGeneral(3));
    ASSERT_TRUE(session->SetUp(*map_, Request(), {}));
    ASSERT_EQ(session->Placed().size(), 2u);
    WipeOutEnemyAndRunToTheEnd();
    ASSERT_EQ(session->Outcome(), BattleOutcome::kWon);
    const int before = W().FindGeneral(1)->experience;
    const int staminaBefore = W().FindGeneral(1)->stamina;
    session->WriteBack(sim.get());
    const int64_t lost = staminaBefore - W().FindGeneral(1)->stamina;
    // With one general placed a side, the pool is 200 for the one enemy plus power3 x 2. General 1
    // lost all its side lost, so its share is the whole pool plus 80.
    const int64_t least = (lost + 1) * (200 + power3 * 2) / (lost + 1) + 80;
    const int gained = W().FindGeneral(1)->experience - before;
    EXPECT_GE(gained, least);
    EXPECT_LT(gained, least + 100);

    ASSERT_TRUE(session->SetUp(*map_, Request(), {}));
    const int before3 = W().FindGeneral(3)->experience;
    session->EndLost();
    session->WriteBack(sim.get());
    // The losing computer general gains power1 x 3 + 500. Only general 1 was placed, matching the
    // two-general case below with one general.
    EXPECT_EQ(W().FindGeneral(3)->experience - before3, power1 * 3 + 500);
}

// ClearAll leaves neither side an object. Within 252 frames the session ends and counts it as the
// player's win.
TEST_F(SessionTest, TheLosersEnemyGainsByThePlayersPowerAndBothSidesGoneIsAWin) {
    AddCamps(2);
    ASSERT_TRUE(session->SetUp(*map_, Request(), {}));
    battle_.ClearAll();
    for (int i = 0; i < 252; ++i) session->Frame();
    EXPECT_EQ(session->Outcome(), BattleOutcome::kWon);  // nobody left on either side

    const int64_t playerPower =
        W().GeneralStrength(*W().FindGeneral(1)) + W().GeneralStrength(*W().FindGeneral(2));
    ASSERT_TRUE(session->SetUp(*map_, Request(), {}));
    const int before = W().FindGeneral(3)->experience;
    session->EndLost();
    session->WriteBack(sim.get());
    // (the placed generals' power / 2) x 3 + 2 x 500
    EXPECT_EQ(W().FindGeneral(3)->experience - before, (playerPower / 2) * 3 + 1000);
}

// Six seeds of a battle played by the computer on both sides, with a 4 x 6 wood in the middle and
// top skill 1 for every general. CheckBattle must find nothing broken after each frame, and each
// battle must end within 20000 frames.
TEST_F(SessionTest, SeededBattlesOfTheComputerAgainstItselfKeepTheRulesAndEnd) {
    // A field with a wood in the middle and every soldier kind on both sides.
    std::vector<std::string> rows = OpenField(40, 20);
    for (int r = 7; r <= 12; ++r) rows[r].replace(18, 4, "####");
    map_ = MakeWarMap(rows);
    AddCamps(2);
    for (int id = 1; id <= 4; ++id) {
        General* g = W().FindGeneral(id);
        g->soldiers[2] = {12, 35};
        g->soldiers[3] = {2, 5};
        g->soldiers[4] = {2, 5};
        g->topSkills[0] = 1;
        g->topSkillCount = 1;
    }
    TopSkillInfo* skill = W().State().topSkills.Allocate(0);
    skill->id = 1;
    skill->values[0] = 10;   // MP
    skill->values[1] = 300;  // range
    skill->values[2] = 40;   // damage
    skill->values[4] = 60;   // radius
    W().State().topSkills.count = 1;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SeedRandom(seed);
        battle::BattleSettings settings;
        settings.computerPlaysBoth = true;
        settings.topSkillWait = 200;
        ASSERT_TRUE(session->SetUp(*map_, Request(), settings));
        int frame = 0;
        for (; frame < 20000 && session->Outcome() == BattleOutcome::kRunning; ++frame) {
            session->Frame();
            const std::string broken = battle::CheckBattle(battle_);
            ASSERT_EQ(broken, "") << "seed " << seed << " frame " << frame;
        }
        EXPECT_NE(session->Outcome(), BattleOutcome::kRunning) << "seed " << seed;
    }
}

// --- the computer

TEST_F(SessionTest, AComputerGeneralJoinsItsAttackOnlyWhenStrongOrAlmostAlone) {
    // Think joins the attack when life is above 500 or fewer than 3 soldiers remain. 501 with 3
    // joins, but 500 with 3 does not. Soldiers always take the target, and waitCounter restarts
    // between 25 and 40.
    struct Case {
        int life, soldiers;
        bool joins;
    } cases[] = {
        {400, 10, false}, {600, 10, true}, {400, 2, true}, {501, 3, true}, {500, 3, false}};
    for (const Case& c : cases) {
        battle_.Reset();
        battle_.BindMap(map_.get());
        auto made = std::make_unique<GeneralUnit>();
        made->SetSide(2);
        GeneralUnit* general = battle_.Add(std::move(made));
        general->PlaceAt(600, 300);
        for (int i = 0; i < c.soldiers; ++i) general->CreateSoldier(0, 600, 340);
        auto enemy = std::make_unique<SoldierUnit>();
        enemy->SetSide(1);
        SoldierUnit* target = battle_.Add(std::move(enemy));
        target->PlaceAt(100, 100);
        general->life = c.life;
        general->waitCounter = 0;
        general->Think();
        EXPECT_EQ(general->targetId == target->Id(), c.joins)
            << c.life << " life, " << c.soldiers << " soldiers";
        for (const SoldierUnit* s : general->soldiers) EXPECT_EQ(s->targetId, target->Id());
        EXPECT_GE(general->waitCounter, 25);
        EXPECT_LE(general->waitCounter, 40);
    }
}

// --- top skills

class SkillTest : public BattleTest {
  protected:
    // Skill 4 costs 20 MP, reaches 200 pixels and deals 30 within a 40-pixel radius. The video
    // hook gives 4 frames for T_1.avi, skillFrames for T_4.avi, and -1 for anything else. The
    // caster is a side 1 general at cell (5, 5) with 50 MP.
    void SetUp() override {
        BattleTest::SetUp();
        battle::TopSkill skill;
        skill.id = 4;
        skill.name = "S";
        skill.video = "T_4.avi";
        skill.mpCost = 20;
        skill.range = 200;
        skill.damage = 30;
        skill.radius = 40;
        battle_.SetTopSkills({skill});
        battle_.SetTopSkillWait(100);
        battle_.Hooks().videoFrames = [this](const std::string& file) {
            if (file == "T_1.avi") return 4;
            return file == "T_4.avi" ? skillFrames : -1;
        };
        caster = AddGeneral(1, 5, 5);
        caster->mp = 50;
        caster->topSkills = {4};
    }
    int skillFrames = 8;
    GeneralUnit* caster = nullptr;
};

TEST_F(SkillTest, AnEightFrameVideoHitsTwiceWithTheDamageSpreadOverItsFrames) {
    // Tough enough to survive; defence 100 leaves exactly 5 of every hit above the formula's 0.
    SoldierUnit* target = Place(0, 2, 10, 5);
    target->life = 100000;
    target->defence = 100;
    ASSERT_TRUE(caster->UseTopSkill(target->X(), target->Y(), 4));
    EXPECT_EQ(caster->mp, 30);
    // Casting spends 20 of 50 MP, restarts side 1's skill timer at 0, and pauses the battle until
    // the cast ends.
    EXPECT_EQ(battle_.TopSkillTimer(1), 0);
    ASSERT_EQ(battle_.SkillCasts().size(), 1u);
    EXPECT_TRUE(battle_.Paused());
    std::vector<int> lifeAtFrame;
    int hits = 0, last = target->life;
    for (int i = 0; i < 80 && !battle_.SkillCasts().empty(); ++i) {
        battle_.Update();
        if (target->life != last) {
            ++hits;
            // (30 / (8 - 5) + 5) x 2 = 30 per hit; defence 100 leaves the 5 of the formula.
            EXPECT_EQ(last - target->life, 5);
            EXPECT_EQ(battle_.SkillCasts().front().counter % 4, 1);
            last = target->life;
        }
    }
    EXPECT_EQ(hits, 2);
    EXPECT_TRUE(battle_.SkillCasts().empty());
    EXPECT_FALSE(battle_.Paused());
}

TEST_F(SkillTest, ASkillWithoutItsVideoStrikesOnceWithFiveTimesItsDamage) {
    skillFrames = -1;
    SoldierUnit* target = Place(0, 2, 10, 5);
    target->life = 100000;
    const int before = target->life;
    ASSERT_TRUE(caster->UseTopSkill(target->X(), target->Y(), 4));
    for (int i = 0; i < 40; ++i) battle_.Update();
    EXPECT_TRUE(battle_.SkillCasts().empty());
    // Without a video the skill strikes once with 5 x 30 = 150 as the raw damage given to
    // HitDamage.
    EXPECT_EQ(before - target->life, battle::HitDamage(target->defence, 150));
    EXPECT_FALSE(battle_.Paused());
}

// One advance puts side 1's timer at 1. A target 201 pixels away, 19 MP against a cost of 20, and
// the unknown skill 99 are each refused, leaving MP and timer as they were.
TEST_F(SkillTest, ASkillOutOfRangeOrWithoutTheMpSpendsNothing) {
    battle_.AdvanceTopSkillTimers();
    EXPECT_FALSE(caster->UseTopSkill(caster->X() + 201, caster->Y(), 4));
    caster->mp = 19;
    EXPECT_FALSE(caster->UseTopSkill(caster->X() + 10, caster->Y(), 4));
    EXPECT_FALSE(caster->UseTopSkill(caster->X() + 10, caster->Y(), 99));
    EXPECT_EQ(caster->mp, 19);
    EXPECT_EQ(battle_.TopSkillTimer(1), 1);
    EXPECT_TRUE(battle_.SkillCasts().empty());
}

// The computer casts only with at least 9 enemies in range and at least 5 within the 40-pixel
// radius: 8/8 and 9/4 hold back, 9/5 and 12/6 cast.
TEST_F(SkillTest, TheComputerCastsOnlyIntoACrowd) {
    struct Case {
        int inRange, inRadius;
        bool casts;
    } cases[] = {{8, 8, false}, {9, 4, false}, {9, 5, true}, {12, 6, true}};
    for (const Case& c : cases) {
        battle_.ClearAll();
        GeneralUnit* general = AddGeneral(2, 20, 10);
        general->mp = 50;
        general->topSkills = {4};
        // The bunch: a cross of cells around (17, 10), three cells west of the general, all
        // within 40 pixels of its middle; the others in range in pairs above and below it, so
        // that the middle of everything in range stays on the bunch.
        const int bunch[][2] = {{17, 10}, {16, 10}, {18, 10}, {17, 9},
                                {17, 11}, {18, 11}, {16, 9},  {18, 9}};
        for (int i = 0; i < c.inRadius; ++i) Place(0, 1, bunch[i][0], bunch[i][1]);
        // Odd i counts up from row 5 and even i counts down from row 15 in column 17, so the
        // extras stay balanced around row 10.
        for (int i = 0; i + c.inRadius < c.inRange; ++i)
            Place(0, 1, 17, i % 2 ? 15 - i / 2 : 5 + i / 2);
        // 100 advances fill the side timer set by SetTopSkillWait(100). skillCounter 1 makes the
        // next Update the one that looks for a cast, after which it restarts between 10 and 29.
        for (int i = 0; i < 100; ++i) battle_.AdvanceTopSkillTimers();
        general->skillCounter = 1;
        general->Update();
        EXPECT_EQ(!battle_.SkillCasts().empty(), c.casts) << c.inRange << "/" << c.inRadius;
        EXPECT_GE(general->skillCounter, 10);
        EXPECT_LT(general->skillCounter, 30);
        battle_.Reset();
        battle_.BindMap(map_.get());
    }
}

TEST_F(SkillTest, TheComputerWaitsForItsSideTimerBeforeLookingForACast) {
    GeneralUnit* general = AddGeneral(2, 20, 10);
    general->mp = 50;
    general->topSkills = {4};
    general->skillCounter = 1;
    general->Update();
    EXPECT_EQ(general->skillCounter, 0);  // still counting down: the timer is not full
    EXPECT_TRUE(battle_.SkillCasts().empty());
}

// --- the faults mended around the end of a battle

TEST_F(SkillTest, AResetBattleStartsFreshEvenWhenLeftDuringACast) {
    SoldierUnit* target = Place(0, 2, 10, 5);
    ASSERT_TRUE(caster->UseTopSkill(target->X(), target->Y(), 4));
    RunFrames(3);
    ASSERT_TRUE(battle_.Paused());
    battle_.Reset();
    EXPECT_FALSE(battle_.Paused());
    EXPECT_EQ(battle_.FrameCounter(), 0);
    EXPECT_EQ(battle_.Count(), 0);
    EXPECT_EQ(battle_.Map(), nullptr);
    EXPECT_TRUE(battle_.SkillCasts().empty());
    int x = 0, y = 0;
    EXPECT_FALSE(battle_.RunAwayPoint(1, &x, &y));
    battle_.BindMap(map_.get());
}

// Reseeding with 9 and drawing again yields the same number only if ClearAll made no random draw
// in between.
TEST_F(SkillTest, TearingTheFieldDownRunsNoLeavingRules) {
    GeneralUnit* general = AddGeneral(1, 5, 10);
    for (int i = 0; i < 10; ++i) general->CreateSoldier(0, 200, 200);
    general->FinishDeployment();
    SeedRandom(9);
    battle_.ClearAll();
    const int after = Random();
    SeedRandom(9);
    EXPECT_EQ(after, Random());  // no random draw: no morale loss, no retreats
}

// The area hit falls on the enemy's point with damage 10 and radius 40. The friend, 32 pixels
// away, is inside the radius too, yet only the enemy turns on the engine.
TEST_F(SkillTest, FriendsHitByTheirOwnStonesDoNotTurnOnTheirEngine) {
    SoldierUnit* engine = Place<battle::EngineUnit>(3, 1, 5, 5);
    SoldierUnit* friendly = Place(0, 1, 12, 5);
    SoldierUnit* enemy = Place(0, 2, 13, 5);
    friendly->life = enemy->life = 1000;
    battle_.Broadcast(battle::Immediate(battle::kOrderAreaHit,
                                        battle::PackPoint(enemy->X(), enemy->Y()), engine->Id(),
                                        battle::PackDamage(10, 40)));
    EXPECT_NE(friendly->targetId, engine->Id());
    EXPECT_EQ(enemy->targetId, engine->Id());
}

// Damage is clamped to 0..32767 so it fits the upper 16 bits beside the radius in the lower.
TEST(PackDamage, KeepsLargeDamageAndRadiusWithinSixteenBits) {
    const int32_t packed = battle::PackDamage(70000, 20);
    EXPECT_EQ(battle::UnpackHigh(packed), 32767);
    EXPECT_EQ(battle::UnpackLow(packed), 20);
    EXPECT_EQ(battle::UnpackHigh(battle::PackDamage(-5, 20)), 0);
}

TEST_F(SkillTest, AFleeingUnitLeavesTheFieldOnlyAtItsRunAwayPoint) {
    // A unit whose way ends short of its run-away point (here a walled pen holds the point) stays
    // on the field and keeps trying; on open ground it gets away within 80 pixels of the point.
    struct Case {
        bool walled;
        bool getsAway;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        std::vector<std::string> rows = OpenField(30, 10);
        if (c.walled) {
            for (int r = 2; r <= 8; ++r) {
                for (int col = 24; col <= 29; ++col) rows[r][col] = '#';
            }
        }
        UseMap(rows);
        // The run-away point is the centre of cell (28, 5), inside the walled block when walled is
        // set.
        const int rx = 28 * 32 + 16, ry = 5 * 32 + 16;
        battle_.SetRunAwayPoint(1, rx, ry);
        SoldierUnit* runner = Place(0, 1, 5, 5);
        const int id = runner->Id();
        runner->Receive(battle::Immediate(battle::kOrderRetreat));
        int lastX = 0, lastY = 0;
        for (int i = 0; i < 400 && battle_.Find(id); ++i) {
            battle_.Update();
            if (const battle::BattleObject* o = battle_.Find(id)) o->GetPosition(&lastX, &lastY);
        }
        EXPECT_EQ(battle_.Find(id) == nullptr, c.getsAway) << "walled " << c.walled;
        if (c.getsAway) {
            EXPECT_LT(std::abs(lastX - rx), 80 + 32);
        } else {
            EXPECT_TRUE(static_cast<battle::Unit*>(battle_.Find(id))->fleeing);
        }
        battle_.Reset();
    }
}

TEST_F(SessionTest, FleeingSoldiersOfTheSideLeftOnTheFieldRallyAndAreCounted) {
    // The player's general broke: his soldiers run for the camp when the last enemy falls. They
    // stop where they are, stay through the end delay and are written back.
    AddCamps(2);
    ASSERT_TRUE(session->SetUp(*map_, Request(), {}));
    GeneralUnit* own = Unit(1);
    const int troop = own->SoldierCount();
    ASSERT_GT(troop, 0);
    own->morale = 0;
    // With morale 0, the retreat order leaves every soldier fleeing after five frames. All of them
    // must still be written back.
    for (SoldierUnit* s : own->soldiers) s->Receive(battle::Immediate(battle::kOrderRetreat));
    for (int i = 0; i < 5; ++i) session->Frame();
    ASSERT_TRUE(own->soldiers.front()->fleeing);
    WipeOutEnemyAndRunToTheEnd();
    ASSERT_EQ(session->Outcome(), BattleOutcome::kWon);
    session->WriteBack(sim.get());
    const General* g = W().FindGeneral(1);
    EXPECT_EQ(g->soldiers[0].count + g->soldiers[1].count, troop);
}

// The fill is width x v / t, held to 0..width, and 0 when t is 0: 30 x 67 / 100 = 20 and 30 x 66 /
// 100 = 19. The outer red is 0 from 67 of 100 up, 160 at 66 and below, and 0 with no maximum.
TEST(LifeBar, FillsAndColoursByTheShareOfLifeLeft) {
    struct Case {
        int v, t, width, fill;
        int outerRed;
    } cases[] = {
        {100, 100, 30, 30, 0},   // full: green
        {67, 100, 30, 20, 0},    // above two thirds
        {66, 100, 30, 19, 160},  // yellow
        {33, 100, 30, 9, 160},   // red
        {150, 100, 30, 30, 0},   // above the maximum: full
        {-5, 100, 30, 0, 160},   // below zero: empty
        {10, 0, 30, 0, 0},       // no maximum: nothing to divide by
    };
    for (const Case& c : cases) {
        EXPECT_EQ(battle::LifeBarFill(c.v, c.t, c.width), c.fill) << c.v << "/" << c.t;
        EXPECT_EQ(battle::LifeBarColour(c.v, c.t).outer[0], c.outerRed) << c.v << "/" << c.t;
    }
    EXPECT_EQ(battle::LifeBarColour(33, 100).middle[0], 230);
}

}  // namespace
}  // namespace velmora::test
