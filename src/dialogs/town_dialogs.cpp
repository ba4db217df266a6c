/*
 * Runs the town command dialogs for conscription, work amounts, banquets and food trade, each a
 * Dialog shown modally over the focus screen through RunModal. In each dialog, Open creates the
 * controls, DrawBackground draws the picture and title, and OnEvent turns button values into the
 * EndModal result. The entry functions look up the general, town or soldier kind first and return
 * 0 without opening when one is missing. Conscription and banquets act on the campaign's
 * simulation inside the dialog; food trade takes the number the dialog returns and acts after it
 * closes. OpenTrade chains two dialogs: the choice of buying or selling, then the amount dialog
 * for that choice.
 */
#include "dialogs/town_dialogs.h"

#include <algorithm>
#include <string>

#include "data/language_texts.h"
#include "dialogs/amount_control.h"
#include "dialogs/ask.h"
#include "dialogs/dialog_frame.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/shared_parts.h"
#include "panels/campaign.h"
#include "panels/world_panels.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "world/world.h"

namespace velmora::dialogs {
namespace {

constexpr int kCountControlId = 300;
constexpr int kAmountControlId = 301;

// A picture of "sgbk.glb" by its name after "IDG_" (UTF-8).
void DrawWorkPicture(graphics::Canvas& canvas, int x, int y, const char* nameUtf8) {
    // Nothing is drawn when the library is missing or the name is not found; the name is converted
    // to GBK before the lookup.
    graphics::ImageLibrary* bk = gui::SharedLibrary(gui::kBoxPictureLibraryName);
    if (!bk) return;
    const int image = bk->IndexOf(std::string("IDG_") + Gbk(nameUtf8));
    if (image >= 0) bk->Draw(canvas, x, y, image, 0);
}

// Runs a dialog over the main window's focus screen; 0 when there is none.
int RunModal(Dialog& dialog) {
    MainWindow* window = MainWindow::Get();
    if (!window || !window->FocusScreen()) return 0;
    return dialog.DoModal(window->FocusScreen(), false);
}

}  // namespace

// ---------------------------------------------------------------- conscription

int ConscriptionLimit(int money, int price, int reserveTotal, int reserveCapacity) {
    // The result is the smallest of what the money buys, the free room and kMaxConscription. For
    // example, money 1000, price 30 and room 20 give min(33, 20) = 20. A price of 0 removes the
    // money limit, and no room gives 0.
    const int room = reserveCapacity - reserveTotal;
    if (room <= 0 || money < price) return 0;
    const int affordable = price > 0 ? money / price : kMaxConscription;
    return std::max(0, std::min({affordable, room, kMaxConscription}));
}

void ConscriptionDialog::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = 360, h = 420;
    picture_ = BackgroundSize("IDG_CONSCRIPT", &w, &h);
    Centre(this, window, w, h);
    CreateOkCancel(this, w, h, true);
    // count_ is reset on each Open and stays null when a lookup fails or the limit is 0; Confirm
    // then has nothing to act on.
    count_ = nullptr;
    const General* g = campaign_.GetWorld().FindGeneral(generalId_);
    const Town* t = g ? campaign_.GetWorld().FindTown(g->townId) : nullptr;
    const SoldierKind* kind = campaign_.GetWorld().FindSoldierKind(kind_);
    if (!t || !kind) return;
    const int price = kind->values[kSoldierPrice];
    const int limit = ConscriptionLimit(t->money, price, t->reserveTotal, t->reserveCapacity);
    if (limit <= 0) return;
    count_ = &Add<AmountControl>();
    // The control runs from 0 to the limit and is given the price.
    count_->Create(this, (w - 240) / 2, h - 150, 240, 89, kCountControlId, price, 0, limit,
                   AmountControl::kShowAll, "IDG_NUMSOLDIER", "IDG_BTNMAX");
}

void ConscriptionDialog::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawBackgroundPicture(canvas, picture_, "IDG_CONSCRIPT", Width(), Height());
    DrawDialogTitle(canvas, Width(), "IDG_TITEL_徵兵");
    const General* g = campaign_.GetWorld().FindGeneral(generalId_);
    const Town* t = g ? campaign_.GetWorld().FindTown(g->townId) : nullptr;
    const SoldierKind* kind = campaign_.GetWorld().FindSoldierKind(kind_);
    // The soldier bar is drawn on every frame from the town as it is now.
    if (t && kind)
        panels::DrawSoldierBar(canvas, text::GetDefaultFonts().tooltip, 40, 80,
                               campaign_.GetWorld(), *kind, *t);
}

void ConscriptionDialog::Confirm() {
    const int n = count_ ? count_->Value() : 0;
    // A count of 0 does nothing and the dialog stays open; otherwise the simulation's report is
    // shown after a picture prefix and the dialog closes with 1.
    if (n <= 0) return;
    const std::string report = campaign_.Sim().StartConscription(generalId_, kind_, n).text;
    Tell(std::string(Gbk("@LIB(sgbk.glb)@img(IDG_征兵)@r@dx(50)")) + report);
    EndModal(1);
}

