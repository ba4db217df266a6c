#include "app/main_menu.h"

#include <string>

#include "app/staff_screen.h"
#include "app/video_viewer_screen.h"
#include "battle/battle_runner.h"
#include "data/game_settings.h"
#include "dialogs/choice_dialogs.h"
#include "dialogs/king_choice.h"
#include "dialogs/save_load.h"
#include "gui/message_box.h"
#include "gui/script_map.h"
#include "media/music_player.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "simulation/game_simulation.h"
#include "simulation/world_ui.h"
#include "strategy/campaign_end_screen.h"
#include "strategy/strategic_map_screen.h"
#include "war/battle_screen.h"
#include "war/lineup_editor.h"
#include "war/war.h"
#include "world/world.h"

namespace velmora {

MainMenuScreen& MainMenuScreen::Instance() {
    static MainMenuScreen screen;
    return screen;
}

void MainMenuScreen::Open(MainWindow* window) {
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    media::MusicPlayer::Get().SetPlaylist(GetGameSettings().menuPlaylist.c_str());
    AddKeyWord("mild", kEndScreenWord);
    AddKeyWord("bead", kLineupEditorWord);
    // Owned by the screen, which deletes its widgets when it closes.
    Add<gui::ScriptMapWidget>(this, 0, 0, 640, 480, kMapWidgetId, "mainface.map");
    StartFadeIn(1);
}

void MainMenuScreen::OnClose() {
    media::MusicPlayer::Get().Stop();
}

void MainMenuScreen::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape || key == 'Q') PostEvent(kEventButton, kExit, 0);
}

// Buttons and key words alike: only the value matters.
void MainMenuScreen::OnEvent(EventType, int value, intptr_t) {
    switch (value) {
        case kNewCampaign:
            StartNewCampaign();
            break;
        case kLoadGame:
            LoadSavedGame();
            break;
        case kStaff:
            SwitchTo(&StaffScreen::Instance(), this);
            break;
        case kExit:
            AskToExit();
            break;
        case kEndScreenWord:
            ShowEndScreen();
            break;
        case kLineupEditorWord:
            OpenLineupEditor();
            break;
        case kTestWar:
            StartTestWar();
            break;
        case kCompileWorld:
            CompileWorld();
            break;
        case kVideoViewer:
            OpenVideoViewer();
            break;
        default:
            break;
    }
}

void MainMenuScreen::AskToExit() {
    std::string question = InterfaceText("IDS_STR_OK") + InterfaceText("IDS_STR_EXIT") + "?";
    if (gui::MessageBoxF(2, "%s", question.c_str()) == 1) Close(0);
}

void MainMenuScreen::CompileWorld() {
    if (TellFileFailure(TheWorld().CompileWorldSource(), TheWorld()))
        gui::MessageBoxF(1, "%s", Gbk("存盘完成!"));
}

// Start-era dialog, ruler choice, then the strategic map.
void MainMenuScreen::StartNewCampaign() {
    // The era pictures, the ruler's portraits and panels: the World's pictures are needed before
    // the map opens.
    OpenWorldImageLibraries();
    const int era = dialogs::ChooseStartEra();
    if (era <= 0 || !TellFileFailure(TheWorld().LoadScenario(era - 1), TheWorld())) return;
    TheWorld().SetScenario(era - 1);
    BindWorldImages(TheWorld());
    const int king = dialogs::ChooseKing(false);
    if (king <= 0) return;
    TheWorld().SetPlayerKing(king);
    EnterCampaign();
}

bool MainMenuScreen::BeginCampaign(int scenario, int kingId, std::string* error) {
    World& w = TheWorld();
    if (scenario < 0 || scenario >= kScenarioCount || !TellFileFailure(w.LoadScenario(scenario), w))
        return false;
    w.SetScenario(scenario);
    if (kingId <= 0 && w.GetKing(0)) kingId = w.GetKing(0)->id;
    if (!w.FindKing(kingId)) {
        *error = "scenario " + std::to_string(scenario) + " has no King with id " +
                 std::to_string(kingId);
        return false;
    }
    w.SetPlayerKing(kingId);
    EnterCampaign();
    return true;
}

bool MainMenuScreen::StartDeveloperBattle(int scenario, const std::string& warMap,
                                          std::string* error) {
    World& w = TheWorld();
    if (scenario < 0 || scenario >= kScenarioCount ||
        !TellFileFailure(w.LoadScenario(scenario), w)) {
        *error = "cannot load scenario " + std::to_string(scenario);
        return false;
    }
    w.SetScenario(scenario);
    battle::BattleRequest request;
    int kingA = 0, kingB = 0;
    if (!battle::ChooseStrongestSides(w, &request, &kingA, &kingB)) {
        *error = "the scenario has no two rulers with generals";
        return false;
    }
    w.SetPlayerKing(kingA);
    RestartSimulation();
    static const char* const kMaps[] = {"map5.map", "map6.map", "map8.map", "map11.map"};
    request.warMap = warMap.empty() ? kMaps[Random() % 4] : warMap;
    const GameSettings& game = GetGameSettings();
    battle::BattleSettings settings;
    settings.topSkillWait = game.warTopSkillWait;
    settings.computerWaitDelay = game.warEmWaitDelay;
    battle::BattleScreen& screen = battle::BattleScreen::Instance();
    screen.Prepare(request, settings, nullptr);
    SwitchTo(&screen, this);
    return true;
}

void MainMenuScreen::EnterCampaign() {
    RestartSimulation();
    strategy::StrategicMapScreen& map = strategy::StrategicMapScreen::Instance();
    map.ResetCampaignState();
    int x = 0, y = 0;
    strategy::CampaignViewPoint(TheWorld(), &x, &y);
    map.SetScroll(x, y);
    SwitchTo(&map, this);
}

// The load screen, then the strategic map.
void MainMenuScreen::LoadSavedGame() {
    const int slot = dialogs::OpenSaveLoad(false);
    if (slot <= 0 || !TellFileFailure(TheWorld().LoadGame(slot - 1), TheWorld()) ||
        !TheWorld().PlayerKing())
        return;
    EnterCampaign();
    // A loaded game waits for the player to look before the days go on (P).
    strategy::StrategicMapScreen::Instance().SetPaused(true);
}

// The campaign end screen with "over.avi" and "OverLost.wav", back to this menu.
void MainMenuScreen::ShowEndScreen() {
    strategy::CampaignEndScreen::Show(this, this, false);
}

// The lineup editor, back to this menu.
void MainMenuScreen::OpenLineupEditor() {
    SwitchTo(&battle::LineupEditorScreen::Instance(), this);
}

// The test war: scenario 1, the corps of towns 1 and 7, back to this menu.
void MainMenuScreen::StartTestWar() {
    std::string why;
    if (!battle::StartTestWar(this, &testWarResult_, &why)) gui::MessageBoxF(1, "%s", why.c_str());
}

// The video viewer, back to this menu.
void MainMenuScreen::OpenVideoViewer() {
    SwitchTo(&VideoViewerScreen::Instance(), this);
}

}  // namespace velmora
