#include "war/war.h"

#include "data/game_settings.h"
#include "media/music_player.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "shell/main_window.h"
#include "simulation/game_simulation.h"
#include "simulation/world_ui.h"
#include "war/war_council_screen.h"
#include "world/world.h"

namespace velmora::battle {

namespace {

WarDialogs& Dialogs() {
    static WarDialogs dialogs;
    return dialogs;
}

}  // namespace

void SetWarDialogs(WarDialogs dialogs) {
    Dialogs() = std::move(dialogs);
}

const WarDialogs& GetWarDialogs() {
    return Dialogs();
}

void EnterWar(Screen* parent, int playerCorps, int enemyCorps, const std::string& warMap,
              int* warResult, bool playerAttacks, int playerBonus, int enemyBonus) {
    if (playerCorps < 0) {
        std::string why;
        StartTestWar(parent, warResult, &why);
        return;
    }
    const GameSettings& game = GetGameSettings();
    media::MusicPlayer::Get().SetPlaylist(game.warPlaylist.c_str());
    const std::string map =
        warMap.empty() ? kOpenFieldMaps[static_cast<unsigned>(Random()) % 4] : warMap;
    WarCouncilScreen& council = WarCouncilScreen::Instance();
    council.Council().Begin(TheWorld(), playerCorps, enemyCorps, map, warResult, playerAttacks,
                            playerBonus, enemyBonus, game.warGsWarMax);
    if (!parent && MainWindow::Get()) parent = MainWindow::Get()->CurrentScreen();
    if (parent) {
        parent->SwitchTo(&council, parent);
    } else if (MainWindow* window = MainWindow::Get()) {
        window->SetCurrentScreen(&council);
    }
}

bool StartTestWar(Screen* parent, int* warResult, std::string* why) {
    World& w = TheWorld();
    if (!TellFileFailure(w.LoadScenario(1), w)) {
        *why = Utf8ToGbk("无法读取剧本");
        return false;
    }
    w.SetScenario(1);
    const Town* first = w.FindTown(1);
    const Town* second = w.FindTown(7);
    if (!first || !second || first->kingId == 0 || first->kingId == second->kingId) {
        *why = Utf8ToGbk("测试战役需要两座不同君主的城市");
        return false;
    }
    w.SetPlayerKing(first->kingId);
    RestartSimulation();
    Simulation& sim = TheSimulation();
    const int own = sim.EvacuateTown(1);
    const int other = sim.EvacuateTown(7);
    if (own <= 0 || other <= 0) {
        *why = Utf8ToGbk("城中无将可出");
        return false;
    }
    EnterWar(parent, own, other, "", warResult, false, 0, 0);
    return true;
}

bool ConfirmLeavingWar() {
    const WarDialogs& dialogs = GetWarDialogs();
    return !dialogs.confirmClose || dialogs.confirmClose();
}

void AbandonWar() {
    WarCouncilScreen::Instance().Abandon();
}

}  // namespace velmora::battle
