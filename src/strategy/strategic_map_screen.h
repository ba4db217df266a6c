// The strategic map: where the campaign is played. A scrolling view of the realm ("craf.map")
// with the towns and marching corps on it, a bar at the bottom with the mini-map, the lists of the
// player's towns and corps and an information panel, the date and the falling reports. Its timer
// drives game time (one tick of the World every few timer events, by the game speed) and after
// every timer event it takes the World's messages: reports, list refreshes, wars, weather and the
// end of the campaign. It is also the WorldUi through which the rules ask the player.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/effects.h"
#include "shell/screen.h"
#include "simulation/world_ui.h"

namespace velmora {
class Campaign;
struct InfoText;
class MapView;
class World;
class MiniMap;
namespace gui {
class ItemList;
}
}  // namespace velmora

namespace velmora::strategy {

class StrategicMapScreen : public Screen, public WorldUi {
  public:
    // Widget and event ids.
    static constexpr int kTownListId = 800;
    static constexpr int kCorpsListId = 801;
    static constexpr int kApplyWarEvent = 900;
    static constexpr int kMenuEvent = 10004;
    static constexpr int kMiniMapId = 99900;
    // Key words typed on the map.
    static constexpr int kWordRealmWon = 8888;
    static constexpr int kWordDynastyEnded = 7777;
    // Timers: game time and the map's animation.
    static constexpr int kGameTimer = 1;
    static constexpr int kGameTimerMs = 30;
    static constexpr int kAnimationTimer = 2;
    static constexpr int kAnimationTimerMs = 50;
    static constexpr int kStartDelay = 10;
    // Cursor numbers.
    static constexpr int kCursorNormal = 115;
    static constexpr int kCursorOwnCorps = 124;
    static constexpr int kCursorOwnTown = 127;
    static constexpr int kCursorMarchTo = 128;
    static constexpr int kCursorForeign = 129;
    static constexpr int kCursorAttack = 120;

    // The map of the campaign it is given, which it holds while it lives.
    explicit StrategicMapScreen(std::shared_ptr<Campaign> campaign);
    ~StrategicMapScreen() override;

    const std::shared_ptr<Campaign>& GetCampaign() const { return campaign_; }
    // Told when a game loaded from this map's menus has replaced its campaign.
    std::function<void(const std::shared_ptr<Campaign>& loaded)> onCampaignLoaded;

    const char* Name() const override { return "StrategicMap"; }
    void Open(MainWindow* mainWindow) override;
    void OnClose() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnUpdate() override;
    void OnTimer(int id) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    // Closing the window asks first and keeps the campaign as the automatic save.
    bool ConfirmClose() override;
    bool OnLButtonDown(uint32_t flags, int x, int y) override;
    bool OnLButtonUp(uint32_t flags, int x, int y) override;
    bool OnLButtonDblClk(uint32_t flags, int x, int y) override;
    bool OnRButtonDown(uint32_t flags, int x, int y) override;
    bool OnRButtonUp(uint32_t flags, int x, int y) override;

    void SelectTown(int id);
    void SelectCorps(int id);
    void RefreshTownList();
    void RefreshCorpsList();
    // The view's top-left corner for a view around map point (x, y).
    void SetScroll(int x, int y);
    void UpdateCursor(int x, int y);
    // Takes the World's messages until none is left, a war starts or the campaign ends.
    void HandleWorldMessages();
    // The town screen over this one, for one of the player's towns.
    virtual void OpenTownScreen(int townId);

    // --- hit tests on map points
    // The first corps (in slot order) whose 19-pixel box holds the point, or 0.
    int CorpsAt(int mapX, int mapY) const;
    // The town whose picture on the map is hit at the point, or 0.
    int TownAt(int mapX, int mapY) const;
    // The cursor number for a screen point.
    int CursorFor(int x, int y) const;
    bool InTownList(int townId) const;

    // --- the WorldUi of the rules
    void ShowBox(const std::string& text) override;
    int ChooseSuccessor(const std::vector<int>& generalIds) override;
    int ChooseRetreatTown(const std::vector<int>& townIds) override;
    DecisionAnswer Decide(const WorldMessage& message) override;

