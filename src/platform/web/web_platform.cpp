#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/cursors.h"
#include "platform/gbk.h"

// The page's question box (velmora-page.js): the game's answer number for the button taken.
EM_ASYNC_JS(int, velmora_ask, (const char* caption, const char* text, int buttons, int error), {
    if (!Module['ask']) return 1;
    return await Module['ask'](UTF8ToString(caption), UTF8ToString(text), buttons, error);
});

namespace velmora::platform {

namespace {

// The game's own work per presented frame (updating, drawing, converting the picture), averaged
// over the last frames, without the time given back to the browser: for the page's benchmarks.
constexpr int kAveragedFrames = 60;
double g_frameWorkMs = 0;

constexpr const char* kCanvas = "#canvas";
// The game's double click: a second left press within this time and distance of the first.
constexpr double kDoubleClickMs = 500;
constexpr int kDoubleClickPixels = 4;
// The longest the game may run without handing control back to the browser.
constexpr double kYieldEveryMs = 8;
// Polls of the message queue with no frame shown between them before a poll waits a moment.
constexpr int kPollsBeforeWaiting = 3;
// Frames are shown at most this often, as a display's refresh would pace them.
constexpr double kFrameMs = 16;

// The page's key codes are the classic virtual-key codes for every key the game knows; the rest
// (and the keys the browser itself must keep, F11 and F12) the game never sees.
int VirtualKey(int keyCode) {
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')) return keyCode;
    if (keyCode >= kKeyF1 && keyCode <= kKeyF1 + 9) return keyCode;  // F1 .. F10
    if (keyCode >= 96 && keyCode <= 111) return keyCode;             // the number pad
    if (keyCode >= 33 && keyCode <= 40) return keyCode;              // page keys and arrows
    if (keyCode >= 186 && keyCode <= 192) return keyCode;            // ; = , - . / `
    if (keyCode >= 219 && keyCode <= 222) return keyCode;            // [ \ ] '
    switch (keyCode) {
        case kKeyBack:
        case kKeyTab:
        case kKeyReturn:
        case kKeyShift:
        case kKeyControl:
        case 18:  // Alt
        case 19:  // Pause
        case kKeyEscape:
        case kKeySpace:
        case 45:  // Insert
        case 46:  // Delete
            return keyCode;
        default:
            return 0;
    }
}

// Whether the page's question box is open: it takes the clicks and keys then.
bool PageBoxOpen() {
    return EM_ASM_INT({ return Module['boxOpen'] ? 1 : 0; }) != 0;
}

class WebPlatform final : public Platform {
  public:
    explicit WebPlatform(const WebOptions& options) : options_(options) {}

    ~WebPlatform() override { RemoveHandlers(); }

    const char* Name() const override { return "web"; }

    bool CreateWindow(const std::string& captionGbk, int width, int height) override {
        width_ = width;
        height_ = height;
        const std::string caption = GbkToUtf8(captionGbk);
        EM_ASM(
            {
                document.title = UTF8ToString($0);
                var canvas = Module['canvas'];
                canvas.width = $1;
                canvas.height = $2;
            },
            caption.c_str(), width, height);
        emscripten_set_mousedown_callback(kCanvas, this, true, OnMouse);
        // Releases and movement count outside the canvas too: a drag may end there, and the
        // maps scroll while the pointer rests beyond their edges.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
        emscripten_set_visibilitychange_callback(this, true, OnVisibility);
        emscripten_set_beforeunload_callback(this, OnBeforeUnload);
        handlers_ = true;
        return true;
    }

    void ShowWindow() override {
        EmscriptenVisibilityChangeEvent state;
        Activate(emscripten_get_visibility_status(&state) != EMSCRIPTEN_RESULT_SUCCESS ||
                 !state.hidden);
    }

    void DestroyWindow() override { RemoveHandlers(); }

