// The amount control and the expedition, conscription, amount and food-trade dialogs on the small
// test world: town 1 (5000 money, 8000 food) holds generals 1 (its governor) and 2 of King 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../simulation/key_texts.h"
#include "dialog_fixture.h"
#include "dialogs/amount_control.h"
#include "dialogs/expedition.h"
#include "dialogs/town_dialogs.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "gui/scroll_bar.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "simulation/invariants.h"

namespace velmora::dialogs {
namespace {

using Fixture = velmora::testing::WorldDialogTest;

class TownDialogTest : public Fixture {
  protected:
    // Clicks a table's cell the way the list reports it: it toggles the mark, then posts.
    void Click(ExpeditionDialog& d, gui::ItemList* table, int index) {
        ASSERT_TRUE(table->Select(index));
        d.OnEvent(table->kind, table->id, index);
    }
    void SetMoney(ExpeditionDialog& d, AmountControl* control, int value) {
        control->SetValue(value);
        d.OnEvent(kEventSpinner, control->id, control->Value());
    }
    std::vector<int> Marked(gui::ItemList* table) {
        std::vector<int> out;
        for (int i = 0; i < table->Count(); ++i)
            if (table->GetItem(i)->selected) out.push_back(table->GetItem(i)->data);
        return out;
    }
};

TEST_F(TownDialogTest, AmountControlKeepsItsRangeAndShowsWhatItsFlagsAsk) {
    struct Case {
        int start, maximum, flags;
        int value, sliderMaximum;
        bool maxButton;
    } cases[] = {
        {0, 5000, 0x7000, 0, 5000, true},    // the expedition's money
        {50, 5000, 0x7000, 50, 5000, true},  // a reward starts at the least amount
        {90, 20, 0xFFFF, 20, 20, true},      // a start beyond the maximum is held at it
        {0, -5, 0x4000, 0, 0, false},        // no maximum: nothing to choose, no MAX button
        {0, 0, 0xFFFF, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        AmountControl control;
        control.Create(screen_, 10, 10, 202, 75, 5, 3, c.start, c.maximum, c.flags, "", "");
        EXPECT_EQ(control.Value(), c.value);
        EXPECT_EQ(control.Slider()->Maximum(), c.sliderMaximum);
        EXPECT_EQ(control.Slider()->Position(), c.value);
        EXPECT_EQ(control.MaxButtonWidget() != nullptr, c.maxButton);
        if (c.maxButton) {
            control.OnNotify(kEventButton, AmountControl::kMaxButtonId, 0);
            EXPECT_EQ(control.Value(), control.Maximum());
        }
        control.SetValue(-7);
        EXPECT_EQ(control.Value(), 0);
        // Moving the slider sets the value and tells the owner.
        const int posted = screen_->EventCount();
        control.OnNotify(kEventScroll, AmountControl::kSliderId, c.sliderMaximum);
        EXPECT_EQ(control.Value(), c.sliderMaximum);
        ASSERT_EQ(screen_->EventCount(), posted + 1);
        EXPECT_EQ(screen_->PeekEvent(posted)->type, kEventSpinner);
        EXPECT_EQ(screen_->PeekEvent(posted)->data, c.sliderMaximum);
    }
}

TEST_F(TownDialogTest, MarkingABusyGeneralAsksWhetherToCancelHisWork) {
    G(2).work = kWorkDevelop;
    G(2).daysLeft = 6;
    T(1).money = 4000;  // as if the work had been paid
    ExpeditionDialog d(*campaign_, 1, false);
    d.DoModal(screen_, true);
    const int index = d.Generals()->FindItem(2);
    ASSERT_GE(index, 0);

    answers_ = {0};  // no: he stays at his work and is not marked
    Click(d, d.Generals(), index);
    ASSERT_EQ(told_.size(), 2u);
    EXPECT_EQ(told_[0], "G2" + InterfaceText("IDS_STR_DEVELOPER") + Gbk("中"));
    EXPECT_EQ(told_[1], Gbk("取消当前工作么?"));
    EXPECT_TRUE(Marked(d.Generals()).empty());
    EXPECT_EQ(d.Summary().generals, 0);
    EXPECT_EQ(G(2).work, kWorkDevelop);
    EXPECT_EQ(T(1).money, 4000);

    answers_ = {1};  // yes: the work is cancelled with its refund and he stays marked
    Click(d, d.Generals(), index);
    EXPECT_EQ(Marked(d.Generals()), std::vector<int>{2});
    EXPECT_EQ(G(2).work, kWorkRest);
    EXPECT_GT(T(1).money, 4000);
    EXPECT_EQ(d.ShownGeneral(), 2);

    // A prisoner whom general 1 persuades: the same question about general 1's work.
    Imprison(4, 1);
    d.EndModal(0);
    G(1).work = kWorkPersuade;
    G(1).workParam = 4;
    G(1).daysLeft = 3;
    ExpeditionDialog again(*campaign_, 1, false);
    again.DoModal(screen_, true);
    ASSERT_EQ(again.Prisoners()->Count(), 1);
    told_.clear();
    answers_ = {1};
    Click(again, again.Prisoners(), 0);
    ASSERT_EQ(told_.size(), 2u);
    EXPECT_EQ(told_[0], "G4" + InterfaceText("IDS_STR_ADMISSION") + Gbk("中"));
    EXPECT_EQ(G(1).work, kWorkRest);
    EXPECT_EQ(Marked(again.Prisoners()), std::vector<int>{4});
    again.EndModal(0);
}

TEST_F(TownDialogTest, TheSummaryCountsWhatMarchesAndWhatStays) {
    Imprison(4, 1);
    ExpeditionDialog d(*campaign_, 1, false);
    d.DoModal(screen_, true);
    EXPECT_EQ(d.ShownGeneral(), 1);  // the town's first general
    Click(d, d.Generals(), 0);
    Click(d, d.Prisoners(), 0);
    SetMoney(d, d.Money(), 1200);
    SetMoney(d, d.Food(), 300);
    ExpeditionSummary s = d.Summary();
    EXPECT_EQ((std::vector<int>{s.generals, s.prisoners, s.money, s.food}),
              (std::vector<int>{1, 1, 1200, 300}));
    EXPECT_EQ((std::vector<int>{s.generalsLeft, s.prisonersLeft, s.moneyLeft, s.foodLeft}),
              (std::vector<int>{1, 0, 3800, 7700}));
    // MAX on both: the town keeps nothing.
    d.Money()->OnNotify(kEventButton, AmountControl::kMaxButtonId, 0);
    d.Food()->OnNotify(kEventButton, AmountControl::kMaxButtonId, 0);
    d.OnEvent(kEventSpinner, d.Money()->id, 0);
    EXPECT_EQ(d.Summary().moneyLeft, 0);
    EXPECT_EQ(d.Summary().foodLeft, 0);
    EXPECT_EQ(d.Summary().money, 5000);
    d.EndModal(0);
}

TEST_F(TownDialogTest, AForcedExpeditionCannotBeEscapedAndOkNeedsAGeneral) {
    ExpeditionDialog d(*campaign_, 1, true);
    d.DoModal(screen_, true);
    d.OnKeyPress(platform::kKeyEscape, 0, 0);
    d.OnEvent(kEventButton, 2, 0);
    EXPECT_TRUE(IsOpen());
    d.OnKeyPress(platform::kKeyReturn, 0, 0);
    EXPECT_EQ(told_, std::vector<std::string>{Gbk("没选择将")});
    EXPECT_TRUE(IsOpen());
    // The leader choice cancelled: still open, nothing formed.
    Click(d, d.Generals(), 0);
    d.chooseLeader = [](const std::vector<int>&) { return 0; };
    d.Confirm();
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(W().CorpsCount(), 0);
    d.EndModal(0);

    ExpeditionDialog free(*campaign_, 1, false);
    free.DoModal(screen_, true);
    free.OnKeyPress(platform::kKeyEscape, 0, 0);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(free.Result(), 0);
    EXPECT_EQ(OpenExpedition(*campaign_, 99, false), 0);
    // Forced with nobody to lead: no dialog that could never be closed.
    T(3).generalCount = 0;
    EXPECT_EQ(OpenExpedition(*campaign_, 3, true), 0);
    EXPECT_FALSE(IsOpen());
}

TEST_F(TownDialogTest, StackedForcedExpeditionsNeverPutAGeneralInTwoCorps) {
    // Two forced dialogs over the same attack, as a timer running under the first would open:
    // whatever the player confirms in each, no general marches in two corps, and the dialog that
    // is left with nothing to send gives up instead of staying open for ever.
    ExpeditionDialog first(*campaign_, 1, true), second(*campaign_, 1, true),
        third(*campaign_, 1, true);
    first.DoModal(screen_, true);
    second.DoModal(screen_, true);
    third.DoModal(screen_, true);
    first.chooseLeader = [](const std::vector<int>& ids) { return ids.front(); };
    second.chooseLeader = [](const std::vector<int>& ids) { return ids.back(); };
    Click(first, first.Generals(), 0);
    Click(first, first.Generals(), 1);
    Click(second, second.Generals(), 1);
    third.OnUpdate();
    EXPECT_EQ(screen_->ChildCount(), 3);
    first.Confirm();
    ASSERT_GT(first.Result(), 0);
    told_.clear();
    second.Confirm();
    EXPECT_EQ(told_, std::vector<std::string>{Gbk("建立失败!")});
    EXPECT_EQ(second.Result(), 0);
    EXPECT_EQ(screen_->ChildCount(), 1) << "a forced dialog that cannot form a corps gives up";
    EXPECT_EQ(W().CorpsCount(), 1);
    EXPECT_EQ(CheckWorldInvariants(W()), "");
    // The town emptied under the third: it gives up by itself on its next frame.
    third.OnUpdate();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(third.Result(), 0);
}

TEST_F(TownDialogTest, TheReportTellsWhatTheCorpsCarries) {
    auto g = [](const char* utf8) { return std::string(Gbk(utf8)); };
    const std::string head = g("@LIB(sgbk.glb)@img(IDG_出征)@r") + "AB";
    struct Case {
        int money, food, prisoners, days;
        std::string tail;
    } cases[] = {
        {0, 0, 0, 0, g("带领2员大将出征了@r未带粮草!!!")},
        {500, 0, 0, 0, g("带领2员大将@r携带 500 金出征了@r未带粮草!!!")},
        {0, 90, 1, 30, g("带领2员大将@r携带 90 粮@r并携带 1 名俘虏出征了@r所带粮草够军团30天所需")},
        {0, 1645, 0, 12, g("带领2员大将@r携带 1645 粮出征了@r所带粮草够军团12天所需")},
        {0, 0, 2, 0, g("带领2员大将@r并携带 2 名俘虏出征了@r未带粮草!!!")},
        {500, 90, 0, 30, g("带领2员大将@r携带 500 金加 90 粮出征了@r所带粮草够军团30天所需")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpeditionReport("A", "B", 2, c.money, c.food, c.prisoners, c.days),
                  head + c.tail)
            << c.money << " " << c.food;
}

TEST_F(TownDialogTest, OkFormsTheCorpsWithTheChosenLeaderAndReports) {
    Imprison(4, 1);
    ExpeditionDialog d(*campaign_, 1, false);
    d.DoModal(screen_, true);
    Click(d, d.Generals(), 0);
    Click(d, d.Generals(), 1);
    Click(d, d.Prisoners(), 0);
    SetMoney(d, d.Money(), 1000);
    SetMoney(d, d.Food(), 600);
    std::vector<int> offered;
    d.chooseLeader = [&](const std::vector<int>& ids) {
        offered = ids;
        return 2;
    };
    d.Confirm();
    ASSERT_FALSE(IsOpen());
    EXPECT_EQ(offered, (std::vector<int>{1, 2}));
    const Corps* c = W().FindCorps(d.Result());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->generalCount, 2);
    EXPECT_EQ(c->generals[0], 2);  // the leader first
    EXPECT_EQ(c->prisonerCount, 1);
    EXPECT_EQ((std::vector<int>{c->money, c->food, T(1).money, T(1).food}),
              (std::vector<int>{1000, 600, 4000, 7400}));
    EXPECT_EQ(T(1).prisonerCount, 0);
    ASSERT_FALSE(told_.empty());
    EXPECT_EQ(told_.back(),
              ExpeditionReport(Gbk("洛阳"), "G2", 2, 1000, 600, 1, Sim().CorpsFoodDays(c->id)));
}

TEST_F(TownDialogTest, ConscriptionIsLimitedByMoneyRoomAndTwenty) {
    struct Case {
        int money, price, total, capacity, limit;
    } cases[] = {
        {1000, 10, 75, 100, 20},  // 25 free places and money for 100: 20
        {1000, 100, 0, 100, 10},  // money for 10
        {1000, 10, 95, 100, 5},   // 5 free places
        {1000, 10, 100, 100, 0},  // full reserve
        {9, 10, 0, 100, 0},       // not one soldier's price
        {0, 0, 0, 100, 20},       // a kind without a price
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConscriptionLimit(c.money, c.price, c.total, c.capacity), c.limit)
            << c.money << " " << c.price << " " << c.total;
}

TEST_F(TownDialogTest, ConscriptionDialogStartsTheWorkOrOffersNothing) {
    SoldierKind* kind = W().FindSoldierKind(1);
    ASSERT_NE(kind, nullptr);
    kind->values[kSoldierPrice] = 10;
    T(1).reserveCapacity = 100;
    T(1).reserveTotal = 100;  // full: no count control, OK does nothing
    {
        ConscriptionDialog d(*campaign_, 1, 1);
        d.DoModal(screen_, true);
        EXPECT_EQ(d.Count(), nullptr);
        d.OnEvent(kEventButton, 1, 0);
        EXPECT_TRUE(IsOpen());
        d.OnEvent(kEventButton, 2, 0);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(d.Result(), 0);
    }
    T(1).reserveTotal = 75;
    ConscriptionDialog d(*campaign_, 1, 1);
    d.DoModal(screen_, true);
    ASSERT_NE(d.Count(), nullptr);
    EXPECT_EQ(d.Count()->Maximum(), 20);
    EXPECT_EQ(d.Count()->UnitPrice(), 10);
    d.OnEvent(kEventButton, 1, 0);  // 0 soldiers: nothing happens
    EXPECT_TRUE(IsOpen());
    d.Count()->SetValue(12);
    d.OnEvent(kEventButton, 1, 0);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(G(1).work, kWorkConscript);
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].rfind(Gbk("@LIB(sgbk.glb)@img(IDG_征兵)@r@dx(50)"), 0), 0u);
    EXPECT_EQ(OpenConscription(*campaign_, 1, 7), 0);  // no such kind
}

TEST_F(TownDialogTest, AmountDialogRefusesSmallRewardsAndClosesOnlyForItsTypes) {
    {
        AmountDialog d(kAmountReward, false, 5000, 50);
        d.DoModal(screen_, true);
        EXPECT_EQ(d.Amount()->Value(), 50);
        d.Amount()->SetValue(49);
        d.OnEvent(kEventButton, 1, 0);
        EXPECT_TRUE(IsOpen());
        EXPECT_EQ(told_, std::vector<std::string>{Gbk("最少需50金")});
        d.Amount()->SetValue(700);
        d.OnEvent(kEventButton, 1, 0);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(d.Result(), 700);
    }
    struct Case {
        int type;
        bool closes;
    } cases[] = {{1, false}, {8, false}, {9, true}, {12, true}};
    for (const Case& c : cases) {
        AmountDialog d(c.type, true, 300, 0);
        d.DoModal(screen_, true);
        d.Amount()->SetValue(120);
        d.OnEvent(kEventButton, 1, 0);
        EXPECT_EQ(IsOpen(), !c.closes) << c.type;
        if (IsOpen()) d.OnKeyPress(platform::kKeyEscape, 0, 0);
        EXPECT_EQ(d.Result(), c.closes ? 120 : 0) << c.type;
    }
}

TEST_F(TownDialogTest, FoodTradeBuysAtThreeAndSellsAtOne) {
    T(1).money = 10;
    FoodDialog buy(*campaign_, 1, true);
    buy.DoModal(screen_, true);
    EXPECT_EQ(buy.Amount()->Maximum(), 3);  // 10 money buys at most 3 food
    buy.Amount()->SetValue(3);
    buy.OnEvent(kEventButton, 1, 0);
    EXPECT_EQ(TradeFood(*campaign_, 1, true, buy.Result()), 3);
    EXPECT_EQ(T(1).money, 1);
    EXPECT_EQ(T(1).food, 8003);

    FoodDialog sell(*campaign_, 1, false);
    sell.DoModal(screen_, true);
    EXPECT_EQ(sell.Amount()->Maximum(), 8003);
    sell.OnKeyPress(platform::kKeyEscape, 0, 0);
    EXPECT_EQ(sell.Result(), 0);
    EXPECT_EQ(TradeFood(*campaign_, 1, false, 3), 3);
    EXPECT_EQ((std::vector<int>{T(1).money, T(1).food}), (std::vector<int>{4, 8000}));
    EXPECT_EQ(TradeFood(*campaign_, 1, true, 100), 1);  // only as far as the money goes
}

}  // namespace
}  // namespace velmora::dialogs