void ConscriptionDialog::OnEvent(EventType type, int value, intptr_t) {
    if (type != kEventButton) return;
    if (value == 1) {
        Confirm();
    } else if (value == 2) {
        EndModal(0);
    }
}

void ConscriptionDialog::OnKeyPress(int key, int, uint32_t) {
    // Only Escape is handled here; Enter does not confirm.
    if (key == platform::kKeyEscape) EndModal(0);
}

int OpenConscription(Campaign& campaign, int generalId, int kind) {
    const World& w = campaign.GetWorld();
    const General* g = w.FindGeneral(generalId);
    // The same lookups as Open are checked first, so a missing general, town or kind returns 0
    // without a dialog.
    if (!g || !w.FindTown(g->townId) || !w.FindSoldierKind(kind)) return 0;
    ConscriptionDialog dialog(campaign, generalId, kind);
    return RunModal(dialog);
}

// ---------------------------------------------------------------- amount

const char* AmountTypeName(int type) {
    static const char* const kNames[] = {"赏赐", "招降", "搜寻将领", "筑城", "治水",
                                         "开发", "训练", "搜寻宝物", "宴请"};
    // Types 0 to 8 pick a name, and any other type gets the food trade name; the name is used to
    // find both the title image and the work picture.
    return type >= 0 && type < 9 ? kNames[type] : "买卖粮食";
}

void AmountDialog::Open(MainWindow* window) {
    Dialog::Open(window);
    Centre(this, window, 400, 440);
    gui::CreateStandardButton(this, 270, 395, 2);
    gui::CreateStandardButton(this, 340, 395, 3);
    amount_ = &Add<AmountControl>();
    // The control runs from minimum_ to maximum_ and shows a food or a money counter.
    amount_->Create(this, 40, 345, 202, 75, kAmountControlId, 1, minimum_, maximum_, 0x7000,
                    food_ ? "IDG_NUMFOOD" : "IDG_NUMMONEY", "IDG_BTNMAX");
}

void AmountDialog::DrawBackground(graphics::Canvas& canvas, int, int) {
    gui::DrawDialogBackground(canvas, 0, 0, Width(), Height(), 0);
    const std::string name = AmountTypeName(type_);
    gui::DrawTitleImage(canvas, 0, Width(), gui::kMessageLibraryName,
                        Utf8ToGbk("IDG_TITEL_" + name));
    DrawWorkPicture(canvas, 80, 80, name.c_str());
}

void AmountDialog::Confirm() {
    // The value is clamped to 0..maximum, and a negative maximum counts as 0.
    const int amount = std::clamp(amount_ ? amount_->Value() : 0, 0, std::max(0, maximum_));
    if (type_ == kAmountReward) {
        // A reward below kLeastReward is refused with a message, and the dialog stays open for
        // another amount.
        if (amount < kLeastReward) {
            Tell(ScreenText("TOWN_NEED_50_GOLD", "最少需50金"));
            return;
        }
        EndModal(amount);
    } else if (type_ >= kAmountFoodTrade) {
        EndModal(amount);
    }
    // The work types in between have their pictures but nothing that confirms them.
}

void AmountDialog::OnEvent(EventType type, int value, intptr_t) {
    if (type != kEventButton) return;
    if (value == 1) {
        Confirm();
    } else if (value == 2) {
        EndModal(0);
    }
}

void AmountDialog::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) EndModal(0);
}

int AskAmount(int type, bool food, int maximum, int minimum) {
    // The result is the confirmed amount or 0 when cancelled, so a confirmed 0 cannot be told
    // apart from a cancel.
    AmountDialog dialog(type, food, maximum, minimum);
    return RunModal(dialog);
}

// ---------------------------------------------------------------- banquet

void BanquetDialog::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = 400, h = 360;
    picture_ = BackgroundSize("IDG_EAT", &w, &h);
    // The dialog is centred across the canvas width (640 without a canvas) and within a fixed
    // height of 380.
    const int cw = window && window->GetCanvas() ? window->GetCanvas()->Width() : 640;
    SetRect((cw - w) / 2, (380 - h) / 2, w, h);
    gui::CreateStandardButton(this, w - 70, h - 48, 9);
    struct Level {
        const char* image;
        int fallback;
        const char* caption;
    } levels[] = {
        {"IDG_BTNEATS", 5, "小宴"}, {"IDG_BTNEATM", 3, "中宴"}, {"IDG_BTNEATL", 3, "大宴"}};
    // The three levels become buttons with ids kFirstLevelId to kFirstLevelId + 2, stacked 60
    // pixels apart.
    for (int i = 0; i < 3; ++i)
        CommandButton(this, w - 80, 100 + 60 * i, kFirstLevelId + i, World::kCrafLibrary,
                      levels[i].image, Gbk(levels[i].caption));
}

void BanquetDialog::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawBackgroundPicture(canvas, picture_, "IDG_EAT", Width(), Height());
    DrawDialogTitle(canvas, Width(), "IDG_TITEL_宴请");
    DrawWorkPicture(canvas, 30, 80, "宴请");
}

