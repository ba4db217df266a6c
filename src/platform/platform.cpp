/*
 * Holds the process-wide platform state and the message loop shared by every Platform. One global
 * holds a scripted run's state dumper and watch list, and another holds the installed Platform,
 * with a NullPlatform answering when none is installed. Platform keeps a message queue and a list
 * of periodic timers. PeekMessage fills the queue from PumpInput, or failing that from the most
 * overdue timer. GetMessage and WaitMessage call PumpInput with the time to the next timer until a
 * message is there.
 */
#include "platform/platform.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>

#include "platform/gbk.h"

namespace velmora::platform {

namespace {
// What a scripted run may ask of the game: its state description and the records it watches.
struct {
    std::function<std::string()> dumper;
    std::vector<std::string> watches;
} g_script;
}  // namespace

void SetStateDumper(std::function<std::string()> dumper) {
    g_script.dumper = std::move(dumper);
}
std::string DumpState() {
    // Empty when no dumper has been set.
    return g_script.dumper ? g_script.dumper() : std::string();
}
void AddStateWatch(const std::string& what) {
    // Each watch is kept once, in the order it was first added.
    if (std::find(g_script.watches.begin(), g_script.watches.end(), what) ==
        g_script.watches.end()) {
        g_script.watches.push_back(what);
    }
}
const std::vector<std::string>& StateWatches() {
    return g_script.watches;
}

namespace {

class NullPlatform : public Platform {
  public:
    const char* Name() const override { return "none"; }
    bool CreateWindow(const std::string&, int, int) override { return false; }
    void ShowWindow() override {}
    void DestroyWindow() override {}
    bool OpenDisplay(int) override { return false; }
    void CloseDisplay() override {}
    void Present(const uint16_t*, int, int, int) override {}
    uint32_t Milliseconds() override {
        using namespace std::chrono;
        // Steady-clock milliseconds cut to 32 bits wrap after about 49.7 days; the timer code
        // takes differences of unsigned values, which stay correct across one wrap.
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Sleep(uint32_t) override {}
    void GetCursorPos(int* x, int* y) override { *x = *y = 0; }
    void ShowCursor(bool) override {}
    void SetCursor(int) override {}
    int MessageBox(const std::string& textGbk, const std::string&, BoxButtons buttons,
                   BoxIcon) override {
        // The text is converted from GBK for the terminal and the box is answered at once: Ok for
        // Ok and OkCancel boxes, Yes for the rest.
        std::fprintf(stderr, "%s\n", GbkToUtf8(textGbk).c_str());
        return buttons == BoxButtons::kOk || buttons == BoxButtons::kOkCancel ? kAnswerOk
                                                                              : kAnswerYes;
    }

  protected:
    void PumpInput(uint32_t waitMs) override {
        // When asked to wait with no timer pending, nothing could ever arrive, so a quit with code
        // 0 is posted for GetMessage to return; polls with waitMs 0 never do this.
        if (waitMs != 0 && !QuitPosted() && TimeToNextTimer() == UINT32_MAX) PostQuit(0);
    }
};

// The platform the program installed, and the one that does nothing for tools and runners
// without one.
struct {
    std::unique_ptr<Platform> installed;
    NullPlatform none;
} g_platform;

}  // namespace

Platform& Get() {
    if (g_platform.installed) return *g_platform.installed;
    return g_platform.none;
}
bool Installed() {
    return g_platform.installed != nullptr;
}
void Install(std::unique_ptr<Platform> platform) {
    // Installing over an existing platform destroys the old one.
    g_platform.installed = std::move(platform);
}
void Uninstall() {
    g_platform.installed.reset();
}

void Platform::Enqueue(const Message& message) {
    queue_.push_back(message);
}

void Platform::SendActivation(bool active) {
    // Only a change of state queues kMsgActivateApp, so repeated calls with the same value add
    // nothing.
    if (active == active_) return;
    active_ = active;
    Message m;
    m.kind = kMsgActivateApp;
    m.param = active ? 1 : 0;
    Enqueue(m);
}

void Platform::PostMessage(const Message& message) {
    queue_.push_back(message);
}

void Platform::PostQuit(int code) {
    // The flag and the code are kept alongside the queued kMsgQuit, so they remain readable after
    // the message is taken.
    quitPosted_ = true;
    quitCode_ = code;
    Message m;
    m.kind = kMsgQuit;
    m.param = code;
    queue_.push_back(m);
}

void Platform::SetTimer(int id, uint32_t periodMs) {
    uint32_t now = Milliseconds();
    for (Timer& t : timers_) {
        // Setting an existing id again changes its period and restarts its count from now, instead
        // of adding a second timer.
        if (t.id == id) {
            t.period = periodMs;
            t.last = now;
            return;
        }
    }
    timers_.push_back({id, periodMs, now});
}

void Platform::KillTimer(int id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

uint32_t Platform::TimeToNextTimer() {
    if (timers_.empty()) return UINT32_MAX;
    uint32_t now = Milliseconds();
    uint32_t best = UINT32_MAX;
    for (const Timer& t : timers_) {
        // With period 100, last 950 and now 1000, elapsed is 50 and left is 50; an overdue timer
        // gives 0.
        uint32_t elapsed = now - t.last;
        uint32_t left = elapsed >= t.period ? 0 : t.period - elapsed;
        best = std::min(best, left);
    }
    return best;
}

bool Platform::TakeDueTimer(Message* out) {
    uint32_t now = Milliseconds();
    Timer* due = nullptr;
    uint32_t mostLate = 0;
    for (Timer& t : timers_) {
        uint32_t elapsed = now - t.last;
        // Picks the timer furthest past its period; on a tie the earlier one in the list stays
        // chosen.
        if (elapsed >= t.period && (!due || elapsed - t.period > mostLate)) {
            due = &t;
            mostLate = elapsed - t.period;
        }
    }
    if (!due) return false;
    // The next period counts from now: missed periods are not made up.
    due->last = now;
    out->kind = kMsgTimer;
    out->param = due->id;
    out->repeat = 0;
    out->flags = 0;
    out->x = out->y = 0;
    return true;
}

bool Platform::PeekMessage(Message* out) {
    // Input is polled without waiting only when nothing is queued, so messages already queued come
    // first.
    if (queue_.empty()) PumpInput(0);
    if (queue_.empty()) {
        Message timer;
        if (!TakeDueTimer(&timer)) return false;
        // A due timer is queued only when nothing else is, so timers rank below input and posted
        // messages; it stays queued until GetMessage removes it.
        queue_.push_back(timer);
    }
    *out = queue_.front();
    return true;
}

void Platform::GetMessage(Message* out) {
    while (!PeekMessage(out)) PumpInput(TimeToNextTimer());
    // PeekMessage only copies the front; this pop is what consumes the message.
    queue_.pop_front();
}

// Returns once a message is queued and leaves it there for the next GetMessage or PeekMessage.
void Platform::WaitMessage() {
    Message m;
    while (!PeekMessage(&m)) PumpInput(TimeToNextTimer());
}

}  // namespace velmora::platform
