// The object list and the delivery of orders.
#include <gtest/gtest.h>

#include "battle_test_util.h"
#include "gui/effects.h"

namespace velmora::battle {
namespace {

using Objects = test::BattleTest;

// Broadcast delivers an order only to objects that pass its flags. Side1Only with SelectedOnly
// reaches just the selected unit of side 1, while Side2Only reaches both side 2 units whether
// selected or not.
TEST_F(Objects, SideAndSelectionFlagsPickTheReceivers) {
    SoldierUnit* mineSelected = Place(0, 1, 2, 2);
    SoldierUnit* mine = Place(0, 1, 3, 2);
    SoldierUnit* theirsSelected = Place(0, 2, 4, 2);
    SoldierUnit* theirs = Place(0, 2, 5, 2);
    mineSelected->SetSelected(true);
    theirsSelected->SetSelected(true);
    EXPECT_EQ(battle_.SelectedCount(), 2);

    battle_.Broadcast(Immediate(kOrderSetGroup, 4, 0, 0, 0, kOrderSide1Only | kOrderSelectedOnly));
    EXPECT_EQ(mineSelected->Group(), 4);
    for (SoldierUnit* u : {mine, theirsSelected, theirs})
        EXPECT_EQ(u->Group(), Commandable::kNoGroup);

    battle_.Broadcast(Immediate(kOrderSetGroup, 6, 0, 0, 0, kOrderSide2Only));
    EXPECT_EQ(theirs->Group(), 6);
    EXPECT_EQ(theirsSelected->Group(), 6);
    EXPECT_EQ(mine->Group(), Commandable::kNoGroup);

    // Select by group deselects the others; select by kind word likewise.
    battle_.Broadcast(Immediate(kOrderSelectGroup, 6));
    EXPECT_FALSE(mineSelected->IsSelected());
    EXPECT_TRUE(theirs->IsSelected());
    // mine and mineSelected are both kind 0 of side 1 and become selected. theirs, also kind 0 but
    // of side 2, ends unselected.
    battle_.Broadcast(Immediate(kOrderSelectKindWord, mine->KindWord()));
    EXPECT_TRUE(mine->IsSelected());
    EXPECT_TRUE(mineSelected->IsSelected());
    EXPECT_FALSE(theirs->IsSelected());
    EXPECT_EQ(battle_.SelectedCount(), 2);
}

// The 151st order is dropped rather than pushing out the first, so orders 0 to 149 stay in arrival
// order. An immediate kOrderClearQueue then empties the queue.
TEST_F(Objects, TheQueueKeepsOneHundredFiftyOrdersInOrder) {
    SoldierUnit* u = Place(0, 1, 2, 2);
    for (int i = 0; i < 151; ++i) u->Receive(MakeOrder(kOrderSetGroup, i));
    ASSERT_EQ(u->QueuedCount(), 150);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(u->QueuedOrder(i).a, i);
    u->Receive(Immediate(kOrderClearQueue));
    EXPECT_EQ(u->QueuedCount(), 0);
}

// WhatIsAt gives a cursor code. With nothing selected it is 0 for empty ground or another side's
// unit and 1 for an own unit. Once an own unit is selected, empty ground gives 9 and another
// side's unit gives 3.
TEST_F(Objects, WhatIsAtTellsOwnUnitsOthersAndEmptyGround) {
    SoldierUnit* mine = Place(0, 1, 2, 2);
    SoldierUnit* theirs = Place(0, 2, 6, 2);
    const int emptyX = 300, emptyY = 300;
    EXPECT_EQ(battle_.WhatIsAt(emptyX, emptyY), 0);
    EXPECT_EQ(battle_.WhatIsAt(theirs->X(), theirs->Y()), 0);
    EXPECT_EQ(battle_.WhatIsAt(mine->X(), mine->Y()), 1);
    mine->SetSelected(true);
    EXPECT_EQ(battle_.WhatIsAt(emptyX, emptyY), 9);
    EXPECT_EQ(battle_.WhatIsAt(theirs->X(), theirs->Y()), 3);
    EXPECT_EQ(battle_.WhatIsAt(mine->X(), mine->Y()), 1);
    // An own unit behind another object still counts.
    Place(0, 1, 6, 3);  // its box reaches 34 pixels up, over the other's feet
    // The point two pixels below theirs lies inside both boxes. WhatIsAt favours the own unit,
    // while ObjectAt returns theirs.
    EXPECT_EQ(battle_.WhatIsAt(theirs->X(), theirs->Y() + 2), 1);
    EXPECT_EQ(battle_.ObjectAt(theirs->X(), theirs->Y() + 2), theirs);
    // The hit box is open: its edges do not hit.
    EXPECT_EQ(battle_.ObjectAt(mine->X() + 10, mine->Y()), nullptr);
    EXPECT_EQ(battle_.ObjectAt(mine->X() + 9, mine->Y() - 33), mine);
}

// Counts its updates and ends after three.
class CountingEffect : public gui::Effect {
  public:
    CountingEffect(gui::EffectList* list, int* updates) : gui::Effect(list), updates_(updates) {}
    void Draw(graphics::Canvas&) override {}
    // Each update counts once, and the third sets dead, after which the layer removes the effect.
    void Update() override { dead = ++*updates_ >= 3; }