    bool OpenDisplay(int format) override {
        if (format == kFormat555 && options_.force565) return false;
        if (format != kFormat555 && format != kFormat565) return false;
        format_ = format;
        // Every 16-bit value to its RGBA bytes (as one little-endian word), so a frame is one
        // look-up a pixel.
        colours_.resize(65536);
        for (uint32_t p = 0; p < 65536; ++p) {
            uint32_t r, g, b;
            if (format == kFormat565) {
                r = (p >> 11) & 31;
                g = (p >> 5) & 63;
                b = p & 31;
                g = (g << 2) | (g >> 4);
            } else {
                r = (p >> 10) & 31;
                g = (p >> 5) & 31;
                b = p & 31;
                g = (g << 3) | (g >> 2);
            }
            r = (r << 3) | (r >> 2);
            b = (b << 3) | (b >> 2);
            colours_[p] = 0xFF000000u | b << 16 | g << 8 | r;
        }
        rgba_.assign(static_cast<size_t>(width_) * height_, 0xFF000000u);
        return true;
    }

    void CloseDisplay() override { format_ = 0; }

    void Present(const uint16_t* pixels, int width, int height, int format) override {
        if (format_ == 0 || format != format_ || width != width_ || height != height_) return;
        // The picture is stored bottom-up; the canvas wants its top row first.
        for (int row = 0; row < height; ++row) {
            const uint16_t* src = pixels + static_cast<size_t>(height - 1 - row) * width;
            uint32_t* dst = rgba_.data() + static_cast<size_t>(row) * width;
            for (int x = 0; x < width; ++x) dst[x] = colours_[src[x]];
        }
        EM_ASM(
            {
                var canvas = Module['canvas'];
                var context = canvas.getContext('2d');
                var bytes = new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4);
                context.putImageData(new ImageData(bytes, $1, $2), 0, 0);
                if (Module['onFirstFrame']) {
                    var first = Module['onFirstFrame'];
                    Module['onFirstFrame'] = null;
                    first();
                }
            },
            rgba_.data(), width, height);
        // As a display's refresh would: the next frame waits, and the browser gets its turn.
        const double now = emscripten_get_now();
        if (lastPresent_ > 0) {
            const double work = now - lastPresent_ - (yieldedMs_ - yieldedAtPresent_);
            const double weight = std::min(1.0, 1.0 / ++frames_ + 1.0 / kAveragedFrames);
            g_frameWorkMs += (work - g_frameWorkMs) * weight;
        }
        const double wait = lastPresent_ + kFrameMs - now;
        Yield(wait > 0 ? static_cast<uint32_t>(wait) : 0);
        lastPresent_ = emscripten_get_now();
        yieldedAtPresent_ = yieldedMs_;
        pollsSincePresent_ = 0;
    }

    uint32_t Milliseconds() override { return static_cast<uint32_t>(emscripten_get_now()); }

    void Sleep(uint32_t ms) override { Yield(ms); }

    void GetCursorPos(int* x, int* y) override {
        *x = mouseX_;
        *y = mouseY_;
    }

    void ShowCursor(bool show) override {
        cursorShown_ = show;
        ApplyCursor();
    }

    // The game's cursor pictures become the canvas's CSS cursor, each made once as a PNG address.
    void SetCursor(int resourceId) override {
        const CursorPicture& picture = FindCursor(resourceId);
        cursor_ = picture.id;
        if (!madeCursors_.count(cursor_)) {
            std::vector<uint8_t> rgba(static_cast<size_t>(picture.width) * picture.height * 4, 0);
            for (int y = 0; y < picture.height; ++y) {
                const char* row = picture.rows[y];
                bool ended = false;
                for (int x = 0; x < picture.width; ++x) {
                    if (!ended && row[x] == '\0') ended = true;
                    const unsigned argb = ended ? 0 : CursorColour(row[x]);
                    uint8_t* out = rgba.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
                    out[0] = static_cast<uint8_t>(argb >> 16);
                    out[1] = static_cast<uint8_t>(argb >> 8);
                    out[2] = static_cast<uint8_t>(argb);
                    out[3] = static_cast<uint8_t>(argb >> 24);
                }
            }
            EM_ASM(
                {
                    var scratch = document.createElement('canvas');
                    scratch.width = $2;
                    scratch.height = $3;
                    var bytes = new Uint8ClampedArray(HEAPU8.buffer, $1, $2 * $3 * 4);
                    scratch.getContext('2d').putImageData(new ImageData(bytes.slice(), $2, $3), 0,
                                                          0);
                    Module['cursors'] = Module['cursors'] || {};
                    Module['cursors'][$0] =
                        'url(' + scratch.toDataURL() + ') ' + $4 + ' ' + $5 + ', default';
                },
                cursor_, rgba.data(), picture.width, picture.height, picture.hotX, picture.hotY);
            madeCursors_.insert(cursor_);
        }
        ApplyCursor();
    }

