/*
 * Starts, tests and leaves a war. EnterWar sets the war playlist, picks the battlefield, creates a
 * WarCouncilScreen whose council is begun with both corps, and enters it over the parent screen; a
 * negative player corps instead builds a test war from scenario 1 through StartTestWar, which
 * comes back into EnterWar with real corps. The dialogs given to SetWarDialogs live in one
 * function-local static read by ConfirmLeavingWar, and AbandonWar reaches the council found on the
 * main window's way back.
 */
#include "war/war.h"

#include "data/game_settings.h"
#include "data/language_texts.h"
#include "media/music_player.h"
#include "panels/campaign.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "shell/main_window.h"
#include "simulation/world_ui.h"
#include "war/war_council_screen.h"
#include "world/world.h"

namespace velmora::battle {

namespace {

// A function-local static is built on first use, so callers in other files never see it before
// construction.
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

void EnterWar(Screen* parent, std::shared_ptr<Campaign> campaign, int playerCorps, int enemyCorps,
              const std::string& warMap, std::function<void(bool won)> finished, bool playerAttacks,
              int playerBonus, int enemyBonus) {
    MainWindow* window = MainWindow::Get();
    // Returns without calling finished when there is no window or campaign.
    if (!window || !campaign) return;
    if (playerCorps < 0) {
        std::string why;
        // The reason a test war cannot start is dropped here; nothing is shown.
        StartTestWar(parent, &why);
        return;
    }
    const GameSettings& game = GetGameSettings();
    media::MusicPlayer::Get().SetPlaylist(game.warPlaylist.c_str());
    const std::string map =
        warMap.empty() ? kOpenFieldMaps[static_cast<unsigned>(Random()) % 4] : warMap;
    auto made = std::make_unique<WarCouncilScreen>(campaign);
    made->Council().Begin(campaign->GetWorld(), playerCorps, enemyCorps, map, std::move(finished),
                          playerAttacks, playerBonus, enemyBonus, game.warGsWarMax);
    if (!parent) parent = window->CurrentScreen();
    window->EnterScreen(std::move(made), parent);
}

bool StartTestWar(Screen* parent, std::string* why) {
    auto campaign = std::make_shared<Campaign>();
    World& w = campaign->GetWorld();
    if (!TellFileFailure(w.LoadScenario(1), w)) {
        *why = ScreenText("WAR_NO_SCENARIO", "无法读取剧本");
        return false;
    }
    w.SetScenario(1);
    const Town* first = w.FindTown(1);
    const Town* second = w.FindTown(7);
    // Town 1 must have a king, and town 7 a different one.
    if (!first || !second || first->kingId == 0 || first->kingId == second->kingId) {
        *why = ScreenText("WAR_TEST_NEEDS_TOWNS", "测试战役需要两座不同君主的城市");
        return false;
    }
    w.SetPlayerKing(first->kingId);
    campaign->RestartRules();
    Simulation& sim = campaign->Sim();
    // Both towns must give a positive corps, or the test war is not entered.
    const int own = sim.EvacuateTown(1);
    const int other = sim.EvacuateTown(7);
    if (own <= 0 || other <= 0) {
        *why = ScreenText("WAR_NO_GENERALS", "城中无将可出");
        return false;
    }
    EnterWar(parent, campaign, own, other, "", nullptr, false, 0, 0);
    return true;
}

bool ConfirmLeavingWar() {
    const WarDialogs& dialogs = GetWarDialogs();
    // Without a confirm dialog set, leaving is always allowed.
    return !dialogs.confirmClose || dialogs.confirmClose();
}

WarCouncilScreen* CurrentWarCouncil() {
    MainWindow* window = MainWindow::Get();
    return window ? window->FindOnWayBack<WarCouncilScreen>() : nullptr;
}

void AbandonWar() {
    if (WarCouncilScreen* council = CurrentWarCouncil()) council->Abandon();
}

}  // namespace velmora::battle
