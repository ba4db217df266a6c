// A look at the World's pictures before the strategic screens exist: craf.map with the town and
// corps sprites of scenario 0, the report notices, the mini-map dots, the status bars and the
// information windows. Reached from the gallery with the key M; M turns to the second page
// (town bar, soldier bar, general card and texts), Esc goes back to the gallery.
#pragma once

#include <memory>
#include <string>

#include "shell/screen.h"

namespace velmora {

class Campaign;
class MapView;
class MiniMap;

class RealmPreviewScreen : public Screen {
  public:
    // The preview plays scenario 0 in a campaign of its own.
    RealmPreviewScreen();
    ~RealmPreviewScreen() override;
    const char* Name() const override { return "RealmPreview"; }
    void Open(MainWindow* window) override;
    void OnClose() override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    // For scripted runs: "realm-page=.. sprites=.. notices=.. loaded=..".
    std::string Describe() const override;

  private:
    void DrawMapPage(graphics::Canvas& canvas);
    void DrawPanelPage(graphics::Canvas& canvas);

    std::shared_ptr<Campaign> campaign_;
    std::unique_ptr<MapView> view_;
    MiniMap* miniMap_ = nullptr;
    bool loaded_ = false;
    int page_ = 0;
    int frame_ = 0;
    int selectedTown_ = 0;
    int selectedCorps_ = 0;
};

}  // namespace velmora
