// A plain demonstration screen, shown until the main menu exists: a button that opens a modal
// dialog, a panel that opens modeless, and the key word "velmora" that changes the colours.
#pragma once

#include <string>

#include "shell/screen.h"
#include "shell/widget.h"

namespace velmora {

// A framed push button drawn with the interface colours; posts (1, id) when clicked.
class DemoButton : public Widget {
  public:
    void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;

    int icon = 0;         // which line drawing the button shows
    std::string caption;  // GBK; empty for a button with only its drawing

  private:
    bool pressed_ = false;
};

class DemoDialog : public Dialog {
  public:
    const char* Name() const override { return "DemoDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
};

class DemoPanel : public Dialog {
  public:
    const char* Name() const override { return "DemoPanel"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
};

class DemoScreen : public Screen {
  public:
    const char* Name() const override { return "Demo"; }
    void Open(MainWindow* window) override;
    void OnClose() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    int LastDialogResult() const { return lastResult_; }

  private:
    void AskToQuit();
    DemoDialog dialog_;
    DemoPanel panel_;
    int lastResult_ = -1;
    bool alternate_ = false;
    int frame_ = 0;
};

}  // namespace velmora
