// The expedition dialog: the player marks generals and prisoners of a town and the money and food
// they carry, and a corps marches out of the town. Forced when a corps must be formed to defend
// the town against an enemy at its gates.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/screen.h"
#include "simulation/simulation.h"

namespace velmora {
struct General;
struct Town;
class Campaign;
class World;
}  // namespace velmora
namespace velmora::gui {
class ItemList;
}

namespace velmora::dialogs {

class AmountControl;

inline constexpr int kExpeditionGeneralsId = 800;
inline constexpr int kExpeditionPrisonersId = 801;
inline constexpr int kExpeditionMoneyId = 810;
inline constexpr int kExpeditionFoodId = 811;

// What the summary shows: for the corps what is marked or taken, for the town what stays.
struct ExpeditionSummary {
    int generals = 0, prisoners = 0, money = 0, food = 0;
    int generalsLeft = 0, prisonersLeft = 0, moneyLeft = 0, foodLeft = 0;
};

class ExpeditionDialog : public Dialog {
  public:
    ExpeditionDialog(Campaign& campaign, int townId, bool forced)
        : campaign_(campaign), townId_(townId), forced_(forced) {}
    const char* Name() const override { return "ExpeditionDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    // A forced dialog whose town has no general left to send gives up (returns 0).
    void OnUpdate() override;

    // Marks or unmarks a general or prisoner (its index in the table) as a click does, with the
    // question about his work.
    void Toggle(gui::ItemList* table, int index);
    // The OK steps; the dialog stays open when one of them fails, except that a forced dialog
    // whose corps cannot be created gives up and returns 0 (it could never be closed otherwise).
    void Confirm();
    void Cancel();

    const ExpeditionSummary& Summary() const { return summary_; }
    gui::ItemList* Generals() const { return generals_; }
    gui::ItemList* Prisoners() const { return prisoners_; }
    AmountControl* Money() const { return money_; }
    AmountControl* Food() const { return food_; }
    int ShownGeneral() const { return shown_; }
    std::vector<int> MarkedGenerals() const;
    std::vector<int> MarkedPrisoners() const;

    // Picks the corps leader among the marked generals (0: cancelled). The general choice dialog
    // by default; tests put their own choice here.
    std::function<int(const std::vector<int>&)> chooseLeader;

  private:
    void Recount();
    void AfterToggle(gui::ItemList* table, int index);
    bool ConfirmBusy(const General& worker, const General& shown);
    Campaign& campaign_;
    int townId_ = 0;
    bool forced_ = false;
    bool picture_ = false;
    int shown_ = 0;
    ExpeditionSummary summary_;
    gui::ItemList* generals_ = nullptr;
    gui::ItemList* prisoners_ = nullptr;
    AmountControl* money_ = nullptr;
    AmountControl* food_ = nullptr;
};

// Modal. The id of the new corps, or 0 (cancelled, or no such town; forced, a town without
// generals opens nothing).
int OpenExpedition(Campaign& campaign, int townId, bool forced);

}  // namespace velmora::dialogs
