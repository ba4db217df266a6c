// The player's commands in a battle: selection, orders, keys, top-skill aiming and the command
// panel's pages and buttons, on the small world's two armies.
#include <gtest/gtest.h>

#include "../simulation/sim_test_util.h"
#include "battle/battle_controls.h"
#include "battle/battle_session.h"
#include "battle/lineup.h"
#include "battle/unit.h"
#include "battle_test_util.h"
#include "platform/gbk.h"

namespace velmora::test {
namespace {

using battle::BattleControls;
using battle::GeneralUnit;

// Fixture for the player's commands: the player's generals 1 and 2 face the enemy's 3 and 4 on an
// open field, general 1 knows one top skill, and every view centring the controls ask for is
// recorded in centred.
class ControlsTest : public SmallWorld {
  protected:
    // Order matters here: the skill table and general 1's MP are set before the session is set up,
    // the session exists before the controls that take it, and the centring hook can only be set
    // once the controls exist.
    void SetUp() override {
        SmallWorld::SetUp();
        battle::LineupTable::Reset();
        W().SetPlayerKing(1);
        General* g = W().FindGeneral(1);
        // General 1 knows skill 1 with 50 MP; the skill costs 20 (values[0]), so one cast leaves
        // 30, and its range of 200 (values[1]) puts a point 201 pixels away out of reach while 150
        // is within.
        g->topSkills[0] = 1;
        g->topSkillCount = 1;
        g->mp = 50;
        TopSkillInfo* skill = W().State().topSkills.Allocate(0);
        skill->id = 1;
        skill->values[0] = 20;   // MP
        skill->values[1] = 200;  // range
        skill->values[2] = 30;
        skill->values[4] = 40;
        // Allocate(0) fills slot 0, and the count is set by hand so the table holds exactly this
        // one skill.
        W().State().topSkills.count = 1;
        map_ = MakeWarMap(OpenField(40, 20));
        // The U places sit at x 200 and the C places at x 1100, with URUN and CRUN near the two
        // edges of the field.
        AddPlace(*map_, "U1", 200, 200);
        AddPlace(*map_, "U2", 200, 500);
        AddPlace(*map_, "C1", 1100, 200);
        AddPlace(*map_, "C2", 1100, 500);
        AddPlace(*map_, "URUN", 40, 300);
        AddPlace(*map_, "CRUN", 1240, 300);
        session = std::make_unique<battle::BattleSession>(battle_, W());
        battle::BattleRequest request;
        request.playerGenerals = {1, 2};
        request.enemyGenerals = {3, 4};
        battle::BattleSettings settings;
        // The side's skill timer needs ten AdvanceTopSkillTimers calls before a skill is enabled,
        // which is why the tests below advance it ten times.
        settings.topSkillWait = 10;
        ASSERT_TRUE(session->SetUp(*map_, request, settings));
        controls = std::make_unique<BattleControls>(battle_, *session);
        controls->GetHooks().centreView = [this](int x, int y) { centred.emplace_back(x, y); };
    }
    void TearDown() override { battle_.Reset(); }
    GeneralUnit* General1() { return battle::FindGeneralUnit(battle_, 1); }
    int Selected() const { return battle_.SelectedCount(); }

