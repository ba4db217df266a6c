// The small command dialogs of the town: conscription of one soldier kind by a general, the amount
// dialog (a reward and the like), the banquet for a general, and the food trade with its buy and
// sell dialogs.
#pragma once

#include <string>

#include "shell/screen.h"

namespace velmora {
class Campaign;
}

namespace velmora::dialogs {

class AmountControl;

// --- conscription
inline constexpr int kMaxConscription = 20;
// How many soldiers of a kind at this price the town can still raise at once: limited by its
// money, the free room of its reserve and 20. A kind without a price costs nothing, so only the
// room and 20 limit it.
int ConscriptionLimit(int money, int price, int reserveTotal, int reserveCapacity);

class ConscriptionDialog : public Dialog {
  public:
    ConscriptionDialog(Campaign& campaign, int generalId, int kind)
        : campaign_(campaign), generalId_(generalId), kind_(kind) {}
    const char* Name() const override { return "ConscriptionDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    // Null when nothing can be raised.
    AmountControl* Count() const { return count_; }
    void Confirm();

  private:
    Campaign& campaign_;
    int generalId_ = 0;
    int kind_ = 0;
    bool picture_ = false;
    AmountControl* count_ = nullptr;
};

// Modal. 1 when a conscription was started, else 0; 0 without opening when the general, his town
// or the kind does not exist.
int OpenConscription(Campaign& campaign, int generalId, int kind);

// --- the amount dialog
inline constexpr int kAmountReward = 0;
inline constexpr int kAmountFoodTrade = 9;
// The work name of an amount type (UTF-8): its picture is "IDG_" and its title "IDG_TITEL_"
// followed by the name.
const char* AmountTypeName(int type);

class AmountDialog : public Dialog {
  public:
    AmountDialog(int type, bool food, int maximum, int minimum)
        : type_(type), food_(food), maximum_(maximum), minimum_(minimum) {}
    const char* Name() const override { return "AmountDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    AmountControl* Amount() const { return amount_; }
    void Confirm();

  private:
    int type_ = 0;
    bool food_ = false;
    int maximum_ = 0;
    int minimum_ = 0;
    AmountControl* amount_ = nullptr;
};

// Modal; the amount, or 0 when cancelled.
int AskAmount(int type, bool food, int maximum, int minimum);

// --- the banquet
class BanquetDialog : public Dialog {
  public:
    static constexpr int kFirstLevelId = 101;  // 101..103: small, middle, great banquet
    BanquetDialog(Campaign& campaign, int generalId) : campaign_(campaign), generalId_(generalId) {}
    const char* Name() const override { return "BanquetDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

  private:
    Campaign& campaign_;
    int generalId_ = 0;
    bool picture_ = false;
};

// Modal; holds the banquet the player picks and always returns 0.
int OpenBanquet(Campaign& campaign, int generalId);

// --- the food trade
inline constexpr int kTradeBuyId = 201, kTradeSellId = 202;

class TradeDialog : public Dialog {
  public:
    const char* Name() const override { return "TradeDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
};

// The buy or sell dialog of a town: the amount of food, 0 when cancelled.
class FoodDialog : public Dialog {
  public:
    FoodDialog(Campaign& campaign, int townId, bool buy)
        : campaign_(campaign), townId_(townId), buy_(buy) {}
    const char* Name() const override { return "FoodDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    AmountControl* Amount() const { return amount_; }

  private:
    Campaign& campaign_;
    int townId_ = 0;
    bool buy_ = true;
    AmountControl* amount_ = nullptr;
};

// The food trade of the simulation (Simulation::TradeFood) for the game's campaign: the units
// traded, 0 when refused.
int TradeFood(Campaign& campaign, int townId, bool buy, int units);
// Modal. The trade dialog leads on to buying or selling; the units traded, 0 for none.
int OpenTrade(Campaign& campaign, int townId);
int BuyFood(Campaign& campaign, int townId);
int SellFood(Campaign& campaign, int townId);

}  // namespace velmora::dialogs
