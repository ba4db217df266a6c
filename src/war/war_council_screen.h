// The war council on screen: the two sides' generals in their columns (those who cannot duel
// marked why), the chosen pair's sheets, the turn's line and the four buttons (duel, decline
// duels, all-out charge, flee). Every frame the computer makes its move; the screen asks the
// player, shows the texts and starts the duels and the battles, and comes back after each.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "battle/war_council.h"
#include "shell/screen.h"

namespace velmora {
class Campaign;
}

namespace velmora::gui {
class ItemList;
}

namespace velmora::battle {

class WarCouncilScreen : public Screen {
  public:
    static constexpr int kPlayerListId = 850, kEnemyListId = 851;
    static constexpr int kDuelButton = 860, kDeclineButton = 861, kChargeButton = 862,
                         kFleeButton = 863;
    static constexpr int kWordWin = 8801, kWordLose = 8802;

    explicit WarCouncilScreen(std::shared_ptr<Campaign> campaign)
        : campaign_(std::move(campaign)) {}
    const std::shared_ptr<Campaign>& GetCampaign() const { return campaign_; }

    WarCouncil& Council() { return council_; }

    const char* Name() const override { return "WarCouncil"; }
    void Open(MainWindow* mainWindow) override;
    void OnClose() override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    // Closing the window during the war asks first.
    bool ConfirmClose() override;

    // Flags, counts and selections, for scripted runs.
    std::string Describe() const override;
    // Ends the war without showing anything (left with the game).
    void Abandon();

  private:
    void FillLists();
    void RefreshButtons();
    void StartBattle();
    void StartDuel(int playerGeneral, int enemyGeneral);
    // Asks whether the player really runs away; true on yes.
    bool ConfirmFlight();
    void EndWar(bool won);
    void DrawSheet(graphics::Canvas& canvas, int left, int top, int right, int generalId);

    std::shared_ptr<Campaign> campaign_;
    WarCouncil council_;
    std::optional<std::pair<int, int>> starts_;  // the war map's start points, read once
    gui::ItemList* playerList_ = nullptr;
    gui::ItemList* enemyList_ = nullptr;
    Widget* buttons_[4] = {};
    bool away_ = false;  // a duel or a battle is being fought
};

}  // namespace velmora::battle
