// The one main window: it owns the display canvas, routes window messages to the current and
// focus screens, and runs frames (update the focus screen, draw the current screen, present).
// The frame loop and the nested modal loop that dialogs run are here too.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/game_settings.h"
#include "platform/platform.h"
#include "shell/screen.h"

namespace velmora::graphics {
class Canvas;
}

namespace velmora {

class Screen;
class Widget;

// The music timer: every 100 ms it drives the music player.
inline constexpr int kMusicTimerId = 98154;

class MainWindow {
  public:
    // Creates the (hidden) window, 640 x 480, and becomes the process-wide main window.
    MainWindow(int width = 640, int height = 480);
    virtual ~MainWindow();

    // The process-wide main window; null before construction and after the window has closed.
    static MainWindow* Get();

    // Called once by the frame loop before it starts; false ends the program.
    virtual bool StartGame();
    // Closes the current screen and deletes the display canvas.
    virtual void ShutdownDisplay();
    virtual void SetScreenDirect(Screen* screen);
    virtual void RunFrame();
    virtual void RenderFrame();
    // Sees every key-down first; true means consumed.
    virtual bool OnHotKey(int key);

    void SetCurrentScreen(Screen* screen);

    // --- screens made when they are entered and destroyed once they have been left
    // Makes a new screen current. With returnTo it goes back there when it closes (its
    // Parent()); the screen it returns to stays alive under it meanwhile. The window owns the new
    // screen: once it is neither current nor on the way back from the current one (a screen's
    // Parent(), its Parent(), ...), it is destroyed by the frame loop, when none of its code runs.
    template <class S, class... Args>
    S& Enter(Screen* returnTo, Args&&... args) {
        auto screen = std::make_unique<S>(std::forward<Args>(args)...);
        S& made = *screen;
        EnterScreen(std::move(screen), returnTo);
        return made;
    }
    void EnterScreen(std::unique_ptr<Screen> screen, Screen* returnTo);
    // Takes a screen that its maker switches to itself (SwitchTo, SetScreenDirect); until then it
    // lives, and it is left like any other owned screen.
    template <class S>
    S& Own(std::unique_ptr<S> screen) {
        S& made = *screen;
        owned_.push_back(std::move(screen));
        return made;
    }
    // The nearest screen of type S on the current screen's way back (itself, its Parent(), ...),
    // or null.
    template <class S>
    S* FindOnWayBack() const {
        for (Screen* s = currentScreen_; s; s = s->Parent()) {
            if (auto* found = dynamic_cast<S*>(s)) return found;
        }
        return nullptr;
    }
    // Destroys the screens that have been left; the outer frame loop calls it between messages.
    void DestroyLeftScreens();
    // The screens the window owns that are still alive (current or on the way back).
    int LiveScreenCount() const { return static_cast<int>(owned_.size()); }
    void SetFocusScreen(Screen* screen) { focusScreen_ = screen; }
    void SetRouteToFocus(bool route) { routeToFocus_ = route; }
    void GetCursorPos(int* x, int* y) const;
    graphics::Canvas* GetCanvas() const { return canvas_.get(); }
    // A new off-screen canvas in the display's pixel format; the caller owns it.
    std::unique_ptr<graphics::Canvas> CreateCompatibleCanvas(int width, int height) const;
    void SetFrameRate(int fps);
    // Creates the display: the 5-5-5 device first, the 5-6-5 one otherwise. False when neither
    // can be made.
    bool CreateDisplay();
    void Present();

    // The window procedure: handles one message.
    void HandleMessage(const platform::Message& message);

    Screen* CurrentScreen() const { return currentScreen_; }
    Screen* FocusScreen() const { return focusScreen_; }
    bool RouteToFocus() const { return routeToFocus_; }
    int FrameInterval() const { return frameInterval_; }
    int DisplayKind() const { return displayKind_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool FullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on) { fullScreen_ = on; }

    // The music player's poll, called on every music timer tick while the game is active (set on
    // the window that exists; nothing without one).
    using MusicPoll = void (*)();
    static void SetMusicPoll(MusicPoll poll);

    // The cursor screens install when they open, and the one installed last (so it is not set
    // again); ScreenCursor() and SetScreenCursor() reach the first.
    int screenCursor = 0;
    int installedCursor = 0;
    // The widget that took the last button-down and gets the matching button-up (the mouse
    // capture; Screen::CapturedWidget reaches it).
    Widget* capturedWidget = nullptr;

    // The flags of the main window (false without one).
    static bool AppActive();
    static void SetAppActive(bool active);
    static bool InputEnabled();
    static void SetInputEnabled(bool enabled);

  protected:
    bool fullScreen_ = false;
    int width_ = 640, height_ = 480;
    int originX_ = 0, originY_ = 0;
    std::unique_ptr<graphics::Canvas> canvas_;
    int frameInterval_ = 0;
    Screen* currentScreen_ = nullptr;
    Screen* focusScreen_ = nullptr;
    bool routeToFocus_ = false;
    int displayKind_ = 0;  // 1 = the 5-5-5 device, 0 = the 5-6-5 device
    bool closed_ = false;
    uint32_t lastPacedFrame_ = 0;  // the frame pacing's last frame time
    bool appActive_ = false;       // frames run only while the window is active
    bool inputEnabled_ = false;    // input is held while screens switch
    MusicPoll musicPoll_ = nullptr;

  private:
    // Moves every owned screen that is neither current nor an ancestor of it to left_.
    void RetireLeftScreens();
    std::vector<std::unique_ptr<Screen>> owned_;
    std::vector<std::unique_ptr<Screen>> left_;
};

// Shows the recorded fatal data error, once, in an error box (the readers only record it).
void ShowFatalError();

// The frame loop: StartGame, then messages and frames until the quit message; its result is the
// exit code. A failed start, or a fatal data error, is shown and ends with exit code 1.
int RunFrameLoop(MainWindow& window);

// The nested loop of modal dialogs: runs while *flag is non-zero. Returns 0 when the flag was
// cleared; when the program quits it returns the quit code and leaves the quit message for the
// loops below it, so every loop ends.
int ModalLoop(int* flag);

// The cursor that screens install when they open (0 until the start-up sets one).
int ScreenCursor();
void SetScreenCursor(int id);

// The player's game options (data/game_settings.h).
GameOptions& Options();

}  // namespace velmora
