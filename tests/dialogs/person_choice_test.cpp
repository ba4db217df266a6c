// The general and ruler choice dialogs on a headless main window with the small test world.
#include <gtest/gtest.h>

#include <vector>

#include "../shell/shell_fixture.h"
#include "../world/world_test_util.h"
#include "dialogs/general_choice.h"
#include "dialogs/king_choice.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "panels/campaign.h"
#include "world/world.h"

namespace velmora::dialogs {
namespace {

using velmora::testing::RecordingScreen;
using velmora::testing::ShellTest;

// Tests for the general and ruler choice dialogs. Each test loads scenario 0 of a freshly compiled
// small world with six generals in a scratch folder, and puts a 640×480 recording screen under the
// dialogs. A dialog is opened modeless with DoModal(screen_, true), then driven by calling OnEvent
// and OnKeyPress directly. Tests read Result, Chosen and Shown, and check the screen's child count
// to see that the dialog has closed. order_ outlives each dialog, so a sort chosen in one dialog
// is the starting order of the next.
class GeneralChoiceTest : public ShellTest {
  protected:
    // ResetPaths runs before SetupPaths so that only the scratch tree is used, and gamedata.dat is
    // written before the scenario is loaded.
    void SetUp() override {
        ShellTest::SetUp();
        ResetPaths();
        std::filesystem::create_directories(dir_.Path() + "/User");
        SetupPaths("VelmoraChoiceTest", dir_.Path());
        dir_.Write("User/gamedata.dat", test::CompileSmall(6));
        world_ = std::make_unique<World>();
        ASSERT_TRUE(W().LoadScenario(0)) << W().LastError();
        screen_ = &Make<RecordingScreen>();
        Start(screen_);
        screen_->SetRect(0, 0, 640, 480);
    }
    // Paths are reset after the shell is torn down, so the next test starts without this scratch
    // folder.
    void TearDown() override {
        ShellTest::TearDown();
        ResetPaths();
    }
    World& W() { return *world_; }
    // The campaign's order of the lists, kept from one dialog to the next.
    SortOrder order_;
    General& G(int id) { return *W().FindGeneral(id); }
    std::unique_ptr<World> world_;
    // Gives the ids in the order the dialog shows them, which makes each sort checkable as one
    // vector.
    std::vector<int> Order(const GeneralChoice& d) {
        std::vector<int> out;
        for (const General* g : d.Shown()) out.push_back(g->id);
        return out;
    }
    test::TempDir dir_;
    RecordingScreen* screen_ = nullptr;
};

// Attack with its bonus is 55 for general 2 and 50 for the rest, so the tied three show as 4, 3, 1
// when sorted greatest first. Stamina is 10×id, which gives 4, 3, 2, 1.
TEST_F(GeneralChoiceTest, LabelsSortBothWaysTiesGoByIdAndTheOrderIsKept) {
    for (int id = 1; id <= 4; ++id) {
        G(id).attack = 50;
        G(id).attackBonus = 0;
        G(id).stamina = 10 * id;
    }
    G(2).attack = 45;
    G(2).attackBonus = 10;  // 55 with the bonus
    {
        // The block destroys this dialog before the next is made; only order_ carries its last
        // sort forward.
        GeneralChoice d(W(), {1, 2, 3, 4}, kChooseExpedition, 0, nullptr, order_);
        d.DoModal(screen_, true);
        d.OnEvent(kEventButton, kFirstLabelId + 4, 0);  // attack, greatest first
        EXPECT_EQ(Order(d), (std::vector<int>{2, 4, 3, 1}));
        d.OnEvent(kEventButton, kFirstLabelId + 4, 0);  // again: the other way round
        EXPECT_EQ(Order(d), (std::vector<int>{1, 3, 4, 2}));
        d.OnEvent(kEventButton, kFirstLabelId + 2, 0);  // stamina, greatest first
        EXPECT_EQ(Order(d), (std::vector<int>{4, 3, 2, 1}));
        d.OnEvent(kEventButton, kFirstLabelId + 12, 0);  // a soldier kind does not sort
        EXPECT_EQ(Order(d), (std::vector<int>{4, 3, 2, 1}));
        d.EndModal(0);
    }
    // No label is clicked here, yet the dialog opens in the stamina order chosen last time.
    GeneralChoice next(W(), {1, 2, 3, 4}, kChooseExpedition, 0, nullptr, order_);
    next.DoModal(screen_, true);
    EXPECT_EQ(Order(next), (std::vector<int>{4, 3, 2, 1}));  // the stamina order of last time
    next.EndModal(0);
}

// Six candidates give a width of 530, and three or fewer stay at 320. The unknown id 99 leaves a
// single real candidate.
TEST_F(GeneralChoiceTest, WidthShrinksWithFewCandidatesButNotBelow320) {
    struct Case {
        std::vector<int> ids;
        int width;
    } cases[] = {{{1, 2, 3, 4, 5, 6}, 530}, {{1, 2, 3}, 320}, {{1, 2}, 320}, {{1, 99}, 320}};
    for (const Case& c : cases) {
        GeneralChoice d(W(), c.ids, kChooseExpedition, 0, nullptr, order_);
        d.DoModal(screen_, true);
        EXPECT_EQ(d.Width(), c.width) << c.ids.size();
        d.EndModal(0);
    }
}

// Opened with general 2 preselected, who only waits, so Cancel work starts greyed out.
TEST_F(GeneralChoiceTest, ChoosingEnablesCancelWorkOnlyForAWorkingGeneral) {
    G(1).work = kWorkDevelop;
    G(2).work = kWorkWait;  // waiting is no work
    GeneralChoice d(W(), {1, 2}, kChooseCurrent, 2, nullptr, order_);
    d.DoModal(screen_, true);
    EXPECT_EQ(d.Chosen(), 2);
    ASSERT_NE(d.CancelWorkButton(), nullptr);
    EXPECT_TRUE(d.CancelWorkButton()->disabled);
    // Item events name the grid index, not the general id, so the id is looked up first.
    const int index = d.Grid()->FindItem(1);
    d.OnEvent(kEventItemChosen, kGeneralGridId, index);
    EXPECT_EQ(d.Chosen(), 1);
    EXPECT_FALSE(d.CancelWorkButton()->disabled);
    // Without the rules (a dialog opened with no simulation) the button cancels nothing and
    // does not pretend to: it keeps its state and the work goes on.
    d.OnEvent(kEventButton, kCancelWorkId, 0);
    EXPECT_FALSE(d.CancelWorkButton()->disabled);
    EXPECT_EQ(G(1).work, kWorkDevelop);
    // Button 1 confirms: Result is the chosen id, and the dialog is no longer the screen's child.
    d.OnEvent(kEventButton, 1, 0);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(screen_->ChildCount(), 0);
}

// General 3 is persuading general 4, so 3 is found as 4's persuader and 1 has none.
TEST_F(GeneralChoiceTest, APersuaderIsFoundAndUnknownIdsOpenNothing) {
    G(3).work = kWorkPersuade;
    G(3).workParam = 4;
    GeneralChoice d(W(), {4}, kChoosePrisoner, 0, nullptr, order_);
    d.DoModal(screen_, true);
    ASSERT_NE(d.PersuaderOf(4), nullptr);
    EXPECT_EQ(d.PersuaderOf(4)->id, 3);
    EXPECT_EQ(d.PersuaderOf(1), nullptr);
    d.OnKeyPress(platform::kKeyEscape, 0, 0);
    EXPECT_EQ(d.Result(), 0);
    const int none[] = {98, 99};
    // With only unknown ids, ChooseGeneral returns 0 at once.
    Campaign campaign;
    EXPECT_EQ(ChooseGeneral(campaign, none, 2, kChooseCurrent, 0), 0);
}

TEST_F(GeneralChoiceTest, RulerChoiceListsEveryKingAndEndsWithTheChosenOne) {
    struct Case {
        const char* what;
        bool closeBoxOnly;
        int pick;  // grid index clicked first, -1 for none
        EventType type;
        int value, key;
        int result;
    } cases[] = {
        {"OK on the first", false, -1, kEventButton, 1, 0, 1},
        {"double click on the second", false, 1, kEventDoubleClick, kKingGridId, 0, 3},
        {"click then OK", false, 1, kEventButton, 1, 0, 3},
        {"Cancel", false, 1, kEventButton, 2, 0, 0},
        {"close box", true, 1, kEventButton, 4, 0, 0},
        {"Escape", true, 0, kEventNone, 0, platform::kKeyEscape, 0},
    };
    // Each case starts with the first King chosen (id 1). Grid index 1 is the King with id 3;
    // Cancel (2), the close box (4) and Escape all end with 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KingChoice d(W(), c.closeBoxOnly);
        d.DoModal(screen_, true);
        ASSERT_EQ(d.Grid()->Count(), 2);  // the small world's two Kings
        EXPECT_EQ(d.Chosen(), 1);
        // A case with no pick still sends cell 0 with its final event.
        const intptr_t cell = std::max(c.pick, 0);  // list events name the cell by its index
        if (c.pick >= 0) d.OnEvent(kEventItemChosen, kKingGridId, cell);
        if (c.key) {
            d.OnKeyPress(c.key, 0, 0);
        } else {
            d.OnEvent(c.type, c.value, cell);
        }
        EXPECT_EQ(d.Result(), c.result);
        EXPECT_EQ(screen_->ChildCount(), 0);
    }
}

}  // namespace
}  // namespace velmora::dialogs
