// The gallery: one screen with every interface control, a list, grids, scroll bars, effects and a
// message box, for people to look at and for scripted runs (velmora --gallery).
#pragma once

#include <string>

#include "gui/effects.h"
#include "shell/screen.h"

namespace velmora {

namespace gui {
class ItemList;
class ItemGrid;
class ItemPoolGrid;
class ScrollBar;
class NumberSpinner;
class CheckBox;
}  // namespace gui

class GalleryScreen : public Screen {
  public:
    // Event values of the gallery's buttons.
    enum : int { kAsk = 101, kInform = 102, kNotice = 103, kSnowToggle = 104 };

    const char* Name() const override { return "Gallery"; }
    void Open(MainWindow* window) override;
    void OnClose() override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    // For descriptions of scripted runs: "list-first=.. selected=.. bar=.. answer=.. ...".
    std::string Describe() const override;

  private:
    gui::ItemList* list_ = nullptr;
    gui::ScrollBar* bar_ = nullptr;
    gui::ScrollBar* hbar_ = nullptr;
    gui::ItemGrid* grid_ = nullptr;
    gui::ItemPoolGrid* pool_ = nullptr;
    gui::NumberSpinner* spinner_ = nullptr;
    gui::CheckBox* snowBox_ = nullptr;
    gui::EffectList effects_;
    gui::Weather weather_;
    int32_t snow_ = 1;
    int32_t soldiers_ = 3;
    int answer_ = -2;
    int lastGridValue_ = -1;
    int loading_ = 0;
    std::string lastEvent_ = "none";
};

}  // namespace velmora