void BanquetDialog::OnEvent(EventType type, int value, intptr_t) {
    if (type != kEventButton) return;
    if (value >= kFirstLevelId && value < kFirstLevelId + 3) {
        // The button's offset gives the banquet level, 1 to 3; the simulation's report is shown
        // and the dialog closes.
        Tell(campaign_.Sim().Banquet(generalId_, value - kFirstLevelId + 1).text);
        EndModal(0);
    } else if (value == gui::StandardButtonValue(9)) {
        EndModal(0);
    }
}

void BanquetDialog::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) EndModal(0);
}

int OpenBanquet(Campaign& campaign, int generalId) {
    const General* g = campaign.GetWorld().FindGeneral(generalId);
    if (!g || !campaign.GetWorld().FindTown(g->townId)) return 0;
    BanquetDialog dialog(campaign, generalId);
    // The dialog's result is discarded, and OpenBanquet always returns 0.
    RunModal(dialog);
    return 0;
}

// ---------------------------------------------------------------- food trade

void TradeDialog::Open(MainWindow* window) {
    Dialog::Open(window);
    SetRect(160, 130, 320, 220);
    gui::CreateStandardButton(this, 250, 175, 3);
    CommandButton(this, 80, 100, kTradeBuyId, World::kCrafLibrary, "IDG_BTNFOODBUY",
                  ScreenText("TRADE_BUY", "买粮"));
    CommandButton(this, 180, 100, kTradeSellId, World::kCrafLibrary, "IDG_BTNFOODSELL",
                  ScreenText("TRADE_SELL", "卖粮"));
}

void TradeDialog::DrawBackground(graphics::Canvas& canvas, int, int) {
    gui::DrawDialogBackground(canvas, 0, 0, Width(), Height(), 0);
    DrawDialogTitle(canvas, Width(), "IDG_TITEL_贸易");
}

void TradeDialog::OnEvent(EventType type, int value, intptr_t) {
    if (type != kEventButton) return;
    if (value == kTradeBuyId || value == kTradeSellId) {
        // The chosen button's id becomes the result that OpenTrade checks.
        EndModal(value);
    } else if (value == 2) {
        EndModal(0);
    }
}

void TradeDialog::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) EndModal(0);
}

void FoodDialog::Open(MainWindow* window) {
    Dialog::Open(window);
    SetRect(110, 10, 420, 460);
    gui::CreateStandardButton(this, 290, 415, 2);
    gui::CreateStandardButton(this, 350, 415, 3);
    // The simulation sets the largest amount for this town and direction; the price is a fixed
    // constant for buying or for selling.
    const int maximum = campaign_.Sim().FoodTradeLimit(townId_, buy_);
    amount_ = &Add<AmountControl>();
    amount_->Create(this, 30, 350, 240, 89, kAmountControlId, buy_ ? kFoodBuyPrice : kFoodSellPrice,
                    0, maximum, AmountControl::kShowAll,
                    buy_ ? "IDG_NUMFOODBUY" : "IDG_NUMFOODSELL", "IDG_BTNMAX");
}

void FoodDialog::DrawBackground(graphics::Canvas& canvas, int, int) {
    gui::DrawDialogBackground(canvas, 0, 0, Width(), Height(), 0);
    DrawDialogTitle(canvas, Width(), buy_ ? "IDG_TITEL_买粮" : "IDG_TITEL_卖粮");
    DrawWorkPicture(canvas, 90, 80, "买卖粮食");
}

void FoodDialog::OnEvent(EventType type, int value, intptr_t) {
    if (type != kEventButton) return;
    if (value == 1) {
        // OK closes with the amount straight away, with no question first.
        EndModal(amount_ ? amount_->Value() : 0);
    } else if (value == 2) {
        EndModal(0);
    }
}

void FoodDialog::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) EndModal(0);
}

int TradeFood(Campaign& campaign, int townId, bool buy, int units) {
    const CommandResult traded = campaign.Sim().TradeFood(townId, buy, units);
    // Returns the amount traded, or 0 when the simulation reports the trade was not done.
    return traded.done ? traded.amount : 0;
}

namespace {

int RunFoodDialog(Campaign& campaign, int townId, bool buy) {
    if (!campaign.GetWorld().FindTown(townId)) return 0;
    FoodDialog dialog(campaign, townId, buy);
    // The dialog's result goes straight into TradeFood, so a cancel reaches the simulation as 0
    // units.
    return TradeFood(campaign, townId, buy, RunModal(dialog));
}

}  // namespace

int BuyFood(Campaign& campaign, int townId) {
    return RunFoodDialog(campaign, townId, true);
}

int SellFood(Campaign& campaign, int townId) {
    return RunFoodDialog(campaign, townId, false);
}

int OpenTrade(Campaign& campaign, int townId) {
    if (!campaign.GetWorld().FindTown(townId)) return 0;
    TradeDialog dialog;
    // A cancel or Escape here returns 0 without opening the amount dialog.
    const int choice = RunModal(dialog);
    if (choice == kTradeBuyId) return BuyFood(campaign, townId);
    if (choice == kTradeSellId) return SellFood(campaign, townId);
    return 0;
}

}  // namespace velmora::dialogs
