// Units: walking, fighting, missiles, damage and death, and the bond of a general and its men.
#include <gtest/gtest.h>

#include "battle_test_util.h"
#include "graphics/canvas.h"
#include "world/records.h"

#include <cstring>

namespace velmora::battle {
namespace {

using Combat = test::BattleTest;

// Opens the walk internals to the tests.
class OpenSoldier : public SoldierUnit {
  public:
    using Unit::BeginSegment;
    using Unit::WalkStep;
};

// The table pins exact results at the edges of the damage formula: with zero defence and zero
// attack the damage is still 5, a defence well above the attack leaves 1 or even 0, and near-equal
// values give small numbers, so a change to any clamp or rounding shows up here.
TEST(HitDamage, FollowsTheDamageFormula) {
    struct Case {
        int defence, a, damage;
    } cases[] = {{20, 10, 13}, {0, 0, 5}, {120, 50, 1}, {150, 10, 0}, {99, 100, 6}, {50, 33, 21}};
    for (const Case& c : cases)
        EXPECT_EQ(HitDamage(c.defence, c.a), c.damage) << c.defence << " " << c.a;
}

// The stand picture has no frame suffix while fight, walk and death pictures end in _01; kind 5
// and mode 4 lie outside the known kinds and modes and give an empty name.
TEST(UnitKinds, NameTheirPicturesAndKeepTheirFixedValues) {
    EXPECT_EQ(UnitImageName(0, kModeStand), "IDG_SWORDSTAND");
    EXPECT_EQ(UnitImageName(2, kModeFight), "IDG_BOWMANFIGHT_01");
    EXPECT_EQ(UnitImageName(3, kModeWalk), "IDG_FIGHTROCKWALK_01");
    EXPECT_EQ(UnitImageName(kKindGeneral, kModeDie), "IDG_GSDEL_01");
    EXPECT_EQ(UnitImageName(5, kModeStand), "");
    EXPECT_EQ(UnitImageName(1, 4), "");

    // The soldier kind record gives life, attack, defence, speed, sight and range; hit frame and
    // attack type stay the kind's own.
    SoldierKind record{};
    record.image = 12;
    std::memcpy(record.name, "Bow", 4);
    // Slot 0 and slot 7 hold numbers no expectation uses, and slots 1 to 6 hold distinct values,
    // so reading the record one slot off would break at least one check below.
    const int values[8] = {999, 80, 11, 6, 3, 200, 160, 15};
    std::memcpy(record.values, values, sizeof values);
    EngineUnit engine;
    engine.SetKind(4);
    // Speed 4 is the kind's fixed value before the record is applied; seeing 3 afterwards shows
    // that the record's speed replaces it.
    EXPECT_EQ(engine.speed, 4);
    engine.ApplySoldierKind(record);
    EXPECT_EQ(engine.life, 80);
    EXPECT_EQ(engine.attack, 11);
    EXPECT_EQ(engine.defence, 6);
    EXPECT_EQ(engine.speed, 3);
    EXPECT_EQ(engine.sight, 200);
    EXPECT_EQ(engine.range, 160);
    // The portrait comes from the record's image field, not from its values.
    EXPECT_EQ(engine.portrait, 12);
    EXPECT_EQ(engine.name, "Bow");
    // The hit frame equals the record's defence slot only by chance; it comes from kind 4 itself,
    // as does the attack type.
    EXPECT_EQ(engine.hitFrame, 6);
    EXPECT_EQ(engine.attackType, kAttackBigArrow);
}

TEST_F(Combat, SoldiersTakeTheValuesOfTheSoldierKindsTheBattleWasSetUpWith) {
    SoldierKind bowmen{};
    std::memcpy(bowmen.name, "Bow", 4);
    const int values[8] = {0, 70, 14, 9, 4, 150, 250, 20};
    std::memcpy(bowmen.values, values, sizeof values);
    // The record is registered for kind 2 before any soldier exists, so CreateSoldier must look it
    // up at creation time.
    battle_.SetSoldierKind(2, bowmen);
    GeneralUnit* g = AddGeneral(1, 10, 10);
    SoldierUnit* bowman = g->CreateSoldier(2, 12 * 32 + 16, 10 * 32 + 16);
    SoldierUnit* swordsman = g->CreateSoldier(0, 13 * 32 + 16, 10 * 32 + 16);
    ASSERT_NE(bowman, nullptr);
    EXPECT_EQ(bowman->life, 70);
    EXPECT_EQ(bowman->range, 250);
    EXPECT_EQ(bowman->name, "Bow");
    // The record gives the numbers and the name, while the arrow attack type stays that of kind 2.
    EXPECT_EQ(bowman->attackType, kAttackArrow);
    // A kind without a record keeps its fixed values.
    EXPECT_EQ(swordsman->attack, FindUnitKind(0)->attack);
    EXPECT_EQ(swordsman->range, FindUnitKind(0)->range);
}

// The offsets 5, 10, 16, 21 show the third step landing exactly on the target and the fourth
// carrying the unit 5 pixels past it; only a fifth call finds the ring empty.
TEST_F(Combat, AWalkOfSixteenPixelsAtSpeedFiveTakesFourStepsAndOvershoots) {
    auto* u = Place<OpenSoldier>(0, 1, 5, 5);
    u->speed = 5;
    const int x0 = u->X();
    u->BeginSegment(x0 + 16, u->Y());
    // BeginSegment reports 3 steps for these 16 pixels, one fewer than the WalkStep calls that
    // move the unit.
    EXPECT_EQ(u->steps, 3);
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) {
        u->WalkStep();
        xs.push_back(u->X() - x0);
    }
    EXPECT_EQ(xs, (std::vector<int>{5, 10, 16, 21}));
    // The ring is empty: the next step ends the walk.
    u->WalkStep();
    EXPECT_EQ(u->state, kStateIdle);
    EXPECT_FALSE(u->IsMoving());
}

TEST_F(Combat, AWalkOrderArrivesAtTheCellCentreAndLeavesTheQueue) {
    SoldierUnit* u = Place(0, 1, 2, 2);
    u->speed = 4;
    // The target (291, 222) is well off the centre of cell (9, 6), yet the walker ends near the
    // centre (304, 208), not at the clicked pixel.
    u->Receive(MakeOrder(kOrderWalk, 9 * 32 + 3, 6 * 32 + 30));
    RunFrames(200);
    // The last step carries the walker a step past the centre; the order is done all the same,
    // because the walker's cell holds its target.
    EXPECT_NEAR(u->X(), 9 * 32 + 16, 4);
    EXPECT_NEAR(u->Y(), 6 * 32 + 16, 4);
    EXPECT_EQ(u->QueuedCount(), 0);
    EXPECT_EQ(u->state, kStateIdle);
    EXPECT_EQ(u->cellCol, 9);
    EXPECT_EQ(u->cellRow, 6);
}

TEST_F(Combat, AWalkerGoesAroundAWallAndAroundAStandingUnit) {
    // The wall fills column 6 in rows 1 to 3, so the straight path along row 2 is cut off and the
    // walker must pass through row 0 or row 4.
    UseMap({"...............", "......#........", "......#........", "......#........",
            "...............", "..............."});
    SoldierUnit* u = Place(0, 1, 3, 2);
    // The blocker stands idle on row 2 in the walker's way; the check on its column shows that it
    // was walked around, not pushed aside.
    SoldierUnit* blocker = Place(0, 1, 10, 2);
    u->Receive(MakeOrder(kOrderWalk, 12 * 32 + 16, 2 * 32 + 16));
    RunFrames(400);
    EXPECT_EQ(u->cellCol, 12);
    EXPECT_EQ(u->cellRow, 2);
    EXPECT_EQ(blocker->cellCol, 10);
}

TEST_F(Combat, TwoWalkersMeetingHeadOnWaitThenGoAroundEachOther) {
    SoldierUnit* a = Place(0, 1, 2, 5);
    SoldierUnit* b = Place(0, 1, 12, 5);
    a->Receive(MakeOrder(kOrderWalk, 14 * 32 + 16, 5 * 32 + 16));
    b->Receive(MakeOrder(kOrderWalk, 0 * 32 + 16, 5 * 32 + 16));
    int longestWait = 0;
    for (int frame = 0; frame < 600; ++frame) {
        battle_.Update();
        // The largest counter of either walker is sampled after every frame, so the check sees the
        // peak before the counter resets.
        longestWait = std::max({longestWait, a->waitCounter, b->waitCounter});
    }
    // Each waits for the other (a moving unit); the sixteenth wait in a row searches again at once
    // (and the new walk starts with no waits), so 15 is the most ever seen after a frame.
    EXPECT_EQ(longestWait, 15);
    EXPECT_EQ(a->cellCol, 14);
    EXPECT_EQ(b->cellCol, 0);
    EXPECT_EQ(a->QueuedCount() + b->QueuedCount(), 0);
}

TEST_F(Combat, AWalkOrderWithNowhereToGoIsDropped) {
    // Only cell (2, 1) is open: the first target lies below the map's last row and the second
    // falls in a wall cell, so both orders fail and are dropped within three frames.
    UseMap({"#####", "##.##", "#####"});
    SoldierUnit* u = Place(0, 1, 2, 1);
    u->Receive(MakeOrder(kOrderWalk, 30, 400));
    u->Receive(MakeOrder(kOrderWalk, 150, 20));
    RunFrames(3);
    EXPECT_EQ(u->QueuedCount(), 0);
    EXPECT_EQ(u->state, kStateIdle);
    EXPECT_EQ(u->cellCol, 2);
    EXPECT_EQ(u->cellRow, 1);
}

TEST_F(Combat, MeleeHitsAtTheHitFrameThenCoolsDown) {
    SoldierUnit* a = Place(0, 1, 5, 5);
    SoldierUnit* b = Place(0, 2, 6, 5);
    // The hit uses attack plus bonus (34) against defence plus bonus (25), which is the pair
    // passed to HitDamage below.
    a->attack = 30;
    a->attackBonus = 4;
    a->life = 1000;
    b->defence = 20;
    b->defenceBonus = 5;
    b->life = 1000;
    a->scanPhase = b->scanPhase = 99;  // no search: the order alone starts the fight
    a->Receive(Immediate(kOrderAttack, 0, 0, b->Id()));
    ASSERT_EQ(a->state, kStateFighting);
    // b stands one cell to the east, and the order turns a to facing 0 at once.
    EXPECT_EQ(a->facing, 0);
    RunFrames(a->hitFrame);
    EXPECT_EQ(b->life, 1000 - HitDamage(25, 34));
    EXPECT_EQ(b->state, kStateFighting);  // struck while idle: it fights back
    // This adds up to 2 * fightFrames - 1 frames since the order, the point where the cooldown of
    // 15 is expected to have started and the fight counter to have gone back to 0.
    RunFrames(2 * a->fightFrames - 1 - a->hitFrame);
    EXPECT_EQ(a->cooldown, 15);
    EXPECT_EQ(a->fightCounter, 0);
}

TEST_F(Combat, AnAttackOutOfRangeWalksCloserFirst) {
    // A neutral target stands still (a computer soldier without a general would come to meet a).
    SoldierUnit* a = Place(0, 1, 2, 5);
    SoldierUnit* b = Place(0, 0, 12, 5);
    a->life = b->life = 1000;
    a->scanPhase = b->scanPhase = 99;
    a->Receive(MakeOrder(kOrderAttack, 0, 0, b->Id()));
    RunFrames(1);
    // After one frame the attack order has a walk order placed in front of it, because b is ten
    // cells away.
    ASSERT_EQ(a->QueuedCount(), 2);
    EXPECT_EQ(a->QueuedOrder(0).type, kOrderWalk);
    EXPECT_EQ(a->QueuedOrder(1).type, kOrderAttack);
    RunFrames(200);
    EXPECT_LT(b->life, 1000);
}

TEST_F(Combat, UnitsFindEnemiesInSightByThemselves) {
    SoldierUnit* a = Place(0, 1, 5, 5);
    SoldierUnit* b = Place(0, 2, 7, 5);  // 64 pixels: in sight (120), out of reach (46)
    a->life = b->life = 1000;
    RunFrames(16);
    // Either unit may scan first, so the check accepts a target link in either direction.
    EXPECT_TRUE(a->targetId == b->Id() || b->targetId == a->Id());
}

TEST_F(Combat, AWalkerHitWithThreeOrdersQueuedDropsThemAll) {
    SoldierUnit* walker = Place(0, 1, 2, 2);
    SoldierUnit* attacker = Place(0, 0, 30, 20);
    walker->life = 1000;
    // The three walk orders stay queued while the first one is being walked, which gives the queue
    // of three that the hit clears.
    for (int col : {20, 21, 22}) walker->Receive(MakeOrder(kOrderWalk, col * 32 + 16, 2 * 32 + 16));
    RunFrames(3);
    ASSERT_EQ(walker->state, kStateWalking);
    ASSERT_EQ(walker->QueuedCount(), 3);
    // A hit on a walker with three queued orders clears the queue and the path and leaves it idle;
    // with a single order, shown below, the same hit leaves it walking.
    walker->TakeHit(10, attacker->Id());
    EXPECT_EQ(walker->state, kStateIdle);
    EXPECT_EQ(walker->QueuedCount(), 0);
    EXPECT_TRUE(walker->path.Empty());
    // With fewer orders it keeps walking.
    walker->Receive(MakeOrder(kOrderWalk, 20 * 32 + 16, 2 * 32 + 16));
    RunFrames(3);
    walker->TakeHit(10, attacker->Id());
    EXPECT_EQ(walker->state, kStateWalking);
    EXPECT_EQ(walker->QueuedCount(), 1);
}

TEST_F(Combat, AnArrowHitsWhoeverStandsAtTheAimPointOnArrival) {
    SoldierUnit* archer = Place(2, 1, 2, 5);
    SoldierUnit* target = Place(0, 0, 9, 5);
    target->life = 100;
    archer->scanPhase = target->scanPhase = 99;
    auto arrow = std::make_unique<Projectile>();
    arrow->damage = 30;
    Projectile* p = battle_.Add(std::move(arrow));
    p->Launch(archer->X(), archer->Y(), target->X(), target->Y());
    // A 224-pixel flight gives 14 steps, and Launch already advances the index by 3.
    EXPECT_EQ(p->steps, 14);
    EXPECT_EQ(p->stepIndex, 3);  // three steps along at once
    // The target steps aside and a friend of the archer takes its place.
    target->PlaceAt(target->X(), target->Y() + 64);
    SoldierUnit* friendly = Place(0, 1, 9, 5);
    friendly->life = 100;
    friendly->scanPhase = 99;
    const int arrowId = p->Id();
    RunFrames(20);
    EXPECT_EQ(battle_.Find(arrowId), nullptr);
    EXPECT_EQ(target->life, 100);
    // The arrow hurts the unit at its aim point when it arrives, even one on the archer's own
    // side, with the arrow's damage against that unit's defence.
    EXPECT_EQ(friendly->life, 100 - HitDamage(friendly->defence, 30));

    // Aimed at the friend, who then steps away: nobody is there and nobody is hurt.
    Projectile* miss = battle_.Add(std::make_unique<Projectile>());
    miss->damage = 30;
    miss->Launch(archer->X(), archer->Y(), friendly->X(), friendly->Y());
    friendly->PlaceAt(friendly->X(), friendly->Y() + 128);
    const int missId = miss->Id();
    RunFrames(20);
    EXPECT_EQ(battle_.Find(missId), nullptr);
    EXPECT_EQ(friendly->life, 100 - HitDamage(friendly->defence, 30));
    EXPECT_EQ(target->life, 100);
    EXPECT_EQ(archer->life, 1);
}

TEST_F(Combat, AStoneHurtsByDistanceFromWhereItLands) {
    struct Case {
        int dx, damageTaken;
    } cases[] = {
        {0, HitDamage(20, 60)}, {20, HitDamage(20, 60)}, {30, HitDamage(20, 30)}, {40, 5}, {41, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // A fresh map for each case clears the earlier unit, so each case starts with one target
        // and its own life count.
        UseMap(test::OpenField(40, 30));
        SoldierUnit* u = Place(0, 2, 10, 10);
        u->defence = 20;
        u->life = 1000;
        u->scanPhase = 99;
        const int x = u->X() - c.dx, y = u->Y();
        battle_.Broadcast(Immediate(kOrderAreaHit, PackPoint(x, y), 0, PackPoint(60, 20)));
        EXPECT_EQ(1000 - u->life, c.damageTaken);
    }
}

TEST_F(Combat, AThrownStoneRisesAndComesDownWhereItWasAimed) {
    SoldierUnit* u = Place(0, 2, 20, 10);
    u->life = 1000;
    u->defence = 0;
    auto made = std::make_unique<Stone>();
    made->damage = 40;
    Stone* s = battle_.Add(std::move(made));
    // The stone is launched 320 pixels west of the target, which the test expects as 20 steps with
    // v 196, already one step along.
    s->Launch(u->X() - 320, u->Y(), u->X(), u->Y());
    EXPECT_EQ(s->steps, 20);
    EXPECT_EQ(s->v, 196);
    EXPECT_EQ(s->stepIndex, 1);
    int highest = 0;
    // The cap of 25 frames is above the 20 steps, so a stone that never lands still ends the loop.
    for (int i = 0; i < 25 && !s->Destroyed(); ++i) {
        battle_.Update();
        highest = std::max(highest, s->height);
    }
    EXPECT_GT(highest, 80);
    EXPECT_EQ(1000 - u->life, HitDamage(0, 40));
}

TEST_F(Combat, AFleeingUnitIgnoresPointAndFrameSelectionButNotSelectAll) {
    battle_.SetRunAwayPoint(1, 30 * 32 + 16, 20 * 32 + 16);
    SoldierUnit* u = Place(0, 1, 2, 2);
    u->Receive(Immediate(kOrderRetreat));
    // A fleeing unit turns down selection by point and by rectangle, but a plain select order
    // still reaches it.
    ASSERT_TRUE(u->fleeing);
    u->Receive(Immediate(kOrderSelectAtPoint, u->X(), u->Y()));
    u->Receive(Immediate(kOrderSelectInRect, 0, 0, 1000, 1000));
    EXPECT_FALSE(u->IsSelected());
    u->Receive(Immediate(kOrderSelect));
    EXPECT_TRUE(u->IsSelected());
}

TEST_F(Combat, FallenSoldiersCostTheirGeneralMoraleButEscapedOnesDoNot) {
    battle_.SetRunAwayPoint(1, 12 * 32 + 16, 2 * 32 + 16);
    GeneralUnit* g = AddGeneral(1, 20, 20);
    g->morale = 10;
    g->moraleLoss = 4;
    // The runner starts near side 1's run-away point, so 200 frames are enough for it to leave the
    // field.
    SoldierUnit* runner = g->CreateSoldier(0, 2 * 32 + 16, 2 * 32 + 16);
    SoldierUnit* a = g->CreateSoldier(0, 25 * 32 + 16, 20 * 32 + 16);
    SoldierUnit* b = g->CreateSoldier(0, 26 * 32 + 16, 20 * 32 + 16);
    SoldierUnit* c = g->CreateSoldier(0, 27 * 32 + 16, 20 * 32 + 16);
    ASSERT_EQ(g->SoldierCount(), 4);

    runner->Receive(Immediate(kOrderRetreat));
    const int runnerId = runner->Id();
    RunFrames(200);
    EXPECT_EQ(battle_.Find(runnerId), nullptr);  // gone off the field
    EXPECT_EQ(g->SoldierCount(), 3);
    // Leaving the field lowers the soldier count but not the morale; only deaths cost moraleLoss.
    EXPECT_EQ(g->morale, 10);

    a->life = 1;
    a->TakeHit(500, 0);
    // Each death costs 4 morale: 10 goes to 6, then to 2.
    EXPECT_EQ(g->morale, 6);
    b->life = 1;
    b->TakeHit(500, 0);
    EXPECT_EQ(g->morale, 2);
    // Morale would fall below 0: it stops at 0 and the last man runs.
    EXPECT_FALSE(c->fleeing);
    // A fourth soldier is added to die as a third casualty, so that c is still alive to be the
    // last man who runs.
    SoldierUnit* d = g->CreateSoldier(0, 28 * 32 + 16, 20 * 32 + 16);
    d->life = 1;
    d->TakeHit(500, 0);
    // Taking 4 from 2 would give -2; morale stops at 0, and reaching 0 puts the remaining soldier
    // to flight.
    EXPECT_EQ(g->morale, 0);
    EXPECT_TRUE(c->fleeing);
}

TEST_F(Combat, SoldiersOfAFallenGeneralLoseTheirBonusesAndLeader) {
    GeneralUnit* g = AddGeneral(2, 10, 10);
    g->attack = 80;
    g->attackBonus = 20;
    g->defence = 60;
    g->training = 50;
    g->sideBonus = 30;
    SoldierUnit* s = g->CreateSoldier(1, 12 * 32 + 16, 10 * 32 + 16);
    // (80 + 20) * 50 / 500 is 10, and 60 * 130 / 1000 is 7 after integer division.
    EXPECT_EQ(s->attackBonus, (80 + 20) * 50 / 500);
    EXPECT_EQ(s->defenceBonus, 60 * 130 / 1000);
    // The soldier takes its general's side, since CreateSoldier was given no side.
    EXPECT_EQ(s->Side(), 2);
    g->life = 1;
    g->TakeHit(1000, 0);
    // When the general dies, every soldier under it loses its leader pointer and both bonuses.
    EXPECT_EQ(s->leader, nullptr);
    EXPECT_EQ(s->attackBonus, 0);
    EXPECT_EQ(s->defenceBonus, 0);
}

TEST_F(Combat, AGeneralsMoraleLossPerSoldierFollowsTroopSizeAndTraining) {
    struct Case {
        int morale, soldiers, training, sideBonus, loss, defenceBonus;
    } cases[] = {{100, 9, 50, 0, 16, 0},
                 {100, 0, 0, 12, 201, 2},
                 {5, 9, 100, 30, 1, 6},
                 {80, 39, 200, 0, 1, 0}};
    for (const Case& c : cases) {
        UseMap(test::OpenField(40, 30));
        GeneralUnit* g = AddGeneral(1, 20, 5);
        g->morale = c.morale;
        g->training = c.training;
        g->sideBonus = c.sideBonus;
        // Soldiers are laid out 30 to a row from row 10, with kinds cycling through 0, 1 and 2;
        // FinishDeployment then records the head count and derives the loss.
        for (int i = 0; i < c.soldiers; ++i)
            g->CreateSoldier(i % 3, (i % 30) * 32 + 16, 10 * 32 + (i / 30) * 32 + 16);
        g->FinishDeployment();
        EXPECT_EQ(g->initialSoldiers, c.soldiers);
        EXPECT_EQ(g->moraleLoss, c.loss) << c.morale << " " << c.soldiers << " " << c.training;
        EXPECT_EQ(g->defenceBonus, c.defenceBonus);
    }
}

TEST_F(Combat, MinimapDotsShowTheSideAndBlinkWhileFighting) {
    graphics::Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(80, 64));
    // A unit at (80, 80) drawn at scale 4 by 2 lands on pixel (20, 40), and the dot lambda reads
    // back that same pixel.
    SoldierUnit* mine = Place(0, 1, 2, 2);     // (80, 80): dot at (20, 40) at scale 4 x 2
    SoldierUnit* theirs = Place(0, 2, 5, 2);   // (176, 80)
    SoldierUnit* neutral = Place(0, 0, 8, 2);  // (272, 80)
    auto dot = [&](SoldierUnit* u) {
        view_.DrawMinimapDot(canvas, *u, 4, 2);
        return canvas.GetPixel(u->X() / 4, u->Y() / 2);
    };
    EXPECT_EQ(dot(mine), canvas.MakeColour(240, 1, 5));
    EXPECT_EQ(dot(theirs), canvas.MakeColour(10, 0, 240));
    EXPECT_EQ(dot(neutral), canvas.MakeColour(150, 150, 155));
    mine->SetSelected(true);
    // A selected unit is drawn in a shade that depends on the frame counter, 30 at counter 0.
    EXPECT_EQ(dot(mine), canvas.MakeColour(30, 30, 30));  // frame counter 0
    theirs->state = kStateFighting;
    RunFrames(2);
    // The fighting state is set again after frames have run, so the draw sees a fighting unit
    // whatever the update did to it.
    theirs->state = kStateFighting;
    EXPECT_EQ(dot(theirs), canvas.MakeColour(140, 140, 140));  // 2 x 50 + 40
    RunFrames(2);
    theirs->state = kStateFighting;
    // Two frames later the blink phase is over and the side colour is back.
    EXPECT_EQ(dot(theirs), canvas.MakeColour(10, 0, 240));
}

TEST_F(Combat, AnArrowIsALinePointingBackToItsShooter) {
    graphics::Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(200, 100));
    view_.SetScroll(100, 0);
    auto made = std::make_unique<Projectile>();
    Projectile* arrow = battle_.Add(std::move(made));
    // With the scroll at x 100, world x 150 is canvas x 50.
    arrow->Launch(100, 60, 400, 60);  // flying east: the line points west
    view_.DrawProjectile(canvas, *arrow);
    const int x = arrow->lineX, tipX = 150 - 100;  // three steps of 300 / 18 along
    EXPECT_EQ(x, -18);
    EXPECT_EQ(canvas.GetPixel(tipX, 45), canvas.MakeColour(120, 80, 20));
    EXPECT_EQ(canvas.GetPixel(tipX - 18, 45), canvas.MakeColour(120, 80, 20));
    // The line covers 19 pixels, from the tip back to tip - 18, and the pixels just past either
    // end stay black.
    EXPECT_EQ(canvas.GetPixel(tipX - 19, 45), 0);
    EXPECT_EQ(canvas.GetPixel(tipX + 1, 45), 0);
}

