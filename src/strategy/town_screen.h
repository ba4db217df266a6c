// The town screen: the scene of one of the player's towns with its command buttons, a bar below
// with the town's sheet, the selected general's line and work, the town's generals, the soldier
// reserve and the general's soldiers; and the governor's office (rewards, treasures, the choice
// of governor). Game time stands still while it is shown, because the strategic map underneath
// no longer gets its timers.
//
// The strategic map makes one when the player opens a town (StrategicMapScreen::OpenTownScreen):
// SetTown, then OpenOver(map), the main window owning it. The exit button and Esc make the map the
// current and focus screen again, and the town screen is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/screen.h"

namespace velmora {
class Campaign;
struct General;
struct King;
struct Town;
}  // namespace velmora
namespace velmora::gui {
class ItemList;
class ScriptMapWidget;
}  // namespace velmora::gui

namespace velmora::strategy {

// Widget and event ids of the town screen.
inline constexpr int kTownExitId = 2;
inline constexpr int kTownSceneId = 600;
inline constexpr int kReserveListId = 800;
inline constexpr int kSoldierListId = 801;
inline constexpr int kTownGeneralListId = 802;
inline constexpr int kTownButtonId = 803;
inline constexpr int kTownMenuId = 900;
inline constexpr int kReportTimer = 3;
// What the plates of the town scene post (content/maps/town.txt names them too).
enum TownCommand : int {
    kTownConscriptFirst = 1000,  // 1000..1004: conscription of soldier kind 1..5
    kTownConscriptLast = 1004,
    kTownExpedition = 1005,
    kTownFindTreasure = 1006,
    kTownGovernorOffice = 1007,
    kTownTrade = 1008,
    kTownPersuade = 1009,
    kTownFindTalent = 1010,
    kTownWalls = 1011,
    kTownWater = 1012,
    kTownDevelop = 1013,
    kTownTraining = 1014,
    kTownFindTreasureToo = 1015,  // a second treasure plate, with its question indented further
    kTownBanquet = 1016,
    kTownListPlate = 1100,  // the list of the King's towns, as the town's name button
};
inline constexpr int kCheatRichesValue = 8888;
inline constexpr int kCheatPrisonersValue = 7777;
inline constexpr int kTownSoldierKinds = 5;

// The texts of a reserve cell ("12" or "12←3" while 3 are being raised) and of a general's
// soldier cell ("4／10", or "×" when he cannot lead the kind), GBK.
std::string ReserveCellText(const Town& town, int kind);
std::string SoldierCellText(const General& general, int kind);

// The reward of the governor's office through the game's Simulation (Simulation::Reward): the
// report text (GBK), empty when nothing was paid.
std::string RewardGeneral(Campaign& campaign, int townId, int generalId, int amount);

class TownScreen;
// Makes a town screen for the town (owned by the main window) and opens it over returnTo; null
// when the town, its owner or its governor is missing, or there is no window.
TownScreen* OpenTownScreen(Screen* returnTo, std::shared_ptr<Campaign> campaign, int townId);

class TownScreen : public Screen {
  public:
    explicit TownScreen(std::shared_ptr<Campaign> campaign) : campaign_(std::move(campaign)) {}
    const char* Name() const override { return "TownScreen"; }
    // The shown general, the one the figures and orders are about: "town-general=ID".
    std::string Describe() const override;

    // The town, its owner and its governor must exist; the governor becomes the selected general.
    bool SetTown(int townId);
    // Opens the screen and makes it the main window's current and focus screen; returnTo becomes
    // current again on exit.
    void OpenOver(Screen* returnTo);

    void Open(MainWindow* window) override;
    void OnClose() override;
    void OnTimer(int id) override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    void OnEvent(EventType type, int value, intptr_t data) override;

    // Moves soldiers of kind 1..5 between the reserve and the selected general (the Simulation's
    // SoldiersToGeneral and SoldiersToReserve): one, or as many as fit. Returns how many moved.
    int MoveToGeneral(int kind, bool all);
    int MoveToReserve(int kind, bool all);
    // The busy check before a command: true when the general is free (or his work was cancelled).
    bool FreeForWork(General& general);
    void Exit();

    Town* GetTown() const { return town_; }
    General* Selected() const { return general_; }
    void Select(int generalId);
    gui::ItemList* ReserveList() const { return reserveList_; }
    gui::ItemList* SoldierList() const { return soldierList_; }
    gui::ItemList* GeneralList() const { return generalList_; }
    gui::ScriptMapWidget* Scene() const { return scene_; }

    // What the options panel's choices lead to outside this screen: leaving the game (the main
    // menu) and a save chosen to be loaded (its slot; the strategic map loads it). Set by the
    // screen that opens this one.
    std::function<void()> onLeaveGame;
    std::function<void(int slot)> onGameLoaded;

  private:
    void FillLists();
    void RefreshSoldierLists();
    void TimedWork(int id);
    void Options();
    std::shared_ptr<Campaign> campaign_;
    Town* town_ = nullptr;
    King* king_ = nullptr;
    General* general_ = nullptr;
    Screen* returnTo_ = nullptr;
    gui::ScriptMapWidget* scene_ = nullptr;
    gui::ItemList* reserveList_ = nullptr;
    gui::ItemList* soldierList_ = nullptr;
    gui::ItemList* generalList_ = nullptr;
    int barHeight_ = 0;
    int barImage_ = 0;
};

// The governor's office of a town, for the general chosen on the town screen.
class GovernorOffice : public Dialog {
  public:
    static constexpr int kRewardId = 900;
    static constexpr int kGovernorId = 901;
    static constexpr int kTownTreasuresId = 800;
    static constexpr int kGeneralTreasuresId = 801;

    GovernorOffice(std::shared_ptr<Campaign> campaign, int townId, int generalId)
        : campaign_(std::move(campaign)), townId_(townId), generalId_(generalId) {}
    const char* Name() const override { return "GovernorOffice"; }
    // False when the town, the general (in that town) or the town's owner is missing.
    bool Valid() const;
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    void Reward();
    void ChangeGovernor();
    // By the treasure's place in the town's or the general's list.
    void GiveFromTown(int slot);
    void TakeFromGeneral(int slot);
    gui::ItemList* TownTreasures() const { return townTreasures_; }
    gui::ItemList* GeneralTreasures() const { return generalTreasures_; }

    // The amount the reward asks for (maximum, minimum); the amount dialog by default.
    std::function<int(int maximum, int minimum)> askAmount;

  private:
    void FillTreasures();
    std::shared_ptr<Campaign> campaign_;
    int townId_ = 0;
    int generalId_ = 0;
    bool picture_ = false;
    gui::ItemList* townTreasures_ = nullptr;
    gui::ItemList* generalTreasures_ = nullptr;
};

// Modal over the focus screen; nothing happens when the office cannot be set up.
void OpenGovernorOffice(std::shared_ptr<Campaign> campaign, int townId, int generalId);

}  // namespace velmora::strategy
