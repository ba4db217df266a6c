// The message box: a modal dialog shaped like a scroll that unrolls from its middle, shows a text
// and waits for OK or Cancel (or, without buttons, closes itself after 180 frames or at a click).
#pragma once

#include <string>

#include "shell/screen.h"

namespace velmora::gui {

inline constexpr int kMessageTextBytes = 1251;

class MessageBox : public Dialog {
  public:
    static constexpr int kOpenSteps = 24;
    static constexpr int kCountdown = 180;

    // buttons: 0 none, 1 OK, 2 OK and Cancel. The text is cut at a character boundary to fit.
    MessageBox(int buttons, const std::string& text);
    const char* Name() const override { return "MessageBox"; }

    void Open(MainWindow* window) override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    bool OnLButtonDown(uint32_t flags, int x, int y) override;
    bool OnRButtonDown(uint32_t flags, int x, int y) override;
    // Rolls the box up over six frames, then ends the dialog with the result.
    void Close(int result) override;

    int Unroll() const { return unroll_; }
    int Countdown() const { return countdown_; }
    int Buttons() const { return buttons_; }
    int TextX() const { return textX_; }
    int TextY() const { return textY_; }
    const std::string& Text() const { return text_; }

  private:
    void ClickOutside();
    int unroll_ = 0;
    int countdown_ = kCountdown;
    int buttons_ = 0;
    int textX_ = 0, textY_ = 0;
    bool updated_ = false;
    bool closing_ = false;
    std::string text_;
};

// Formats the message with printf rules and asks the player: 1 for OK, yes, a click on a box
// without buttons or its timeout; 0 for Cancel or no; -1 when there is no main window or screen.
int MessageBoxF(int buttons, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The message box being shown, or null (for descriptions of scripted runs).
MessageBox* CurrentMessageBox();
// The result of the last message box that closed, -2 before any.
int LastMessageBoxResult();

}  // namespace velmora::gui
