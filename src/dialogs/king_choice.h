// The dialog in which the player picks a ruler: the portraits of every King, the chosen King's
// panel and a map of the realm with his towns marked.
#pragma once

#include "shell/screen.h"

namespace velmora::gui {
class ItemList;
}

namespace velmora {
class World;
}

namespace velmora::dialogs {

inline constexpr int kKingGridId = 800;

class KingChoice : public Dialog {
  public:
    KingChoice(const World& world, bool closeBoxOnly)
        : world_(world), closeBoxOnly_(closeBoxOnly) {}
    const char* Name() const override { return "KingChoice"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    int Chosen() const { return chosen_; }
    gui::ItemList* Grid() const { return grid_; }

  private:
    void Finish();
    void DrawRealm(graphics::Canvas& canvas);
    const World& world_;
    bool closeBoxOnly_ = false;
    bool picture_ = false;
    int chosen_ = 0;
    gui::ItemList* grid_ = nullptr;
};

// Modal over the main window's focus screen: the chosen King's id (his ruling general's id), or
// 0 when closed or cancelled. closeBoxOnly: only a close box, no OK or Cancel.
int ChooseKing(const World& world, bool closeBoxOnly);

}  // namespace velmora::dialogs
