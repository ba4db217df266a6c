// The battle on screen: the war map (640 x 363 at the top) with the units on it, and the control
// strip below with the mini-map, the information panel of the unit chosen, the top-skill gauge
// and the command panel. The screen turns the mouse, the keys and the panel's buttons into
// orders for the player's units; the battle itself, its computer side and its end are the
// BattleSession's. When the battle is over the screen shows the end box, writes the battle back
// into the World, shows the experience gained and hands the outcome to whoever prepared it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "battle/battle_controls.h"
#include "battle/battle_session.h"
#include "shell/screen.h"
#include "war/battle_view.h"

namespace velmora {
class Campaign;
}

namespace velmora {
class MapView;
class MiniMap;
namespace graphics {
class ImageLibrary;
}
namespace gui {
struct Cell;
}
}  // namespace velmora

namespace velmora::battle {

class CommandPanel;
class GeneralUnit;

class BattleScreen : public Screen {
  public:
    static constexpr int kMenuButtonId = 100;
    static constexpr int kMiniMapId = 1111;
    static constexpr int kViewWidth = 640, kViewHeight = 363;
    // Cursor numbers.
    static constexpr int kCursorPanel = 115, kCursorWalk = 119, kCursorAttack = 120,
                         kCursorNothing = 121, kCursorScroll = 122, kCursorSkill = 123,
                         kCursorOwn = 124, kCursorNoSkill = 126;

    using Finished = std::function<void(BattleOutcome outcome)>;

    explicit BattleScreen(std::shared_ptr<Campaign> campaign);
    ~BattleScreen() override;

    // The battle the next opening sets up, and who is told how it ended (after the write-back
    // and the boxes, before the screen closes).
    void Prepare(const BattleRequest& request, const BattleSettings& settings, Finished finished);

    const char* Name() const override { return "BattleScreen"; }
    void Open(MainWindow* mainWindow) override;
    void OnClose() override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    // Closing the window during the war asks first.
    bool ConfirmClose() override;
    void OnKeyRelease(int key, int repeat, uint32_t flags) override;
    bool OnLButtonDown(uint32_t flags, int x, int y) override;
    bool OnLButtonUp(uint32_t flags, int x, int y) override;
    bool OnRButtonUp(uint32_t flags, int x, int y) override;

    // --- the command panel's callbacks
    void PanelAction(const gui::Cell& cell);
    bool CellEnabled(const gui::Cell& cell) const;
    void DrawPanelCell(graphics::Canvas& canvas, int x, int y, const gui::Cell& cell, int look);
    // The tip of the button under the pointer (empty for none).
    const std::string& PanelTip() const;

    // --- state, for the tests and scripted runs
    Battle& Model() { return battle_; }
    BattleSession& Session() { return session_; }
    BattleControls& Controls() { return controls_; }
    MapView* View() const { return mapView_.get(); }
    int PageShown() const;
    // The cursor for a screen point (and the targeting, which ends when its general is gone).
    int CursorFor(int x, int y);
    // Selection, page, style, targeting, counts and the outcome, for scripted runs.
    std::string Describe() const override;
    // Asks whether to run away; yes ends the battle as lost.
    void AskRunAway();

  private:
    void LoadBattle();
    void BuildPanel();
    void InstallHooks();
    void ScrollAtEdges(int x, int y);
    void EndBattle();
    void DrawInfoPanel(graphics::Canvas& canvas);
    void CentreOn(int x, int y);
    // The map point under a screen point.
    void MapPoint(int x, int y, int* mapX, int* mapY) const;
    bool InMapView(int x, int y) const {
        return x >= 0 && x < kViewWidth && y >= 0 && y < kViewHeight;
    }

    Battle battle_;
    BattleView view_{battle_};
    std::shared_ptr<Campaign> campaign_;  // made before the session, which holds its World
    BattleSession session_;
    BattleControls controls_{battle_, session_};
    BattleRequest request_;
    BattleSettings settings_;
    Finished finished_;
    std::unique_ptr<MapView> mapView_;
    MiniMap* miniMap_ = nullptr;
    CommandPanel* panel_ = nullptr;
    graphics::ImageLibrary* frame_ = nullptr;
    int stripImage_ = -1, panelImage_ = -1, timerImage_ = -1;
    graphics::ImageLibrary* act_ = nullptr;
    graphics::ImageLibrary* marks_ = nullptr;
    graphics::ImageLibrary* icons_ = nullptr;
    graphics::ImageLibrary* headers_ = nullptr;
    bool singleKey_ = false;
    bool shift_ = false, ctrl_ = false;
    int lastKey_ = 0;
    uint32_t lastKeyTime_ = 0;
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0;    // map point where the drag started
    int pressX_ = 0, pressY_ = 0;  // screen point
    bool targeting_ = false;
    int targetSkill_ = 0;
    int targetGeneral_ = 0;  // the object id of the general whose skill is aimed
    bool ended_ = false;
    bool loaded_ = false;
    // A short line for the player (why an aimed skill did nothing), shown for a few seconds.
    static constexpr int kHintFrames = 60;
    std::string hint_;
    int hintFrames_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
};

}  // namespace velmora::battle
