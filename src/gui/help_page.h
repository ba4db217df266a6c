// The help pages of the playing screens, shown with F1: what each button and key does on the
// strategic map, the town screen, the war council and the battle screen, in both mouse styles.
// A page is a modal dialog in the game's own frame and fonts; game time stands still under it.
// Left and Right (or Page Up and Page Down, or a click on the lower half) turn its sheets; Esc,
// Enter or F1 close it.
#pragma once

#include <string>
#include <vector>

#include "shell/screen.h"

namespace velmora::gui {

enum class HelpTopic { kStrategicMap, kTownScreen, kWarCouncil, kBattle };

// The title and the sheets of a topic's page: each sheet is a list of lines in GBK mark-up
// (a line starting with "@RGB" is a heading in that colour).
std::string HelpTitle(HelpTopic topic);
std::vector<std::vector<std::string>> HelpSheets(HelpTopic topic);

class HelpPage : public Dialog {
  public:
    static constexpr int kWidth = 600, kHeight = 440;
    static constexpr int kLineStep = 18;
    static constexpr int kMostLines = 19;

    explicit HelpPage(HelpTopic topic);
    const char* Name() const override { return "HelpPage"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    bool OnLButtonDown(uint32_t flags, int x, int y) override;
    bool OnRButtonDown(uint32_t flags, int x, int y) override;

    int Sheet() const { return sheet_; }
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    // Moves by delta sheets, held to the first and the last.
    void Turn(int delta);

  private:
    HelpTopic topic_;
    std::vector<std::vector<std::string>> sheets_;
    int sheet_ = 0;
};

// Shows a topic's page modally over the focus screen; nothing without a main window.
void ShowHelp(HelpTopic topic);

// The page being shown, or null (for descriptions of scripted runs).
HelpPage* CurrentHelpPage();

}  // namespace velmora::gui
