// The main menu: the scene "mainface.map" whose buttons start a campaign, load a saved game, show
// the staff screen or leave the game. It is the root of the screens: closing it ends the program.
#pragma once

#include <string>

#include "shell/screen.h"

namespace velmora {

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

    static MainMenuScreen& Instance();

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

  private:
    void AskToExit();
    void CompileWorld();
    // The screens these lead to are not part of the game yet; each handler is where they go.
    void StartNewCampaign();
    // A fresh rule state, the view around the player's capital, then the strategic map.
    void EnterCampaign();
    void LoadSavedGame();
    void ShowEndScreen();
    void OpenLineupEditor();
    void StartTestWar();
    void OpenVideoViewer();

    int testWarResult_ = 0;  // where the test war writes its outcome
};

}  // namespace velmora
