// A headless platform and a main window with a display, for tests of screens and loops.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "platform/headless/headless_platform.h"
#include "shell/main_window.h"
#include "shell/screen.h"
#include "shell/widget.h"

namespace velmora::testing {

// A main window whose start shows a given screen.
class TestWindow : public MainWindow {
  public:
    // The screen StartGame makes current. Left null, no screen is current, which is how
    // ScreenOwner starts.
    Screen* first = nullptr;
    std::vector<int> hotKeys;
    // Creates the display and shows first, and nothing else. It answers false only when the
    // display cannot be made.
    bool StartGame() override {
        if (!CreateDisplay()) return false;
        if (first) SetCurrentScreen(first);
        return true;
    }
    // Records every key offered as a hot key but consumes only F9. Any other key goes on to the
    // screen, as "press 65" for 'A' shows.
    bool OnHotKey(int key) override {
        hotKeys.push_back(key);
        return key == platform::kKeyF9;
    }
};

// A screen that records what reaches it.
class RecordingScreen : public Screen {
  public:
    std::string name = "Recording";
    std::vector<std::string> log;
    // One FadeLevel per Draw of an active screen, in drawing order. An inactive screen records
    // nothing.
    std::vector<int> fadeLevelsDrawn;
    std::function<void()> onUpdate;
    std::function<void(int, int, intptr_t)> onEvent;

    const char* Name() const override { return name.c_str(); }
    void OnKeyPress(int key, int, uint32_t) override {
        log.push_back("press " + std::to_string(key));
    }
    void OnKeyRelease(int key, int, uint32_t) override {
        log.push_back("release " + std::to_string(key));
    }
    void OnTimer(int id) override { log.push_back("timer " + std::to_string(id)); }
    void OnUpdate() override {
        if (onUpdate) onUpdate();
    }
    void OnEvent(EventType type, int value, intptr_t data) override {
        log.push_back("event " + std::to_string(type) + " " + std::to_string(value));
        if (onEvent) onEvent(type, value, data);
    }
    void Draw(graphics::Canvas& canvas, int mx, int my) override {
        // The level is taken before the base class draws the screen and its contents.
        if (Active()) fadeLevelsDrawn.push_back(FadeLevel());
        Screen::Draw(canvas, mx, my);
    }
    void DrawBackground(graphics::Canvas& canvas, int, int) override {
        canvas.FillRect(0, 0, Width() - 1, Height() - 1, canvas.MakeColour(200, 200, 200));
    }
};

// A widget that records the mouse events it gets.
class RecordingWidget : public Widget {
  public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Draw(graphics::Canvas&, int, int) override {}
    void OnLButtonDown(uint32_t, int x, int y) override { Say("down", x, y); }
    void OnLButtonUp(uint32_t, int x, int y) override { Say("up", x, y); }
    void OnLButtonDblClk(uint32_t, int x, int y) override { Say("double", x, y); }
    void OnRButtonDown(uint32_t, int x, int y) override { Say("rdown", x, y); }
    void OnRButtonUp(uint32_t, int x, int y) override { Say("rup", x, y); }

  private:
    // Writes "name what x,y" using the coordinates the widget receives. For a screen at (100, 50),
    // a click at (120, 70) reaches widget "a" as 20,20. With no log, nothing is written.
    void Say(const char* what, int x, int y) {
        if (log)
            log->push_back(name + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every test begins from reset graphics state and a fresh headless platform, installed
        // before the window is made.
        graphics::ResetGraphicsState();
        platform::HeadlessOptions options;
        options.quitWhenScriptEnds = false;
        options.quiet = true;
        options.frameMs = 10;
        auto headless = std::make_unique<platform::HeadlessPlatform>(options);
        // The raw pointer is taken before ownership moves into Install and stays usable until
        // Uninstall.
        platform_ = headless.get();
        platform::Install(std::move(headless));
        window_ = std::make_unique<TestWindow>();
        MainWindow::SetAppActive(true);
    }
    void TearDown() override {
        // The window goes first, then the screens, and the platform is uninstalled last, so it
        // outlives everything that was made on it.
        window_.reset();
        screens_.clear();
        MainWindow::SetAppActive(false);
        platform::Uninstall();
    }
    // Starts the window on a screen without running the loop.
    void Start(Screen* screen) {
        window_->first = screen;
        // An ASSERT inside a void helper leaves only Start, not the test. A failing StartGame
        // still marks the test failed.
        ASSERT_TRUE(window_->StartGame());
    }
    void Send(platform::MessageKind kind, int param = 0, int x = 0, int y = 0) {
        platform::Message m;
        m.kind = kind;
        m.param = param;
        m.x = x;
        m.y = y;
        // The message is handled at once, without passing through the platform's queue.
        window_->HandleMessage(m);
    }
    void Click(int x, int y) {
        Send(platform::kMsgLButtonDown, 0, x, y);
        Send(platform::kMsgLButtonUp, 0, x, y);
    }
    RecordingWidget* AddWidget(Screen* screen, const std::string& name, int x, int y, int w, int h,
                               std::vector<std::string>* log) {
        // Add makes the screen the owner, and Create on that same screen lists the widget only
        // once.
        auto* widget = &screen->Add<RecordingWidget>();
        widget->name = name;
        widget->log = log;
        widget->Create(screen, x, y, w, h, kEventButton, 0);
        return widget;
    }

    // Screens and dialogs live until the window is gone, as in the game.
    template <class T, class... Args>
    T& Make(Args&&... args) {
        // The fixture keeps ownership and hands out a reference that stays valid until TearDown
        // clears screens_.
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        screens_.push_back(std::move(owned));
        return ref;
    }

    std::vector<std::unique_ptr<Screen>> screens_;
    platform::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<TestWindow> window_;
};

}  // namespace velmora::testing