    int MessageBox(const std::string& textGbk, const std::string& captionGbk, BoxButtons buttons,
                   BoxIcon icon) override {
        const std::string text = GbkToUtf8(textGbk);
        const std::string caption = GbkToUtf8(captionGbk);
        std::fprintf(icon == BoxIcon::kError ? stderr : stdout, "%s: %s\n", caption.c_str(),
                     text.c_str());
        // The page draws the box and waits for the answer; the game's input waits meanwhile
        // (PageBoxOpen).
        const double opened = emscripten_get_now();
        const int answer = velmora_ask(caption.c_str(), text.c_str(), static_cast<int>(buttons),
                                       icon == BoxIcon::kError ? 1 : 0);
        // The box waited for the player: not the game's work.
        lastYield_ = emscripten_get_now();
        yieldedMs_ += lastYield_ - opened;
        return answer > 0 ? answer : kAnswerOk;
    }

  protected:
    void PumpInput(uint32_t waitMs) override {
        if (waitMs == 0) {
            // The loops poll without waiting while they draw; the browser still gets its turn.
            // Polls again and again with no frame shown between them are a loop waiting for its
            // next frame (a battle keeps 50 ms frames): it waits in the browser, not in a spin.
            if (++pollsSincePresent_ > kPollsBeforeWaiting) {
                Yield(1);
            } else if (emscripten_get_now() - lastYield_ >= kYieldEveryMs) {
                Yield(0);
            }
            return;
        }
        // Wait in short steps until something arrives (the page's events land in the queue
        // while the game sleeps) or the time is up.
        const double until = emscripten_get_now() + waitMs;
        while (!received_) {
            const double left = until - emscripten_get_now();
            if (left <= 0) break;
            Yield(static_cast<uint32_t>(std::min(left, 50.0)) + 1);
        }
        received_ = false;
    }

  private:
    void ApplyCursor() {
        EM_ASM(
            {
                var cursors = Module['cursors'] || {};
                Module['canvas'].style.cursor = !$0 ? 'none' : (cursors[$1] || 'default');
            },
            cursorShown_ ? 1 : 0, cursor_);
    }

    void Yield(uint32_t ms) {
        const double before = emscripten_get_now();
        emscripten_sleep(ms);
        lastYield_ = emscripten_get_now();
        yieldedMs_ += lastYield_ - before;
    }

    void Add(const Message& m) {
        Enqueue(m);
        received_ = true;
    }

    void Activate(bool active) {
        SendActivation(active);
        received_ = true;
    }

    // The pointer in the picture's pixels, kept inside the picture when it is beyond the canvas.
    void TrackPointer(const EmscriptenMouseEvent& e) {
        // Where the canvas is on the page now, and how large it is shown.
        double box[4] = {0, 0, 0, 0};
        EM_ASM(
            {
                var r = Module['canvas'].getBoundingClientRect();
                HEAPF64[($0 >> 3) + 0] = r.left;
                HEAPF64[($0 >> 3) + 1] = r.top;
                HEAPF64[($0 >> 3) + 2] = r.width;
                HEAPF64[($0 >> 3) + 3] = r.height;
            },
            box);
        if (box[2] <= 0 || box[3] <= 0) return;
        const int x = static_cast<int>((e.clientX - box[0]) * width_ / box[2]);
        const int y = static_cast<int>((e.clientY - box[1]) * height_ / box[3]);
        mouseX_ = std::clamp(x, 0, width_ - 1);
        mouseY_ = std::clamp(y, 0, height_ - 1);
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto* self = static_cast<WebPlatform*>(data);
        if (PageBoxOpen()) return false;  // the page's box takes the clicks
        self->TrackPointer(*e);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
        if (type == EMSCRIPTEN_EVENT_MOUSEUP && !self->buttonsDown_) return false;
        Message m;
        const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
        if (e->button == 0) {
            m.kind = down ? self->LeftPress(e->timestamp) : kMsgLButtonUp;
        } else if (e->button == 2) {
            m.kind = down ? kMsgRButtonDown : kMsgRButtonUp;
        } else {
            return false;
        }
        const uint32_t bit = e->button == 0 ? kMouseLeft : kMouseRight;
        self->buttonsDown_ = down ? self->buttonsDown_ | bit : self->buttonsDown_ & ~bit;
        m.flags = self->buttonsDown_;
        if (e->shiftKey) m.flags |= kMouseShift;
        if (e->ctrlKey) m.flags |= kMouseControl;
        m.x = self->mouseX_;
        m.y = self->mouseY_;
        self->Add(m);
        return true;
    }

