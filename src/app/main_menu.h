// The main menu: the scene "mainface.map" whose buttons start a campaign, load a saved game, show
// the staff screen or leave the game. It is the root of the screens: closing it ends the program.
#pragma once

#include <memory>
#include <string>

#include "shell/screen.h"

namespace velmora::strategy {
class StrategicMapScreen;
}

namespace velmora {

class Campaign;

class MainMenuScreen : public Screen {
  public:
    // The menu's values: from the map's buttons, and from the key words typed on the menu.
    static constexpr int kNewCampaign = 1;
    static constexpr int kLoadGame = 2;
    static constexpr int kStaff = 4;
    static constexpr int kExit = 5;
    static constexpr int kEndScreenWord = 444;
    static constexpr int kLineupEditorWord = 999;
    static constexpr int kTestWar = 1000;
    static constexpr int kCompileWorld = 1001;
    static constexpr int kVideoViewer = 2001;
    static constexpr int kMapWidgetId = 60;

    const char* Name() const override { return "MainMenu"; }
    void Open(MainWindow* window) override;
    void OnClose() override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    // Starts a campaign without the dialogs: the scenario (0..3) with the given King (0 for the
    // first King), then the strategic map. For developers and scripted runs (--campaign). False
    // when the scenario cannot be read (the player is told) or, with the reason in *error, when it
    // has no such King.
    bool BeginCampaign(int scenario, int kingId, std::string* error);
    // A battle on screen between the two strongest rulers of the scenario, the player leading
    // the stronger, back to this menu when it ends (developers and scripted runs).
    bool StartDeveloperBattle(int scenario, const std::string& warMap, std::string* error);
    const std::shared_ptr<Campaign>& InPlay() const { return inPlay_; }

  private:
    void AskToExit();
    void CompileWorld();
    // The screens these lead to are not part of the game yet; each handler is where they go.
    void StartNewCampaign();
    // The campaign becomes the one in play: a fresh rule state, the view around the player's
    // capital, then a new strategic map (paused or not), which it returns.
    strategy::StrategicMapScreen* EnterCampaign(std::shared_ptr<Campaign> campaign,
                                                bool paused = false);

    // The campaign the player plays (or played last), for the state description and the end
    // screen; null before the first.
    std::shared_ptr<Campaign> inPlay_;
    void LoadSavedGame();
    void ShowEndScreen();
    void OpenLineupEditor();
    void StartTestWar();
    void OpenVideoViewer();
};

// Makes the main menu current: the one on the current screen's way back (every screen above it is
// left, and goes), or a new one.
void ShowMainMenu();

}  // namespace velmora
