// The town screen and the governor's office on the small test world: town 1 (5000 money) of King
// 1 with its governor G1 and G2; town 3 has no owner.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../dialogs/dialog_fixture.h"
#include "../simulation/key_texts.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "simulation/rules_util.h"
#include "strategy/town_screen.h"
#include "world/interface_text.h"
#include "world/tuning.h"

namespace velmora::strategy {
namespace {

class TownScreenTest : public velmora::testing::WorldDialogTest {
  protected:
    void SetUp() override {
        WorldDialogTest::SetUp();
        for (int id : {1, 2}) {
            G(id).work = kWorkRest;
            G(id).daysLeft = -1;
            G(id).soldiers[0] = {0, 10};
            G(id).soldiers[2] = {0, 0};  // cannot lead the third kind
        }
        Town& t = T(1);
        t.reserveCapacity = 100;
        t.reserve[0] = 30;
        t.reserveTotal = 30;
        town_ = std::make_unique<TownScreen>(campaign_);
        ASSERT_TRUE(town().SetTown(1));
        town().OpenOver(screen_);
    }
    void TearDown() override {
        if (town().Active()) town().Deactivate();
        WorldDialogTest::TearDown();
    }
    TownScreen& town() { return *town_; }
    std::unique_ptr<TownScreen> town_;
    // A click (or double click) in a soldier list on kind 1.
    void Cell(int listId, bool dbl) {
        gui::ItemList* list =
            listId == kReserveListId ? town().ReserveList() : town().SoldierList();
        town().OnEvent(dbl ? kEventDoubleClick : list->kind, listId, 0);
    }
    // Reserve, general's count, town soldiers, King's soldiers of kind 1.
    std::vector<int> Soldiers() {
        return {T(1).reserve[0], G(1).soldiers[0].count, T(1).soldierTotal,
                W().FindKing(1)->soldierTotal};
    }
};

TEST_F(TownScreenTest, OpensOnlyForAnOwnedTownWithAGovernorAndLeavesBackToTheMap) {
    EXPECT_FALSE(town().SetTown(3));  // no owner
    EXPECT_FALSE(town().SetTown(42));
    EXPECT_EQ(town().GetTown()->id, 1);
    EXPECT_EQ(town().Selected()->id, 1);  // the governor
    EXPECT_EQ(MainWindow::Get()->CurrentScreen(), &town());
    EXPECT_EQ(town().GeneralList()->Count(), 2);
    EXPECT_EQ(town().ReserveList()->GetItem(0)->text, "30");
    EXPECT_EQ(town().SoldierList()->GetItem(0)->text, Gbk("0／10"));
    EXPECT_EQ(town().SoldierList()->GetItem(2)->text, Gbk("×"));
    town().OnKeyPress(platform::kKeyEscape, 0, 0);
    EXPECT_FALSE(town().Active());
    EXPECT_EQ(MainWindow::Get()->CurrentScreen(), screen_);
    EXPECT_EQ(MainWindow::Get()->FocusScreen(), screen_);
}

// The general list shows one portrait; its arrows page through the town's generals. The one shown
// is the one the figures and the orders act on, both ways.
TEST_F(TownScreenTest, TheArrowsChooseTheGeneralTheOrdersActOn) {
    gui::ItemList* list = town().GeneralList();
    ASSERT_EQ(list->Count(), 2);
    ASSERT_NE(list->scrollButtons[3], nullptr);
    // The right arrow: what its click sends to the list.
    list->OnNotify(kEventButton, list->scrollButtons[3]->id, 0);
    town().Update();
    EXPECT_EQ(list->GetItem(list->First())->data, 2);
    ASSERT_EQ(town().Selected()->id, 2);
    EXPECT_EQ(town().SoldierList()->GetItem(0)->text, Gbk("0／10"));
    Cell(kReserveListId, false);
    EXPECT_EQ(G(2).soldiers[0].count, 1);
    EXPECT_EQ(G(1).soldiers[0].count, 0);
    EXPECT_EQ(town().SoldierList()->GetItem(0)->text, Gbk("1／10"));

    // The left arrow goes back to the governor.
    list->OnNotify(kEventButton, list->scrollButtons[2]->id, 0);
    town().Update();
    ASSERT_EQ(town().Selected()->id, 1);
    EXPECT_EQ(town().SoldierList()->GetItem(0)->text, Gbk("0／10"));
    Cell(kReserveListId, false);
    EXPECT_EQ(G(1).soldiers[0].count, 1);
    EXPECT_EQ(G(2).soldiers[0].count, 1);
}

TEST_F(TownScreenTest, SoldiersMoveOneByOneOrAsManyAsFit) {
    const std::vector<int> before = Soldiers();
    Cell(kReserveListId, false);
    EXPECT_EQ(Soldiers(), (std::vector<int>{29, 1, before[2] + 1, before[3] + 1}));
    Cell(kReserveListId, true);  // the rest of his limit of 10
    EXPECT_EQ(Soldiers(), (std::vector<int>{20, 10, before[2] + 10, before[3] + 10}));
    EXPECT_EQ(T(1).reserveTotal, 20);

    // At his limit: the report line, nothing moves.
    campaign_->Views().ReportList().Clear();
    Cell(kReserveListId, true);
    EXPECT_EQ(Soldiers()[0], 20);
    EXPECT_EQ(campaign_->Views().ReportList().Count(), 1);
    Cell(kReserveListId, false);
    EXPECT_EQ(Soldiers()[1], 10);

    // Back to a reserve with room for 3 only.
    T(1).reserveCapacity = 23;
    Cell(kSoldierListId, true);
    EXPECT_EQ(Soldiers(), (std::vector<int>{23, 7, before[2] + 7, before[3] + 7}));
    campaign_->Views().ReportList().Clear();
    Cell(kSoldierListId, true);
    EXPECT_EQ(campaign_->Views().ReportList().Count(), 1);
    Cell(kSoldierListId, false);
    EXPECT_EQ(Soldiers()[1], 7);
}

TEST_F(TownScreenTest, TimedWorksAskFirstAndABusyGeneralOnlyWithYes) {
    struct Case {
        int command;
        int work;
        const char* question;
    } cases[] = {
        {1013, kWorkDevelop, "@LIB(sgbk.glb)@img(IDG_开发)@r@dx(40)开发么?(需1000金)"},
        {1011, kWorkWalls, "@LIB(sgbk.glb)@img(IDG_筑城)@r@dx(40)筑城么?(需1000金)"},
        {1015, kWorkFindTreasure, "@LIB(sgbk.glb)@img(IDG_搜寻宝物)@r@dx(30)搜寻宝物?(需1000金)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        G(1).work = kWorkRest;
        G(1).daysLeft = -1;
        T(1).money = 5000;
        told_.clear();
        answers_ = {0};  // not now
        town().OnEvent(kEventButton, c.command, 0);
        EXPECT_EQ(told_, std::vector<std::string>{Gbk(c.question)});
        EXPECT_EQ(G(1).work, kWorkRest);
        answers_ = {1};
        town().OnEvent(kEventButton, c.command, 0);
        EXPECT_EQ(G(1).work, c.work);
        EXPECT_LT(T(1).money, 5000);
    }
    // Busy with the treasure search: "no" to cancelling keeps it and starts nothing.
    told_.clear();
    answers_ = {1, 0};
    town().OnEvent(kEventButton, 1014, 0);
    ASSERT_EQ(told_.size(), 3u);
    EXPECT_EQ(told_[1], "G1" + InterfaceText("IDS_STR_FINDOBJ") + Gbk("中"));
    EXPECT_EQ(told_[2], Gbk("取消当前工作么?"));
    EXPECT_EQ(G(1).work, kWorkFindTreasure);
    answers_ = {1, 1};
    town().OnEvent(kEventButton, 1014, 0);
    EXPECT_EQ(G(1).work, kWorkTraining);

    // Persuasion without prisoners.
    told_.clear();
    town().OnEvent(kEventButton, 1009, 0);
    EXPECT_EQ(told_, std::vector<std::string>{Gbk("没有俘虏")});
}

TEST_F(TownScreenTest, KeyWordsEnrichTheTownAndFreeItsPrisoners) {
    Imprison(4, 1);
    const size_t lines = W().EventLog().size();
    town().OnEvent(kEventKeyWord, kCheatRichesValue, 0);
    EXPECT_EQ(T(1).money, 15000);
    EXPECT_EQ(T(1).food, 18000);
    town().OnEvent(kEventKeyWord, kCheatPrisonersValue, 0);
    EXPECT_EQ(T(1).prisonerCount, 0);
    EXPECT_EQ(G(4).status, kStatusServing);
    ASSERT_EQ(W().EventLog().size(), lines + 4);  // a date line before each
    EXPECT_EQ(W().EventLog()[lines + 1],
              "    " + std::string(Gbk("@RGB(250,100,100) 作弊:@RGB(50,160,250)")) + Gbk("洛阳") +
                  Gbk("+10000金钱+10000粮食"));
    EXPECT_EQ(town().GeneralList()->Count(), 3);
}

TEST_F(TownScreenTest, RewardsNeedFiftyAndOfferAtMostFiveThousand) {
    struct Case {
        int money;
        int offered;  // the maximum the amount dialog gets, 0 when it does not open
    } cases[] = {{49, 0}, {50, 50}, {9000, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        G(2).loyalty = 0;  // far from the top: the money holds the offer
        T(1).money = c.money;
        told_.clear();
        GovernorOffice office(campaign_, 1, 2);
        ASSERT_TRUE(office.Valid());
        office.DoModal(&town(), true);
        int offered = 0;
        office.askAmount = [&](int maximum, int minimum) {
            offered = maximum;
            EXPECT_EQ(minimum, 50);
            return maximum;
        };
        office.Reward();
        EXPECT_EQ(offered, c.offered);
        if (c.offered == 0) {
            EXPECT_EQ(told_, std::vector<std::string>{Gbk("最少需50金")});
        }
        office.EndModal(0);
    }
    EXPECT_FALSE(GovernorOffice(campaign_, 1, 3).Valid());  // G3 serves elsewhere

    G(2).loyalty = 90;
    const int kingMoney = W().FindKing(1)->moneyTotal;
    T(1).money = 1000;
    // 750 asked, but 10 points bring him to the top: 500 is paid and told.
    EXPECT_EQ(RewardGeneral(*campaign_, 1, 2, 750),
              std::string(Gbk("@LIB(sgbk.glb)@img(IDG_赏赐)@r")) + "G2" +
                  Gbk("忠诚度提高了10点，耗500金"));
    EXPECT_EQ(G(2).loyalty, 100);
    EXPECT_EQ(T(1).money, 500);
    EXPECT_EQ(W().FindKing(1)->moneyTotal, kingMoney - 500);
}

// A reward or a banquet that would change nothing says so and takes nothing; near the top the
// dialog offers and the report tells only what is gained.
TEST_F(TownScreenTest, RewardsAndBanquetsThatChangeNothingTakeNothing) {
    struct Case {
        const char* what;
        int loyalty, money;
        int offered;       // the maximum the amount dialog gets, 0 when it does not open
        std::string told;  // the one box shown
        int moneyAfter, loyaltyAfter;
    } cases[] = {
        {"at the top", 100, 3000, 0, std::string("G2") + Gbk("忠诚度已满，无须赏赐"), 3000, 100},
        {"a point below", 99, 3000, 50,
         std::string(Gbk("@LIB(sgbk.glb)@img(IDG_赏赐)@r")) + "G2" + Gbk("忠诚度提高了1点，耗50金"),
         2950, 100},
        {"well below", 20, 9000, 4000,
         std::string(Gbk("@LIB(sgbk.glb)@img(IDG_赏赐)@r")) + "G2" +
             Gbk("忠诚度提高了80点，耗4000金"),
         5000, 100},
        {"at the top and money short", 100, 10, 0, std::string("G2") + Gbk("忠诚度已满，无须赏赐"),
         10, 100},
        {"money short", 60, 10, 0, Gbk("最少需50金"), 10, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G(2).loyalty = c.loyalty;
        T(1).money = c.money;
        W().RecomputeAll();
        told_.clear();
        GovernorOffice office(campaign_, 1, 2);
        office.DoModal(&town(), true);
        int offered = 0;
        office.askAmount = [&](int maximum, int) { return offered = maximum; };
        office.Reward();
        office.EndModal(0);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(told_, std::vector<std::string>{c.told});
        EXPECT_EQ(T(1).money, c.moneyAfter);
        EXPECT_EQ(G(2).loyalty, c.loyaltyAfter);
    }

    struct Feast {
        const char* what;
        int stamina, money;
        std::string told;
        int moneyAfter, staminaAfter;
    } feasts[] = {
        {"at full stamina", 100, 3000, std::string("G2") + Gbk("体力已满，无须宴请"), 3000, 100},
        {"at full stamina and money short", 100, 0, std::string("G2") + Gbk("体力已满，无须宴请"),
         0, 100},
        {"near the top", 90, 3000, "G2<IDS_STR_POWER><IDS_STR_UP>10", 3000 - kBanquetMoney[0], 100},
        {"far below", 10, 3000,
         "G2<IDS_STR_POWER><IDS_STR_UP>" + std::to_string(kBanquetStamina[0]),
         3000 - kBanquetMoney[0], 10 + kBanquetStamina[0]},
    };
    for (const Feast& c : feasts) {
        SCOPED_TRACE(c.what);
        G(2).stamina = c.stamina;
        G(2).staminaMax = 100;
        T(1).money = c.money;
        T(1).food = 5000;
        const CommandResult r = Sim().Banquet(2, 1);
        EXPECT_EQ(r.text, c.told);
        EXPECT_EQ(r.done, c.moneyAfter != c.money);
        EXPECT_EQ(T(1).money, c.moneyAfter);
        EXPECT_EQ(G(2).stamina, c.staminaAfter);
    }
}

TEST_F(TownScreenTest, TreasuresChangeHandsUntilTheListsAreFull) {
    Town& t = T(1);
    t.treasureCount = 3;
    t.treasures[0] = 2;
    t.treasures[1] = 77;  // no such treasure: not listed, but it keeps its place
    t.treasures[2] = 3;
    G(2).treasureCount = 0;
    GovernorOffice office(campaign_, 1, 2);
    office.DoModal(&town(), true);
    ASSERT_EQ(office.TownTreasures()->Count(), 2);
    // A double click on the second item gives the treasure of the town's third place.
    office.OnEvent(kEventDoubleClick, GovernorOffice::kTownTreasuresId, 1);
    ASSERT_EQ(G(2).treasureCount, 1);
    EXPECT_EQ(G(2).treasures[0], 3);
    EXPECT_EQ(t.treasureCount, 2);
    EXPECT_EQ(office.GeneralTreasures()->Count(), 1);

    G(2).treasureCount = 8;  // full hands
    told_.clear();
    office.GiveFromTown(0);
    EXPECT_EQ(told_, std::vector<std::string>{Gbk("将领已经不能携带更多宝物!")});
    EXPECT_EQ(t.treasureCount, 2);
    G(2).treasureCount = 1;
    t.treasureCount = kTownTreasureSlots;  // a full town
    told_.clear();
    office.TakeFromGeneral(0);
    EXPECT_EQ(told_, std::vector<std::string>{Gbk("城内已经不能容纳更多宝物!")});
    EXPECT_EQ(G(2).treasureCount, 1);
    office.EndModal(0);
}

TEST_F(TownScreenTest, CellTextsShowSoldiersBeingRaised) {
    T(1).reserve[1] = 12;
    T(1).pending[1] = 3;
    EXPECT_EQ(ReserveCellText(T(1), 2), Gbk("12←3"));
    EXPECT_EQ(ReserveCellText(T(1), 1), "30");
    G(1).soldiers[1] = {4, 10};
    EXPECT_EQ(SoldierCellText(G(1), 2), Gbk("4／10"));
    EXPECT_EQ(SoldierCellText(G(1), 9), "");
}

// The same screen in English, with the built catalogues of the data tree: its questions, reports
// and names read in English, and nothing Chinese is left in them but the pictures' mark-up.
class EnglishTownScreenTest : public TownScreenTest {
  protected:
    void SetUp() override {
        const std::string built = VELMORA_BINARY_DIR "/data/User/";
        if (!std::filesystem::exists(built + "lang_en.lng")) GTEST_SKIP() << "no built data";
        TownScreenTest::SetUp();
        for (const char* file : {"lang_zh.lng", "lang_en.lng", "names_en.lng"})
            std::filesystem::copy_file(built + file, dir_.Path() + "/User/" + file);
        // The interface texts come from the English catalogue, not from a test's own lookup.
        SetInterfaceTextLookup(nullptr);
        SetLanguage(Language::kEnglish);
        ASSERT_TRUE(LoadLanguageTexts());
        // G1 carries a name of the names table, G2 one spelt from its syllables.
        std::snprintf(G(1).name, sizeof(G(1).name), "%s", Gbk("曹操"));
        std::snprintf(G(2).name, sizeof(G(2).name), "%s", Gbk("赵壹"));
    }
    void TearDown() override {
        UnloadLanguageTexts();
        SetLanguage(Language::kChinese);
        if (town_) TownScreenTest::TearDown();
    }
    // The text after the picture's mark-up, which stays as the libraries name it.
    static std::string AfterPicture(const std::string& text) {
        const size_t at = text.rfind(")@r");
        std::string rest = at == std::string::npos ? text : text.substr(at + 3);
        if (rest.rfind("@dx(", 0) == 0) rest = rest.substr(rest.find(')') + 1);
        return rest;
    }
};

TEST_F(EnglishTownScreenTest, QuestionsReportsAndNamesReadInEnglish) {
    // A timed work: the question, then the start reported with the general's English name.
    answers_ = {1};
    town().OnEvent(kEventButton, 1013, 0);
    ASSERT_EQ(told_.size(), 2u);
    EXPECT_EQ(AfterPicture(told_[0]), "Develop the farmland? (1,000 gold)");
    EXPECT_EQ(G(1).work, kWorkDevelop);
    EXPECT_NE(told_[1].find("Cao Cao"), std::string::npos) << told_[1];
    // Busy: what he is doing, then whether to cancel it.
    told_.clear();
    answers_ = {1, 0};
    town().OnEvent(kEventButton, 1014, 0);
    ASSERT_EQ(told_.size(), 3u);
    EXPECT_EQ(told_[1], "Cao Cao is at work: Farming");
    EXPECT_EQ(told_[2], "Cancel the current work?");
    // Persuasion without prisoners.
    told_.clear();
    town().OnEvent(kEventButton, 1009, 0);
    EXPECT_EQ(told_, std::vector<std::string>{"No prisoners"});
    // A reward names the general in pinyin and counts in English.
    G(2).loyalty = 90;
    T(1).money = 1000;
    EXPECT_EQ(AfterPicture(RewardGeneral(*campaign_, 1, 2, 750)),
              "Zhao Yi's loyalty rose by 10 for 500 gold");
    // Whatever was told is English: no byte of a Chinese character outside the pictures.
    for (const std::string& text : told_)
        for (char c : AfterPicture(text)) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
    EXPECT_EQ(SoldierCellText(G(1), 1), "0/10");
}

// A game saved in English keeps the records' Chinese names; loaded in either language it shows
// each name in that language (the town sheet's and the reports' names come through rules::Name).
TEST_F(EnglishTownScreenTest, ASaveKeepsTheChineseNamesAndLoadsInEitherLanguage) {
    ASSERT_TRUE(W().SaveGame(1));
    const std::string chinese = Gbk("曹操");
    for (Language language : {Language::kChinese, Language::kEnglish}) {
        SCOPED_TRACE(static_cast<int>(language));
        SetLanguage(language);
        ASSERT_TRUE(LoadLanguageTexts());
        std::snprintf(G(1).name, sizeof(G(1).name), "%s", "X");
        ASSERT_TRUE(W().LoadGame(1)) << W().LastError();
        EXPECT_EQ(rules::Field(G(1).name), chinese);
        EXPECT_EQ(rules::Name(G(1)), language == Language::kEnglish ? "Cao Cao" : chinese);
        EXPECT_EQ(rules::Name(G(2)), language == Language::kEnglish ? "Zhao Yi" : Gbk("赵壹"));
    }
}

}  // namespace
}  // namespace velmora::strategy