  private:
    int* updates_;
};

// Two paused frames still update both layers. After unpausing, the ground effect dies on its third
// update. ClearAll empties the top layer as well as the objects.
TEST_F(Objects, TheEffectLayersRunAfterTheObjectsAlsoWhilePaused) {
    int ground = 0, top = 0;
    gui::MakeEffect<CountingEffect>(&view_.GroundLayer(), &ground);
    gui::MakeEffect<CountingEffect>(&view_.TopLayer(), &top);
    battle_.SetPaused(true);
    RunFrames(2);
    EXPECT_EQ(ground, 2);
    EXPECT_EQ(top, 2);
    battle_.SetPaused(false);
    RunFrames(3);
    EXPECT_EQ(ground, 3);  // dead after its third update, then taken off the layer
    EXPECT_EQ(view_.GroundLayer().Count(), 0);
    gui::MakeEffect<CountingEffect>(&view_.TopLayer(), &top);
    battle_.ClearAll();
    EXPECT_EQ(view_.TopLayer().Count(), 0);
}

TEST_F(Objects, FindsAGeneralByItsId) {
    GeneralUnit* g = AddGeneral(2, 4, 4);
    g->generalId = 17;
    Place(0, 2, 6, 6);
    EXPECT_EQ(FindGeneralUnit(battle_, 17), g);
    EXPECT_EQ(FindGeneralUnit(battle_, 18), nullptr);
}

// The sums are 368 and 336, and 368 / 3 = 122 and 336 / 3 = 112, with the remainders dropped.
TEST_F(Objects, SelectedCentreAveragesWithIntegerDivision) {
    Place(0, 1, 2, 2)->SetSelected(true);  // (80, 80)
    Place(0, 1, 3, 2)->SetSelected(true);  // (112, 80)
    Place(0, 1, 5, 5)->SetSelected(true);  // (176, 176)
    int x = 0, y = 0;
    ASSERT_TRUE(battle_.SelectedCentre(&x, &y));
    EXPECT_EQ(x, (80 + 112 + 176) / 3);
    EXPECT_EQ(y, (80 + 80 + 176) / 3);
}

// Six units each die and ask for a death sound, but only five are played in that frame, each with
// 3 copies and a file name starting with Die.
TEST_F(Objects, AFamilyOfSoundsIsHeardUpToItsLimitPlusOneAFrame) {
    std::vector<std::string> heard;
    battle_.Hooks().playSound = [&](const std::string& file, int, int, int, int copies) {
        heard.push_back(file);
        EXPECT_EQ(copies, 3);
    };
    for (int i = 0; i < 6; ++i) {
        SoldierUnit* u = Place(0, 1, 2 + i, 2);
        u->life = 1;
        u->TakeHit(100, 0);
        ASSERT_TRUE(u->Destroyed());
    }
    ASSERT_EQ(heard.size(), 5u);
    for (const std::string& f : heard) EXPECT_EQ(f.rfind("Die", 0), 0u) << f;
    // Off screen nothing is heard; a new frame's counts start at 0.
    battle_.ResetSoundCounts();
    battle_.PlayBattleSound(4, 950, 100);
    battle_.PlayBattleSound(4, 100, -250);
    EXPECT_EQ(heard.size(), 5u);
    view_.SetScroll(600, 0);
    battle_.PlayBattleSound(4, 950, 100);
    EXPECT_EQ(heard.size(), 6u);
    // Below the 363-pixel view the range still reaches 700 pixels down the screen.
    view_.SetScroll(0, 0);
    battle_.PlayBattleSound(4, 100, 650);
    battle_.PlayBattleSound(4, 100, 700);
    EXPECT_EQ(heard.size(), 8u);
    // y 701 is past the 700-pixel reach, so nothing more is heard.
    battle_.PlayBattleSound(4, 100, 701);
    EXPECT_EQ(heard.size(), 8u);
}

// The attack names the id of a destroyed object. Within one frame the unit drops the order and
// stays idle, and Find no longer resolves the id.
TEST_F(Objects, AnOrderNamingAnObjectThatIsGoneIsDoneWithoutEffect) {
    SoldierUnit* u = Place(0, 1, 2, 2);
    SoldierUnit* target = Place(0, 2, 20, 2);
    const int gone = target->Id();
    target->Destroy();
    u->Receive(MakeOrder(kOrderAttack, 0, 0, gone));
    RunFrames(1);
    EXPECT_EQ(u->QueuedCount(), 0);
    EXPECT_EQ(u->state, kStateIdle);
    EXPECT_EQ(battle_.Find(gone), nullptr);
}

// The victim comes before the stone in the list and the walker after it. The victim's removal
// during the frame must not cost the walker its update, which its walking state proves.
TEST_F(Objects, ObjectsDestroyedDuringTheFrameDoNotMakeOthersMissTheirUpdate) {
    // A stone lands on the unit before it in the list; the units after it still move.
    SoldierUnit* victim = Place(0, 2, 10, 10);
    victim->life = 1;
    auto stone = std::make_unique<Stone>();
    stone->damage = 500;
    Stone* s = battle_.Add(std::move(stone));
    s->Launch(victim->X(), victim->Y(), victim->X(), victim->Y());
    SoldierUnit* walker = Place(0, 1, 2, 2);
    // 8 * 32 + 16 is the pixel centre of cell 8, six cells east of the walker.
    walker->Receive(MakeOrder(kOrderWalk, 8 * 32 + 16, 2 * 32 + 16));
    RunFrames(1);
    EXPECT_TRUE(victim->Destroyed());
    EXPECT_EQ(walker->state, kStateWalking);
    battle_.ClearAll();
    EXPECT_EQ(battle_.Count(), 0);
    EXPECT_EQ(battle_.SelectedCount(), 0);
}

}  // namespace
}  // namespace velmora::battle