    // --- state (kept between visits)
    int SelectedTown() const { return selectedTown_; }
    int SelectedCorps() const { return selectedCorps_; }
    int InfoCorps() const { return infoCorps_; }
    int InfoTown() const { return infoTown_; }
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    int ViewHeight() const { return viewHeight_; }
    bool Paused() const { return paused_ != 0; }
    void SetPaused(bool on) { paused_ = on ? 1 : 0; }
    bool Raining() const { return raining_ != 0; }
    bool Snowing() const { return snowing_ != 0; }
    // Whether snow flakes are falling on the map (they go on a while after the snow stops).
    bool FlakesFalling() const { return weather_.FlakesActive(); }
    bool WarPending() const { return warPending_ != 0; }
    bool MapLoaded() const { return mapLoaded_; }
    gui::ItemList* TownList() const { return townList_; }
    gui::ItemList* CorpsList() const { return corpsList_; }
    MapView* View() const { return mapView_.get(); }
    // A new or loaded campaign starts without the last one's pause, weather, pending war and
    // selections.
    void ResetCampaignState();
    // For scripted runs: selection, pause, weather, list sizes and the date.
    std::string Describe() const override;

  protected:
    // The seams to the other screens and dialogs; tests replace them.
    virtual void AdvanceGameTime();
    virtual int ChooseDefenders(int townId);
    virtual void RunWar(int ownCorps, int otherCorps, const std::string& warMap, bool playerAttacks,
                        int ownBonus, int otherBonus);
    virtual void ShowCampaignEnd(bool won);
    // The options panel's answer.
    virtual int AskOptions();
    // The slot the load screen returns (slot + 1), or 0.
    virtual int AskLoadSlot();
    virtual void AskSave();
    virtual void LeaveToMainMenu();

    // A war of the player's corps against another (the town's defence goes to the side holding
    // a town; townId 0 for a war in the open).
    void EnterWarWith(int ownCorps, int otherCorps, int townId, bool playerAttacks);
    // A message of kinds 2 to 5; true when handling stops.
    bool HandleDecision(const WorldMessage& m);
    void WeatherSounds();
    void LoadSavedGame(int slot);
    void CentreOn(int mapX, int mapY);
    bool SingleButton() const;
    // Orders the selected corps, with a sound and a mark at the goal.
    void GiveOrder(int command, int mapX, int mapY);
    void DrawInfo(graphics::Canvas& canvas);
    void DrawDateBar(graphics::Canvas& canvas);

    std::shared_ptr<Campaign> campaign_;
    std::unique_ptr<MapView> mapView_;
    gui::Weather weather_;
    MiniMap* miniMap_ = nullptr;
    gui::ItemList* townList_ = nullptr;
    gui::ItemList* corpsList_ = nullptr;
    int selectedTown_ = -1, selectedCorps_ = -1;
    int infoCorps_ = -1, infoTown_ = -1;
    int mapImage_ = 0, barImage_ = -1;
    int startDelay_ = 0;
    int scrollX_ = 0, scrollY_ = 0;
    int viewWidth_ = 640, viewHeight_ = 330;
    int scrollDeltaX_ = 0, scrollDeltaY_ = 0;
    int pressX_ = 0, pressY_ = 0;
    int releaseX_ = 0, releaseY_ = 0;
    int dragging_ = 0;
    int rightDown_ = 0;
    int warResult_ = 0;
    int tickCount_ = 0;  // timer events counted for the game speed
    int warPending_ = 0;
    int warOwnCorps_ = 0, warOtherCorps_ = 0;
    int paused_ = 0;
    int raining_ = 0, snowing_ = 0;
    bool mapLoaded_ = false;
    bool gameEnded_ = false;
    // A decision (an attack or a meeting) is being answered in a dialog: the World's messages
    // wait until it is answered, so it can never be asked twice.
    bool deciding_ = false;
    int frame_ = 0;
    // The ring that confirms the last order, at a map point, for kOrderMarkFrames frames.
    int orderMarkX_ = 0, orderMarkY_ = 0;
    int orderMarkAge_ = 1 << 20;
};

// Where the sheet of another King's town or corps goes beside the pointer: as wide as its
// longest line (at least 180 pixels) and wholly inside the 640 x 480 screen.
struct SheetPlace {
    int x = 0, y = 0, width = 0;
};
SheetPlace PlaceSheet(int font, const InfoText& info, int mouseX, int mouseY);

// The map point a campaign's view is set around: the player King's capital (his first town),
// without one his first corps, else (0, 0).
void CampaignViewPoint(const World& world, int* x, int* y);

// Counts timer events for the game speed in *count (the map's own): true when this event is due
// a tick (speeds below 2 tick on every event, speed n on every n-th).
bool TickDue(int gameSpeed, int* count);

}  // namespace velmora::strategy
