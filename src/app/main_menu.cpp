#include "app/main_menu.h"

#include <string>

#include "app/staff_screen.h"
#include "app/video_viewer_screen.h"
#include "battle/battle_runner.h"
#include "data/game_settings.h"
#include "data/language_texts.h"
#include "dialogs/choice_dialogs.h"
#include "dialogs/king_choice.h"
#include "dialogs/save_load.h"
#include "gui/message_box.h"
#include "gui/script_map.h"
#include "media/music_player.h"
#include "panels/campaign.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "shell/main_window.h"
#include "simulation/strategic_map.h"
#include "simulation/world_ui.h"
#include "strategy/campaign_end_screen.h"
#include "strategy/strategic_map_screen.h"
#include "war/battle_screen.h"
#include "war/lineup_editor.h"
#include "war/war.h"
#include "world/world.h"

namespace velmora {

void ShowMainMenu() {
    MainWindow* window = MainWindow::Get();
    if (!window) return;
    if (auto* menu = window->FindOnWayBack<MainMenuScreen>()) {
        window->SetCurrentScreen(menu);
    } else {
        window->Enter<MainMenuScreen>(nullptr);
    }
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
            if (MainWindow* window = MainWindow::Get()) window->Enter<StaffScreen>(this);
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
    World compiler;
    // The towns take their places from the strategic map.
    TownPositions positions;
    const bool placed = StrategicMapTownPositions(&positions);
    if (TellFileFailure(compiler.CompileWorldSource(placed ? &positions : nullptr), compiler))
        gui::MessageBoxF(1, "%s", ScreenText("MENU_SAVED", "存盘完成!"));
}

// Start-era dialog, ruler choice, then the strategic map.
void MainMenuScreen::StartNewCampaign() {
    // The era pictures, the ruler's portraits and panels: the World's pictures are needed before
    // the map opens.
    OpenWorldImageLibraries();
    const int era = dialogs::ChooseStartEra();
    auto campaign = std::make_shared<Campaign>();
    World& w = campaign->GetWorld();
    if (era <= 0 || !TellFileFailure(w.LoadScenario(era - 1), w)) return;
    w.SetScenario(era - 1);
    BindWorldImages(w);
    const int king = dialogs::ChooseKing(w, false);
    if (king <= 0) return;
    w.SetPlayerKing(king);
    EnterCampaign(campaign);
}

bool MainMenuScreen::BeginCampaign(int scenario, int kingId, std::string* error) {
    auto campaign = std::make_shared<Campaign>();
    World& w = campaign->GetWorld();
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
    EnterCampaign(campaign);
    return true;
}

bool MainMenuScreen::StartDeveloperBattle(int scenario, const std::string& warMap,
                                          std::string* error) {
    auto campaign = std::make_shared<Campaign>();
    World& w = campaign->GetWorld();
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
    campaign->RestartRules();
    inPlay_ = campaign;
    static const char* const kMaps[] = {"map5.map", "map6.map", "map8.map", "map11.map"};
    request.warMap = warMap.empty() ? kMaps[Random() % 4] : warMap;
    const GameSettings& game = GetGameSettings();
    battle::BattleSettings settings;
    settings.topSkillWait = game.warTopSkillWait;
    settings.computerWaitDelay = game.warEmWaitDelay;
    auto screen = std::make_unique<battle::BattleScreen>(campaign);
    screen->Prepare(request, settings, nullptr);
    if (MainWindow* window = MainWindow::Get()) window->EnterScreen(std::move(screen), this);
    return true;
}

strategy::StrategicMapScreen* MainMenuScreen::EnterCampaign(std::shared_ptr<Campaign> campaign,
                                                            bool paused) {
    campaign->RestartRules();
    inPlay_ = campaign;
    MainWindow* window = MainWindow::Get();
    if (!window) return nullptr;
    auto map = std::make_unique<strategy::StrategicMapScreen>(campaign);
    // A game loaded from the map's menus is the campaign in play from then on.
    map->onCampaignLoaded = [this](const std::shared_ptr<Campaign>& loaded) { inPlay_ = loaded; };
    // The snow and the weather's loops of an earlier campaign end here.
    map->ResetCampaignState();
    int x = 0, y = 0;
    strategy::CampaignViewPoint(campaign->GetWorld(), &x, &y);
    map->SetScroll(x, y);
    map->SetPaused(paused);
    strategy::StrategicMapScreen& made = *map;
    window->EnterScreen(std::move(map), this);
    return &made;
}

// The load screen, then the strategic map.
void MainMenuScreen::LoadSavedGame() {
    const int slot = dialogs::OpenSaveLoad(false);
    if (slot <= 0) return;
    auto campaign = std::make_shared<Campaign>();
    World& w = campaign->GetWorld();
    if (!TellFileFailure(w.LoadGame(slot - 1), w) || !w.PlayerKing()) return;
    // A loaded game waits for the player to look before the days go on (P).
    EnterCampaign(campaign, true);
}

// The campaign end screen with "over.avi" and "OverLost.wav", back to this menu.
void MainMenuScreen::ShowEndScreen() {
    strategy::CampaignEndScreen::Show(
        this, this, false, inPlay_ ? inPlay_->GetWorld().EventLog() : std::vector<std::string>());
}

// The lineup editor, back to this menu.
void MainMenuScreen::OpenLineupEditor() {
    if (MainWindow* window = MainWindow::Get()) window->Enter<battle::LineupEditorScreen>(this);
}

// The test war: scenario 1, the corps of towns 1 and 7, back to this menu.
void MainMenuScreen::StartTestWar() {
    std::string why;
    if (!battle::StartTestWar(this, &why)) gui::MessageBoxF(1, "%s", why.c_str());
}

// The video viewer, back to this menu.
void MainMenuScreen::OpenVideoViewer() {
    if (MainWindow* window = MainWindow::Get()) window->Enter<VideoViewerScreen>(this);
}

}  // namespace velmora