    std::unique_ptr<InterfaceMap> map_;
    battle::Battle battle_;
    std::unique_ptr<battle::BattleSession> session;
    std::unique_ptr<BattleControls> controls;
    std::vector<std::pair<int, int>> centred;
};

TEST_F(ControlsTest, ADragSelectsByRectangleOnlyWhenLongerThanFivePixelsBothWays) {
    GeneralUnit* g = General1();
    struct Case {
        int dx, dy;
        bool rectangle;
    } cases[] = {{6, 4, false}, {4, 6, false}, {5, 5, false}, {6, 6, true}, {200, 150, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(BattleControls::IsRectangle(c.dx, c.dy), c.rectangle) << c.dx << "x" << c.dy;
    }
    // A press on the general and a release 6 x 4 pixels away is a click on him.
    controls->LeftDown(g->X(), g->Y() - 10, 300, 200, false);
    // Both the map points and the screen points of this press and release are 6 x 4 apart, so
    // neither pair makes a rectangle.
    controls->LeftUp(g->X() + 6, g->Y() - 6, 306, 204, false);
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(g->IsSelected());
    // A rectangle around the first general's row (his troop stands in line beside him) takes
    // the troop instead.
    controls->LeftDown(g->X() - 20, g->Y() - 20, 50, 50, false);
    controls->LeftUp(g->X() + 800, g->Y() + 20, 850, 90, false);
    EXPECT_GT(Selected(), 20);
    // No unit of the other side may be caught by the rectangle.
    for (int i = 0; i < battle_.Count(); ++i) {
        if (battle_.At(i)->IsSelected()) {
            EXPECT_EQ(battle_.At(i)->Side(), 1);
        }
    }
}

TEST_F(ControlsTest, ADoublePressCentresOnSeveralOfTheGroupWithinHalfASecond) {
    struct Case {
        uint32_t gap;
        bool bothGenerals;  // group 1 of two units, else of one
        bool centres;
    } cases[] = {{499, true, true}, {500, true, false}, {100, false, false}};
    for (const Case& c : cases) {
        centred.clear();
        GeneralUnit* g2 = battle::FindGeneralUnit(battle_, 2);
        // Group 1 is the first general's troop (general and soldiers) or the general alone.
        controls->SetCtrl(true);
        battle_.Broadcast(battle::Immediate(battle::kOrderDeselect));
        // General 2 always joins group 7 first, so in the one-general case he stays outside group
        // 3.
        g2->Receive(battle::Immediate(battle::kOrderSetGroup, 7));
        if (c.bothGenerals) {
            g2->Receive(battle::Immediate(battle::kOrderSetGroup, 3));
            General1()->Receive(battle::Immediate(battle::kOrderSetGroup, 3));
        } else {
            General1()->Receive(battle::Immediate(battle::kOrderSetGroup, 3));
        }
        controls->SetCtrl(false);
        // Every soldier is moved to group 9, so group 3 holds only generals and the selection
        // count is 2 or 1.
        for (int i = 0; i < battle_.Count(); ++i) {
            auto* u = dynamic_cast<battle::SoldierUnit*>(battle_.At(i));
            if (u) u->SetGroup(9);
        }
        controls->KeyDown('3', 1000);
        controls->KeyDown('3', 1000 + c.gap);
        EXPECT_EQ(!centred.empty(), c.centres) << c.gap << " ms";
        EXPECT_EQ(Selected(), c.bothGenerals ? 2 : 1);
        controls->KeyDown('8', 5000);  // forget the last press
    }
}

TEST_F(ControlsTest, CtrlAndDigitGroupTheSelectionAndADoubleASelectsAll) {
    GeneralUnit* g = General1();
    controls->SelectAt(g->X(), g->Y() - 10, false);
    controls->SetCtrl(true);
    controls->KeyDown('4', 0);
    controls->SetCtrl(false);
    EXPECT_EQ(g->Group(), 4);
    // The two presses of A are 100 ms apart; the count of side-1 units is taken by walking the
    // whole battle.
    controls->KeyDown('A', 2000);
    EXPECT_EQ(Selected(), 1);  // a single A does nothing
    controls->KeyDown('A', 2100);
    int side1 = 0;
    for (int i = 0; i < battle_.Count(); ++i) side1 += battle_.At(i)->Side() == 1;
    EXPECT_EQ(Selected(), side1);
    // Z twice: exactly the units of the first selected one's kind (the first general).
    controls->KeyDown('Z', 4000);
    controls->KeyDown('Z', 4100);
    // Both of the player's generals are of the first general's kind, hence two.
    EXPECT_EQ(Selected(), 2);
}

TEST_F(ControlsTest, EveryOrderLeavesAMarkWhereItGoes) {
    // A walk marks its point, an attack its target; without a selection nothing is ordered.
    controls->SetSingleKeyStyle(false);
    std::vector<std::pair<int, int>> marks;
    controls->GetHooks().moveMarker = [&](int x, int y) { marks.emplace_back(x, y); };
    controls->RightUp(600, 300, false);
    EXPECT_TRUE(marks.empty());
    GeneralUnit* g = General1();
    controls->SelectAt(g->X(), g->Y() - 10, false);
    controls->RightUp(600, 300, false);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], std::make_pair(600, 300));
    GeneralUnit* enemy = battle::FindGeneralUnit(battle_, 3);
    // The click is 10 pixels above the enemy general, yet the mark lands on his own position, and
    // the order becomes an attack.
    controls->RightUp(enemy->X(), enemy->Y() - 10, false);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1], std::make_pair(enemy->X(), enemy->Y()));
    EXPECT_EQ(g->QueuedOrder(0).type, battle::kOrderAttack);
}

