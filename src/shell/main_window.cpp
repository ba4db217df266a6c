/*
 * Runs the single main window. A file-scope pointer names it, and static accessors read its flags
 * through that pointer and do nothing once it is gone. The constructor creates the platform window
 * and the music timer, and StartGame then builds the display canvas, 5-5-5 before 5-6-5. Screens
 * entered through EnterScreen are owned here; once they are off the current screen's parent chain
 * they are moved to a left list and deleted by the outer frame loop between messages. When the
 * queue is empty each pass runs a frame: update the focus screen, draw the current one, present.
 */
#include "shell/main_window.h"

#include <algorithm>

#include "data/data_tree.h"
#include "data/fatal.h"
#include "data/registry.h"
#include "graphics/canvas.h"
#include "graphics/display_device.h"
#include "platform/gbk.h"
#include "shell/screen.h"

namespace velmora {

namespace {
MainWindow* g_mainWindow = nullptr;

// Messages reach the window only while the file-scope pointer is set; after a close has cleared it
// they are dropped.
void Dispatch(const platform::Message& m) {
    if (g_mainWindow) g_mainWindow->HandleMessage(m);
}
}  // namespace

int ScreenCursor() {
    return g_mainWindow ? g_mainWindow->screenCursor : 0;
}
void SetScreenCursor(int id) {
    if (g_mainWindow) g_mainWindow->screenCursor = id;
}

GameOptions& Options() {
    return TheDataTree().options;
}

MainWindow* MainWindow::Get() {
    return g_mainWindow;
}
bool MainWindow::AppActive() {
    return g_mainWindow && g_mainWindow->appActive_;
}
void MainWindow::SetAppActive(bool active) {
    if (g_mainWindow) g_mainWindow->appActive_ = active;
}
bool MainWindow::InputEnabled() {
    return g_mainWindow && g_mainWindow->inputEnabled_;
}
void MainWindow::SetInputEnabled(bool enabled) {
    if (g_mainWindow) g_mainWindow->inputEnabled_ = enabled;
}
void MainWindow::SetMusicPoll(MusicPoll poll) {
    if (g_mainWindow) g_mainWindow->musicPoll_ = poll;
}

MainWindow::MainWindow(int width, int height) {
    width_ = width;
    height_ = height;
    platform::Platform& p = platform::Get();
    p.CreateWindow(Gbk("Velmora"), width_, height_);
    originX_ = originY_ = 0;
    // The close message and the destructor both clear this pointer, and only when it still names
    // this window.
    g_mainWindow = this;
    inputEnabled_ = false;
    // The music timer drives the music player every 100 ms.
    p.SetTimer(kMusicTimerId, 100);
}

MainWindow::~MainWindow() {
    // When the close message has already shut down the display and destroyed the window, closed_
    // skips doing it twice; the options are written in either case.
    if (!closed_) {
        ShutdownDisplay();
        if (platform::Installed()) {
            platform::Get().KillTimer(kMusicTimerId);
            platform::Get().DestroyWindow();
        }
    }
    // The options the player chose are kept for the next run.
    WriteRegInt("GameAgv", "FullWindow", fullScreen_ ? 1 : 0);
    const GameOptions& options = Options();
    WriteRegInt("GameAgv", "GameSpeed", options.gameSpeed);
    WriteRegInt("GameAgv", "UseLBtn", options.useLBtn);
    WriteRegInt("GameAgv", "AmbitiousRulers", options.ambitiousRulers);
    if (g_mainWindow == this) g_mainWindow = nullptr;
    inputEnabled_ = false;
}

bool MainWindow::StartGame() {
    if (!CreateDisplay()) return false;
    return true;
}

void MainWindow::ShutdownDisplay() {
    if (currentScreen_) {
        Screen* screen = currentScreen_;
        currentScreen_ = nullptr;
        focusScreen_ = nullptr;
        screen->Deactivate();
    }
    // Every screen the window made goes with the display it drew on.
    left_.clear();
    owned_.clear();
    canvas_.reset();
}

void MainWindow::SetScreenDirect(Screen* screen) {
    // Unlike SetCurrentScreen, this neither deactivates the old screen nor opens the new one, and
    // input is not held.
    currentScreen_ = focusScreen_ = screen;
    RetireLeftScreens();
}

void MainWindow::SetCurrentScreen(Screen* screen) {
    // Input stays off while the old screen deactivates and the new one opens, so HandleMessage
    // drops input meanwhile.
    inputEnabled_ = false;
    if (currentScreen_) currentScreen_->Deactivate();
    currentScreen_ = screen;
    if (screen) {
        screen->Open(this);
        screen->SetFocus(true);
    }
    focusScreen_ = currentScreen_;
    inputEnabled_ = true;
    // Retiring runs after the new screen is current, so its parent chain decides which owned
    // screens are kept.
    RetireLeftScreens();
}

void MainWindow::EnterScreen(std::unique_ptr<Screen> screen, Screen* returnTo) {
    // The screen is owned before the switch, so RetireLeftScreens, run inside SetCurrentScreen,
    // finds it on the kept chain.
    Screen* next = &Own(std::move(screen));
    if (currentScreen_) {
        // With a current screen, SwitchTo runs the fade-out and records returnTo as the new
        // screen's parent before making it current.
        currentScreen_->SwitchTo(next, returnTo);
    } else {
        // With no current screen there is no fade: the parent is set here and the screen is opened
        // directly.
        next->SetParent(returnTo);
        SetCurrentScreen(next);
    }
}

void MainWindow::RetireLeftScreens() {
    std::vector<const Screen*> kept;
    // The size bound ends the walk after owned_.size() + 1 screens, so a parent chain that loops
    // cannot hang it.
    for (const Screen* s = currentScreen_; s && kept.size() <= owned_.size(); s = s->Parent()) {
        kept.push_back(s);
    }
    for (auto it = owned_.begin(); it != owned_.end();) {
        if (std::find(kept.begin(), kept.end(), it->get()) != kept.end()) {
            ++it;
        } else {
            // Left screens are moved, not deleted, because their code may still be running further
            // up the call stack.
            left_.push_back(std::move(*it));
            it = owned_.erase(it);
        }
    }
}

void MainWindow::DestroyLeftScreens() {
    // A screen's destructor may leave another (its own dialogs); take the list first.
    while (!left_.empty()) {
        // The loop repeats until a pass leaves nothing new in left_.
        std::vector<std::unique_ptr<Screen>> left;
        left.swap(left_);
        left.clear();
    }
}

void MainWindow::GetCursorPos(int* x, int* y) const {
    int cx = 0, cy = 0;
    // Without an installed platform the cursor reads as (0, 0) before the origin is subtracted.
    if (platform::Installed()) platform::Get().GetCursorPos(&cx, &cy);
    *x = cx - originX_;
    *y = cy - originY_;
}

std::unique_ptr<graphics::Canvas> MainWindow::CreateCompatibleCanvas(int width, int height) const {
    std::unique_ptr<graphics::Canvas> canvas;
    // Picks the canvas class that matches displayKind_, the format CreateDisplay settled on.
    if (displayKind_ == 1) {
        canvas = std::make_unique<graphics::Canvas555>();
    } else {
        canvas = std::make_unique<graphics::Canvas565>();
    }
    // A failed Create gives null rather than a canvas without pixels.
    if (!canvas->Create(width, height)) return nullptr;
    return canvas;
}

void MainWindow::SetFrameRate(int fps) {
    // Milliseconds per frame by integer division: 30 fps gives 33 and 1000 fps gives 1. Zero or
    // less gives -1. RunFrame paces only intervals above 1.
    frameInterval_ = fps > 0 ? 1000 / fps : -1;
}

bool MainWindow::CreateDisplay() {
    inputEnabled_ = false;
    auto device555 = std::make_unique<graphics::DisplayDevice555>();
    // The failed 5-5-5 device is released before the 5-6-5 one is made.
    if (device555->Create(width_, height_)) {
        canvas_ = std::move(device555);
        displayKind_ = 1;
    } else {
        device555.reset();
        auto device565 = std::make_unique<graphics::DisplayDevice565>();
        if (!device565->Create(width_, height_)) {
            // Neither format can be shown: nothing would ever reach the screen.
            platform::Get().MessageBox(
                Gbk("The display cannot be opened in 640 x 480 with 16-bit colour."),
                Gbk("Velmora"), platform::BoxButtons::kOk, platform::BoxIcon::kError);
            return false;
        }
        canvas_ = std::move(device565);
        displayKind_ = 0;
    }
    originX_ = originY_ = 0;
    canvas_->SetInterfaceColours(239, 217, 192);
    // The window is shown only once a display exists.
    platform::Get().ShowWindow();
    return true;
}

void MainWindow::Present() {
    // Only a display device presents; any other canvas type makes this a no-op.
    if (auto* device = dynamic_cast<graphics::DisplayDevice*>(canvas_.get())) device->Present();
}

bool MainWindow::OnHotKey(int) {
    // The base window consumes no keys, so every key-down reaches the focus screen.
    return false;
}

void MainWindow::RunFrame() {
    // With an interval of 33, a call 20 ms after the last paced frame returns without work. The
    // unsigned subtraction stays correct when the millisecond counter wraps.
    if (frameInterval_ > 1) {
        uint32_t now = platform::Get().Milliseconds();
        if (now - lastPacedFrame_ < static_cast<uint32_t>(frameInterval_)) return;
        lastPacedFrame_ = now;
    }
    if (!appActive_) return;
    if (focusScreen_) focusScreen_->Update();
    // This is checked again because the update may have cleared appActive_.
    if (appActive_) RenderFrame();
}

void MainWindow::RenderFrame() {
    int cx = 0, cy = 0;
    GetCursorPos(&cx, &cy);
    if (!canvas_) return;
    canvas_->ResetClip();
    if (currentScreen_) currentScreen_->Draw(*canvas_, cx, cy);
    // After the screens draw, the viewport is reset and the clip cleared, so drawing outside this
    // frame starts unrestricted.
    canvas_->SetViewport(0, 0, 1800, 1600);
    canvas_->ResetClip();
    Present();
}

void MainWindow::HandleMessage(const platform::Message& m) {
    using namespace platform;
    if (closed_) return;
    // With routeToFocus_ on, as under a modal dialog, mouse and timer messages go to the focus
    // screen instead of the current one.
    Screen* target = routeToFocus_ ? focusScreen_ : currentScreen_;
    switch (m.kind) {
        case kMsgClose:
            // The player's close goes through the current screen, which may ask first (a
            // campaign or a battle in progress) and keep the window open.
            if (m.param == kCloseByPlayer && currentScreen_ && !currentScreen_->ConfirmClose()) {
                break;
            }
            // Teardown order: the timer stops and input is held, then the screens and display go,
            // then the window. closed_ then makes every later message a no-op, and the quit ends
            // the loops.
            platform::Get().KillTimer(kMusicTimerId);
            inputEnabled_ = false;
            appActive_ = false;
            ShutdownDisplay();
            platform::Get().DestroyWindow();
            closed_ = true;
            if (g_mainWindow == this) g_mainWindow = nullptr;
            platform::Get().PostQuit(0);
            break;
        case kMsgActivateApp:
            appActive_ = m.param != 0;
            break;
        case kMsgKeyDown:
            // Key-downs are dropped while input is held, for example during SetCurrentScreen.
            if (!inputEnabled_) break;
            if (OnHotKey(m.param)) break;
            if (g_mainWindow && focusScreen_) focusScreen_->OnKeyPress(m.param, m.repeat, m.flags);
            break;
        case kMsgKeyUp:
            if (!inputEnabled_ || !g_mainWindow || !focusScreen_) break;
            // A key that completes a key word is consumed and is not reported as a release.
            if (!focusScreen_->MatchKeyWord(m.param)) {
                // The screen may have changed while the key word was handled.
                if (focusScreen_) focusScreen_->OnKeyRelease(m.param, m.repeat, m.flags);
            }
            break;
        case kMsgLButtonDown:
        case kMsgLButtonUp:
        case kMsgLButtonDblClk:
        case kMsgRButtonDown:
        case kMsgRButtonUp:
            if (!inputEnabled_ || !g_mainWindow || !target) break;
            if (m.kind == kMsgLButtonDown) target->OnLButtonDown(m.flags, m.x, m.y);
            if (m.kind == kMsgLButtonUp) target->OnLButtonUp(m.flags, m.x, m.y);
            if (m.kind == kMsgLButtonDblClk) target->OnLButtonDblClk(m.flags, m.x, m.y);
            if (m.kind == kMsgRButtonDown) target->OnRButtonDown(m.flags, m.x, m.y);
            if (m.kind == kMsgRButtonUp) target->OnRButtonUp(m.flags, m.x, m.y);
            break;
        case kMsgTimer:
            // No timer, music included, is handled while the app is inactive or input is held.
            if (!inputEnabled_ || !appActive_) break;
            if (m.param == kMusicTimerId) {
                if (musicPoll_) musicPoll_();
            } else if (target) {
                target->OnTimer(m.param);
            }
            break;
        default:
            break;
    }
}

void ShowFatalError() {
    const std::string report = TakeFatalErrorReport();
    if (report.empty()) return;
    platform::Get().MessageBox(report, "Velmora", platform::BoxButtons::kOk,
                               platform::BoxIcon::kError);
}

int RunFrameLoop(MainWindow& window) {
    if (!window.StartGame()) {
        ShowFatalError();
        return 1;
    }
    platform::Platform& p = platform::Get();
    platform::Message m;
    for (;;) {
        // Messages come first. A frame runs only when the queue is empty and the app is active;
        // otherwise the loop blocks in WaitMessage.
        if (p.PeekMessage(&m)) {
            p.GetMessage(&m);
            // The quit message's param becomes the exit code.
            if (m.kind == platform::kMsgQuit) return m.param;
            Dispatch(m);
        } else if (MainWindow::AppActive()) {
            g_mainWindow->RunFrame();
        } else {
            p.WaitMessage();
        }
        // No code of a screen that was left runs here: it can go.
        if (g_mainWindow) g_mainWindow->DestroyLeftScreens();
        // A fatal data error (a map or a table the game cannot do without): the player is told
        // "Game will abort" and the game ends instead of going on without it.
        if (FatalAborted()) {
            ShowFatalError();
            return 1;
        }
    }
}

int ModalLoop(int* flag) {
    platform::Platform& p = platform::Get();
    platform::Message m;
    while (*flag) {
        // A fatal data error met inside a dialog ends the game as it does outside one.
        if (FatalAborted() && !p.QuitPosted()) {
            ShowFatalError();
            p.PostQuit(1);
        }
        // A quit ends every loop: it stays queued for the loops below this one.
        if (p.QuitPosted()) return p.QuitCode();
        if (p.PeekMessage(&m)) {
            // The quit is peeked but not taken, so it stays queued for the loop outside this one.
            if (m.kind == platform::kMsgQuit) return m.param;
            p.GetMessage(&m);
            Dispatch(m);
        } else if (MainWindow::AppActive()) {
            g_mainWindow->RunFrame();
        } else {
            p.WaitMessage();
        }
    }
    // A cleared flag returns 0; Dialog::EndModal clears its own.
    return 0;
}

}  // namespace velmora
