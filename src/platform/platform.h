// The game's window onto the machine: one window with a 640 x 480 16-bit picture, a message queue
// with window timers, a millisecond clock, the cursor, message boxes and file picking. Two back
// ends implement it: SDL2 for play and a headless one for scripted runs and tests. Only the back
// ends see SDL; the rest of the game talks to this interface.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::platform {

enum MessageKind : int {
    kMsgNone = 0,
    kMsgClose,        // close the window; param = 1 when the player asked (close button, Alt+F4)
    kMsgQuit,         // ends the message loop; param = exit code
    kMsgActivateApp,  // param = 1 when the game gains the activation, 0 when it loses it
    kMsgKeyDown,      // param = virtual-key code, repeat = repeat count
    kMsgKeyUp,
    kMsgLButtonDown,  // x, y in 640 x 480 client coordinates, flags = button and modifier bits
    kMsgLButtonUp,
    kMsgLButtonDblClk,
    kMsgRButtonDown,
    kMsgRButtonUp,
    kMsgTimer,  // param = timer id
};

// Button and modifier bits carried in Message::flags of mouse messages.
inline constexpr uint32_t kMouseLeft = 0x0001;
inline constexpr uint32_t kMouseRight = 0x0002;
inline constexpr uint32_t kMouseShift = 0x0004;
inline constexpr uint32_t kMouseControl = 0x0008;

// Classic virtual-key codes used throughout the game.
inline constexpr int kKeyBack = 8, kKeyTab = 9, kKeyReturn = 13, kKeyShift = 16, kKeyControl = 17,
                     kKeyEscape = 27, kKeySpace = 32, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39,
                     kKeyDown = 40, kKeyF1 = 112, kKeyF9 = 120, kKeyF12 = 123;

struct Message {
    MessageKind kind = kMsgNone;
    int32_t param = 0;
    int32_t repeat = 0;
    uint32_t flags = 0;
    int32_t x = 0;
    int32_t y = 0;
};

enum class BoxButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class BoxIcon { kNone, kInformation, kWarning, kError, kQuestion };
// Answers of a message box, with the classic numbers.
inline constexpr int kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7;

// The param of a close message the player asked for (a screen may ask him first).
inline constexpr int kCloseByPlayer = 1;

// The pixel formats of the display: 3 = 5-5-5, 4 = 5-6-5.
inline constexpr int kFormat555 = 3;
inline constexpr int kFormat565 = 4;

// Cursors drawn by the game, by their resource numbers.
inline constexpr int kCursorStart = 115;
inline constexpr int kCursorScreen = 125;

class Platform {
  public:
    virtual ~Platform() = default;
    virtual const char* Name() const = 0;

    // --- window and display
    virtual bool CreateWindow(const std::string& captionGbk, int width, int height) = 0;
    virtual void ShowWindow() = 0;
    virtual void DestroyWindow() = 0;
    // Takes over the display in the given pixel format; false when that format is not available.
    virtual bool OpenDisplay(int format) = 0;
    virtual void CloseDisplay() = 0;
    // Shows a picture of 16-bit pixels whose rows are stored bottom-up (the first row in memory is
    // the bottom row of the picture).
    virtual void Present(const uint16_t* pixels, int width, int height, int format) = 0;

    // --- message queue
    // The first waiting message without removing it; a due timer yields one timer message, but
    // only when nothing else waits.
    bool PeekMessage(Message* out);
    // Removes and returns the next message, waiting as long as it takes.
    void GetMessage(Message* out);
    // Returns when a message waits.
    void WaitMessage();
    void PostMessage(const Message& message);
    void PostQuit(int code);
    bool QuitPosted() const { return quitPosted_; }
    int QuitCode() const { return quitCode_; }

    // --- timers: a timer never catches up on periods it missed.
    void SetTimer(int id, uint32_t periodMs);
    void KillTimer(int id);

    // --- clock
    virtual uint32_t Milliseconds() = 0;
    virtual void Sleep(uint32_t ms) = 0;

    // --- cursor (mouse movement is polled, never a message)
    virtual void GetCursorPos(int* x, int* y) = 0;
    virtual void ShowCursor(bool show) = 0;
    virtual void SetCursor(int resourceId) = 0;

    // --- boxes; texts are GBK
    virtual int MessageBox(const std::string& textGbk, const std::string& captionGbk,
                           BoxButtons buttons, BoxIcon icon) = 0;

    // --- the process exit status a back end wants to force (a failed script), or -1.
    virtual int ForcedExitStatus() const { return -1; }

  protected:
    // Moves pending input of the machine into the queue. When waitMs is non-zero the call may
    // block up to that long (UINT32_MAX = until input arrives) when nothing is pending.
    virtual void PumpInput(uint32_t waitMs) = 0;
    // Milliseconds until the next timer is due (0 = due now), or UINT32_MAX with no timer.
    uint32_t TimeToNextTimer();
    bool HasTimers() const { return !timers_.empty(); }
    void Enqueue(const Message& message);
    // Queues an activate-app message when the game gains or loses the activation.
    void SendActivation(bool active);

  private:
    struct Timer {
        int id;
        uint32_t period;
        uint32_t last;
    };
    bool TakeDueTimer(Message* out);

    std::deque<Message> queue_;
    std::vector<Timer> timers_;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    bool active_ = false;
};

// A readable description of the game's state (current screen, open dialogs, ...) that scripted
// runs write out and check. The application registers the function that makes it.
void SetStateDumper(std::function<std::string()> dumper);
std::string DumpState();
// Records a script asked to follow ("general=55", "town=7"): the application's description
// shows each of them from then on.
void AddStateWatch(const std::string& what);
// The texts drawn on the last frame, in UTF-8, for scripts that check what the player reads. The
// application registers the function that gives them.
void SetShownTexts(std::function<std::vector<std::string>()> shown);
std::vector<std::string> ShownTexts();
const std::vector<std::string>& StateWatches();

// The process-wide platform. Install one before anything else uses it. Without one, Get() hands
// back a platform that does nothing: no window or display, a clock that reads the machine's,
// boxes written to standard error and answered with their first button, no files picked, and a
// wait for input that can never come ends the message loop instead of blocking for ever.
Platform& Get();
bool Installed();
void Install(std::unique_ptr<Platform> platform);
void Uninstall();

}  // namespace velmora::platform