TEST_F(ControlsTest, ShiftAppendsAWalkInsteadOfReplacingTheQueue) {
    controls->SetSingleKeyStyle(false);
    GeneralUnit* g = General1();
    controls->SelectAt(g->X(), g->Y() - 10, false);
    ASSERT_EQ(Selected(), 1);
    controls->RightUp(600, 300, false);
    EXPECT_EQ(g->QueuedCount(), 1);
    // With shift the walk is queued behind the first; without it the queue is replaced and falls
    // back to one.
    controls->RightUp(600, 400, true);
    EXPECT_EQ(g->QueuedCount(), 2);
    controls->RightUp(600, 500, false);
    EXPECT_EQ(g->QueuedCount(), 1);
}

TEST_F(ControlsTest, TheSingleKeyStyleOrdersWithTheLeftButtonAndDeselectsWithTheRight) {
    controls->SetSingleKeyStyle(true);
    GeneralUnit* g = General1();
    controls->LeftDown(g->X(), g->Y() - 10, 100, 100, false);
    controls->LeftUp(g->X(), g->Y() - 10, 100, 100, false);
    ASSERT_EQ(Selected(), 1);
    // With a unit selected, a left click on open ground orders a walk and keeps the selection.
    controls->LeftDown(600, 300, 300, 300, false);
    controls->LeftUp(600, 300, 300, 300, false);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(g->QueuedCount(), 1);  // walking there
    controls->RightUp(0, 0, false);
    EXPECT_EQ(Selected(), 0);
    // F5 leaves the single-key style.
    controls->KeyDown(BattleControls::kKeyF5, 0);
    EXPECT_FALSE(controls->SingleKeyStyle());
}

TEST_F(ControlsTest, ThePanelShowsThePageOfTheFirstSelectedUnit) {
    GeneralUnit* g2 = battle::FindGeneralUnit(battle_, 2);
    // Nothing selected gives the normal page.
    EXPECT_EQ(controls->ChoosePage(0), battle::kPageNormal);
    g2->Receive(battle::Immediate(battle::kOrderSelect));
    // The +1 offset goes with general 2, the second of the player's generals; the lineups page
    // with the same offset is his and is kept, while offset 0 gives way to his general page.
    EXPECT_EQ(controls->ChoosePage(battle::kPageNormal), battle::kPageGeneral + 1);
    // A page of his own stays; another general's page does not.
    EXPECT_EQ(controls->ChoosePage(battle::kPageLineups + 1), battle::kPageLineups + 1);
    EXPECT_EQ(controls->ChoosePage(battle::kPageLineups + 0), battle::kPageGeneral + 1);
    battle_.Broadcast(battle::Immediate(battle::kOrderDeselect));
    g2->soldiers.front()->Receive(battle::Immediate(battle::kOrderSelect));
    // A soldier alone selected brings up the soldiers' page.
    EXPECT_EQ(controls->ChoosePage(battle::kPageNormal), battle::kPageSoldiers);
}

TEST_F(ControlsTest, SkillButtonsWaitForTheSideTimerAndTheMp) {
    using battle::kActSkill;
    battle::FindGeneralUnit(battle_, 2)->mp = 10;
    // The second argument is the skill id and the third picks the general: 0 is general 1 with 50
    // MP, 1 is general 2 with 10 MP, below the cost of 20.
    EXPECT_FALSE(controls->Enabled(kActSkill, 1, 0));  // the timer is empty
    for (int i = 0; i < 10; ++i) battle_.AdvanceTopSkillTimers();
    EXPECT_TRUE(controls->Enabled(kActSkill, 1, 0));
    EXPECT_FALSE(controls->Enabled(kActSkill, 1, 1));  // the second general has no MP for it
    General1()->mp = 19;
    // 19 MP is one short of the cost of 20.
    EXPECT_FALSE(controls->Enabled(kActSkill, 1, 0));
    EXPECT_TRUE(controls->Enabled(battle::kActSelect, 0, 0));
    General1()->TakeHit(1000000, 0);
    // A general struck down can no longer be selected from the panel.
    EXPECT_FALSE(controls->Enabled(battle::kActSelect, 0, 0));
}