    // Every second press of a quick series at one place is a double click, as the game expects
    // in place of a plain press.
    MessageKind LeftPress(double timestamp) {
        const bool near = std::abs(mouseX_ - lastPressX_) <= kDoubleClickPixels &&
                          std::abs(mouseY_ - lastPressY_) <= kDoubleClickPixels;
        pressCount_ = near && timestamp - lastPress_ <= kDoubleClickMs ? pressCount_ + 1 : 1;
        lastPress_ = timestamp;
        lastPressX_ = mouseX_;
        lastPressY_ = mouseY_;
        return pressCount_ % 2 == 0 ? kMsgLButtonDblClk : kMsgLButtonDown;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
        auto* self = static_cast<WebPlatform*>(data);
        if (PageBoxOpen()) return false;  // the page's box takes the keys
        const int code = static_cast<int>(e->keyCode);
        // Alt+Enter switches the page's full screen; the game never sees it.
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && code == kKeyReturn && e->altKey) {
            EM_ASM({
                if (Module['toggleFullScreen']) Module['toggleFullScreen']();
            });
            return true;
        }
        const int vk = VirtualKey(code);
        if (vk == 0) return false;
        Message m;
        m.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? kMsgKeyDown : kMsgKeyUp;
        m.param = vk;
        m.repeat = 1;
        // Bit 30: the key was already down (auto-repeat); bit 31: being released.
        if (e->repeat) m.flags |= 1u << 30;
        if (type == EMSCRIPTEN_EVENT_KEYUP) m.flags |= (1u << 30) | (1u << 31);
        self->Add(m);
        // The browser's own use of the key (F5 reloads, Space scrolls, Ctrl+digits change the
        // tab) would take it from the game.
        return true;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        // A hidden tab pauses the game as a minimized window does; shown again, it goes on.
        static_cast<WebPlatform*>(data)->Activate(!e->hidden);
        if (e->hidden) SavePlayerFolder();
        return false;
    }

    static const char* OnBeforeUnload(int, const void*, void*) {
        SavePlayerFolder();
        return nullptr;
    }

    void RemoveHandlers() {
        if (!handlers_) return;
        emscripten_html5_remove_all_event_listeners();
        handlers_ = false;
    }

    WebOptions options_;
    int width_ = 640, height_ = 480;
    int format_ = 0;
    std::vector<uint32_t> colours_;
    std::vector<uint32_t> rgba_;
    bool handlers_ = false;
    bool received_ = false;
    double lastYield_ = 0;
    double lastPresent_ = 0;
    double yieldedMs_ = 0;         // all the time given back to the browser so far
    double yieldedAtPresent_ = 0;  // ... up to the end of the last presented frame
    int frames_ = 0;
    int pollsSincePresent_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
    bool cursorShown_ = true;
    int cursor_ = -1;
    std::set<int> madeCursors_;
    uint32_t buttonsDown_ = 0;
    int pressCount_ = 0;
    double lastPress_ = -1e9;
    int lastPressX_ = 0, lastPressY_ = 0;
};

}  // namespace

std::unique_ptr<Platform> CreateWebPlatform(const WebOptions& options) {
    return std::make_unique<WebPlatform>(options);
}

extern "C" EMSCRIPTEN_KEEPALIVE double velmora_frame_ms() {
    return g_frameWorkMs;
}

void SavePlayerFolder() {
    // The page mounts the player's folder on IndexedDB; this copies what changed there.
    EM_ASM({
        if (Module['savePlayerFolder']) Module['savePlayerFolder']();
    });
}

}  // namespace velmora::platform