TEST_F(Combat, SoldiersTakeTheNextFreeCellToTheRightThenToTheLeft) {
    // In a field 6 cells wide, a unit placed on an occupied cell takes the next free cell to the
    // right; with column 5 taken and column 6 off the map, the third goes left to column 3 and is
    // moved to that cell's centre.
    UseMap(test::OpenField(6, 4));
    SoldierUnit* first = Place(0, 1, 4, 1);
    SoldierUnit* right = Place(0, 1, 4, 1);
    SoldierUnit* wrapped = Place(0, 1, 4, 1);
    EXPECT_EQ(first->cellCol, 4);
    EXPECT_EQ(right->cellCol, 5);
    EXPECT_EQ(wrapped->cellCol, 3);
    EXPECT_EQ(wrapped->X(), 3 * 32 + 16);
}

}  // namespace
}  // namespace velmora::battle

namespace velmora::battle {
namespace {

// Every unit that holds a cell is in it, and every cell holds a live unit that knows it.
void ExpectGridConsistent(const Battle& battle) {
    // A cellCol below 0 marks a unit that holds no cell; every other unit must sit in its grid
    // slot and its pixel position must fall inside that cell.
    const OccupancyGrid& grid = battle.Grid();
    const int cw = grid.CellWidth(), ch = grid.CellHeight();
    int held = 0;
    for (int i = 0; i < battle.Count(); ++i) {
        if (!battle.At(i)->IsUnit()) continue;
        auto* unit = static_cast<Unit*>(battle.At(i));
        if (unit->cellCol < 0) continue;
        ++held;
        ASSERT_EQ(grid.At(unit->cellCol, unit->cellRow), static_cast<BattleObject*>(unit));
        ASSERT_EQ(unit->X() / cw, unit->cellCol) << "unit " << unit->Id();
        ASSERT_EQ(unit->Y() / ch, unit->cellRow) << "unit " << unit->Id();
    }
    // Comparing the held count rules out cells still held by units that have moved on or been
    // removed.
    EXPECT_EQ(grid.HeldCount(), held);
}

TEST_F(Combat, ABattleOfTwoTroopsKeepsTheGridWholeAndEndsWithCasualties) {
    std::vector<std::string> rows = test::OpenField(40, 30);
    // The wall runs down column 20 from row 5 to row 24, with gaps at rows 6, 12, 18 and 24, so
    // the troops must funnel through narrow openings.
    for (int r = 5; r < 25; ++r) {
        if (r % 6 != 0) rows[r][20] = '#';
    }
    UseMap(rows);
    battle_.SetRunAwayPoint(1, 16, 16);
    battle_.SetRunAwayPoint(2, 39 * 32 + 16, 16);
    GeneralUnit* generals[2] = {AddGeneral(1, 8, 15), AddGeneral(2, 32, 15)};
    for (GeneralUnit* g : generals) {
        g->life = 2000;
        g->morale = 60;
        g->training = 50;
        // Five rows of six soldiers per general (kinds 0 to 4), on columns 2 to 7 for side 1 and
        // 34 to 39 for side 2.
        for (int k = 0; k < 5; ++k) {
            for (int i = 0; i < 6; ++i) {
                const int col = (g->Side() == 1 ? 2 : 34) + i;
                SoldierUnit* s = g->CreateSoldier(k, col * 32 + 16, (8 + k * 3) * 32 + 16);
                ASSERT_NE(s, nullptr);
                s->life = 60;
            }
        }
        g->FinishDeployment();
    }
    // The player's troop is sent across; the computer's soldiers come on their own once their
    // general falls, or meet the walkers by sight.
    battle_.Broadcast(Immediate(kOrderSelect, 0, 0, 0, 0, kOrderSide1Only));
    int cx = 0, cy = 0;
    ASSERT_TRUE(battle_.SelectedCentre(&cx, &cy));
    battle_.Broadcast(
        MakeOrder(kOrderGroupWalk, 30 * 32, 15 * 32, cx, cy, kOrderSide1Only | kOrderSelectedOnly));
    battle_.Update();
    const int before = battle_.SideCount(1) + battle_.SideCount(2);
    // Two generals and 60 soldiers make 62, so SideCount counts generals as well.
    ASSERT_EQ(before, 62);
    for (int frame = 0; frame < 1500; ++frame) {
        battle_.Update();
        battle_.ResetSoundCounts();
        if (frame % 100 == 0) {
            ExpectGridConsistent(battle_);
            // An ASSERT failure inside the helper only returns from the helper, so the test checks
            // for a fatal failure and stops itself.
            if (HasFatalFailure()) return;
        }
    }
    ExpectGridConsistent(battle_);
    // Fewer units than at the start show that the fight took place and caused casualties.
    EXPECT_LT(battle_.SideCount(1) + battle_.SideCount(2), before);
}

}  // namespace
}  // namespace velmora::battle