TEST_F(ControlsTest, AnAimedSkillIsCastByTheNextLeftClickOrDroppedOutOfRange) {
    for (int i = 0; i < 10; ++i) battle_.AdvanceTopSkillTimers();
    GeneralUnit* g = General1();
    controls->Act(battle::kActSkill, 1, 0);
    ASSERT_TRUE(controls->Targeting());
    // 201 pixels is one beyond the skill's range of 200.
    EXPECT_FALSE(controls->SkillReaches(g->X() + 201, g->Y()));
    std::vector<std::string> said;
    controls->GetHooks().say = [&](const std::string& text) { said.push_back(text); };
    // A click out of range ends the aiming without spending MP or casting.
    controls->LeftDown(g->X() + 201, g->Y(), 0, 0, false);
    EXPECT_FALSE(controls->Targeting());
    EXPECT_EQ(g->mp, 50);
    EXPECT_TRUE(battle_.SkillCasts().empty());
    // The player is told why nothing happened.
    ASSERT_EQ(said.size(), 1u);
    // The message is checked in the GBK encoding the hook receives.
    EXPECT_NE(said[0].find(Utf8ToGbk("够不着")), std::string::npos);
    controls->Act(battle::kActSkill, 1, 0);
    controls->LeftDown(g->X() + 150, g->Y(), 0, 0, false);
    // 50 minus the cost of 20.
    EXPECT_EQ(g->mp, 30);
    EXPECT_EQ(battle_.SkillCasts().size(), 1u);
    // A right click leaves the aiming in the two-button style.
    controls->SetSingleKeyStyle(false);
    for (int i = 0; i < 10; ++i) battle_.AdvanceTopSkillTimers();
    controls->Act(battle::kActSkill, 1, 0);
    controls->RightUp(0, 0, false);
    EXPECT_FALSE(controls->Targeting());
    // So does a point of the mini-map, which gives no order then.
    for (int i = 0; i < 10; ++i) battle_.AdvanceTopSkillTimers();
    g->Receive(battle::Immediate(battle::kOrderSelect));
    controls->Act(battle::kActSkill, 1, 0);
    ASSERT_TRUE(controls->Targeting());
    // While aiming, a mini-map point only cancels the aim; the second point, with no aim left,
    // orders a walk.
    controls->MiniMapPoint(600, 300);
    EXPECT_FALSE(controls->Targeting());
    EXPECT_EQ(g->QueuedCount(), 0);
    controls->MiniMapPoint(600, 300);
    EXPECT_EQ(g->QueuedCount(), 1);
}

TEST_F(ControlsTest, ButtonsReformTurnAndStopTheTroop) {
    GeneralUnit* g = General1();
    // The facing button sets the formation's facing directly, with no selection needed.
    controls->Act(battle::kActFacing, 225, 0);
    EXPECT_EQ(g->formationFacing, 225);
    g->Receive(battle::Immediate(battle::kOrderSelect));
    controls->RightUp(600, 300, false);
    // Stop empties the walk queued by the right click just before.
    controls->Act(battle::kActStop, 0, -1);
    EXPECT_EQ(g->QueuedCount(), 0);
    int pageShown = 0;
    // The page button reports the page through the showPage hook.
    controls->GetHooks().showPage = [&](int page) { pageShown = page; };
    controls->Act(battle::kActPage, battle::kPageLineups, 0);
    EXPECT_EQ(pageShown, battle::kPageLineups);
    controls->Act(battle::kActCentre, 0, 0);
    // This is the battle's own centreView hook, not the one the controls hold.
    battle_.Hooks().centreView = nullptr;
}

}  // namespace
}  // namespace velmora::test
