/*
 * Runs the platform on SDL2: a hidden, resizable window whose renderer scales the fixed-size
 * picture, a streaming texture that Present fills row by row, and an input pump that turns SDL
 * events into the base class's message queue. CreateWindow must succeed first, because OpenDisplay
 * needs its renderer and SetCursor needs the video system it starts. Whether the window opens full
 * screen comes from the stored settings, and Alt+Enter switches the mode and stores the new
 * choice. Mouse motion is never queued; it only updates the position that GetCursorPos reports.
 */
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/cursors.h"
#include "platform/gbk.h"
#include "platform/settings_store.h"
#include "platform/window_settings.h"

namespace velmora::platform {

namespace {

// SDL key symbols to the classic virtual-key codes the game uses.
int VirtualKey(SDL_Keycode sym) {
    // Letters and digits become their uppercase ASCII codes, e.g. SDLK_c gives 'A' + 2 = 'C'; each
    // range relies on SDL's codes for it being consecutive.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    // F5 gives 112 + 4 = 116.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return kKeyF1 + (sym - SDLK_F1);
    // Keypad 1..9 give 97..105; keypad 0 is handled in the switch below.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 97 + (sym - SDLK_KP_1);
    switch (sym) {
        case SDLK_BACKSPACE:
            return kKeyBack;
        case SDLK_TAB:
            return kKeyTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kKeyReturn;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return kKeyShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return kKeyControl;
        case SDLK_LALT:
        case SDLK_RALT:
            return 18;
        case SDLK_PAUSE:
            return 19;
        case SDLK_ESCAPE:
            return kKeyEscape;
        case SDLK_SPACE:
            return kKeySpace;
        case SDLK_PAGEUP:
            return 33;
        case SDLK_PAGEDOWN:
            return 34;
        case SDLK_END:
            return 35;
        case SDLK_HOME:
            return 36;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_UP:
            return kKeyUp;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_DOWN:
            return kKeyDown;
        case SDLK_INSERT:
            return 45;
        case SDLK_DELETE:
            return 46;
        case SDLK_KP_0:
            return 96;
        case SDLK_KP_MULTIPLY:
            return 106;
        case SDLK_KP_PLUS:
            return 107;
        case SDLK_KP_MINUS:
            return 109;
        case SDLK_KP_PERIOD:
            return 110;
        case SDLK_KP_DIVIDE:
            return 111;
        case SDLK_SEMICOLON:
            return 186;
        case SDLK_EQUALS:
            return 187;
        case SDLK_COMMA:
            return 188;
        case SDLK_MINUS:
            return 189;
        case SDLK_PERIOD:
            return 190;
        case SDLK_SLASH:
            return 191;
        case SDLK_BACKQUOTE:
            return 192;
        case SDLK_LEFTBRACKET:
            return 219;
        case SDLK_BACKSLASH:
            return 220;
        case SDLK_RIGHTBRACKET:
            return 221;
        case SDLK_QUOTE:
            return 222;
        default:
            // 0 means no game key; Translate drops such events.
            return 0;
    }
}

// Builds the button and modifier bits from SDL's current mouse and keyboard state when the event
// is translated, not from fields of the event.
uint32_t MouseFlags() {
    uint32_t flags = 0;
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) flags |= kMouseLeft;
    if (buttons & SDL_BUTTON_RMASK) flags |= kMouseRight;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) flags |= kMouseShift;
    if (mod & KMOD_CTRL) flags |= kMouseControl;
    return flags;
}

class SdlPlatform final : public Platform {
  public:
    explicit SdlPlatform(const SdlOptions& options) : options_(options) {}

    // The texture goes before the renderer and window that own it, and the video system is shut
    // down only when this object started it.
    ~SdlPlatform() override {
        CloseDisplay();
        DestroyWindow();
        for (auto& [id, cursor] : cursors_) SDL_FreeCursor(cursor);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    }

    const char* Name() const override { return "sdl"; }

    // Starts SDL video and timers once; a later call reuses them and makes a new window. Worked
    // example for 640 x 480: the desktop must be at least 1344 x 1056 for a 1280 x 960 window, so
    // 1920 x 1080 doubles and 1366 x 768 stays at 1.
    bool CreateWindow(const std::string& captionGbk, int width, int height) override {
        if (!initialised_) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
                std::fprintf(stderr, "velmora: cannot start the video system: %s\n",
                             SDL_GetError());
                return false;
            }
            initialised_ = true;
        }
        width_ = width;
        height_ = height;
        // Nearest-pixel scaling keeps the picture's pixels sharp, and the click that focuses the
        // window is also delivered as a click.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // The settings are loaded by now: the window opens as it was left last time.
        choice_ =
            ResolveWindowChoice(options_.windowed, options_.integerScale, SettingsStore::Get());
        // The window starts hidden; ShowWindow reveals and raises it.
        uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
        if (!choice_.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // A window twice the picture's size when the desktop has room for it.
        int scale = 1;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w >= width * 2 + 64 &&
            mode.h >= height * 2 + 96) {
            scale = 2;
        }
        window_ = SDL_CreateWindow(GbkToUtf8(captionGbk).c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width * scale, height * scale, flags);
        if (!window_) {
            std::fprintf(stderr, "velmora: cannot create the window: %s\n", SDL_GetError());
            return false;
        }
        // A vsync renderer is tried first, then a software one.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::fprintf(stderr, "velmora: cannot create a renderer: %s\n", SDL_GetError());
            return false;
        }
        // With a logical size set, SDL scales the picture to the window and reports mouse
        // coordinates in the 640 x 480 space.
        SDL_RenderSetLogicalSize(renderer_, width, height);
        SDL_RenderSetIntegerScale(renderer_, choice_.integerScale ? SDL_TRUE : SDL_FALSE);
        SetCursor(kCursorStart);
        return true;
    }

    void ShowWindow() override {
        if (!window_) return;
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }

    void DestroyWindow() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
    }

    bool OpenDisplay(int format) override {
        if (!renderer_) return false;
        // A set force565 option refuses 5-5-5, as if the display lacked it.
        if (format == kFormat555 && options_.force565) return false;
        if (format != kFormat555 && format != kFormat565) return false;
        // Each call throws away the previous texture and makes a new one.
        CloseDisplay();
        uint32_t sdlFormat = format == kFormat555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
        texture_ =
            SDL_CreateTexture(renderer_, sdlFormat, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!texture_) return false;
        format_ = format;
        return true;
    }

    void CloseDisplay() override {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }

    void Present(const uint16_t* pixels, int width, int height, int format) override {
        // A frame whose format or size differs from the open display, or one sent before
        // OpenDisplay, is dropped.
        if (!texture_ || format != format_ || width != width_ || height != height_) return;
        void* target = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
        // The picture is stored bottom-up; the texture wants its top row first.
        for (int row = 0; row < height; ++row) {
            std::memcpy(static_cast<uint8_t*>(target) + static_cast<size_t>(row) * pitch,
                        pixels + static_cast<size_t>(height - 1 - row) * width, width * 2);
        }
        SDL_UnlockTexture(texture_);
        // Clearing to black first paints the bars left around a picture scaled to keep its shape.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    uint32_t Milliseconds() override { return SDL_GetTicks(); }
    void Sleep(uint32_t ms) override { SDL_Delay(ms); }

    // Returns the last position seen in motion or button events, already in logical coordinates.
    void GetCursorPos(int* x, int* y) override {
        *x = mouseX_;
        *y = mouseY_;
    }

    void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    // Each cursor is built once per resource number and cached; a failed build caches null, is not
    // retried and leaves the current cursor shown.
    void SetCursor(int resourceId) override {
        if (!initialised_) return;
        auto it = cursors_.find(resourceId);
        if (it == cursors_.end()) {
            SDL_Cursor* made = MakeCursor(FindCursor(resourceId));
            it = cursors_.emplace(resourceId, made).first;
        }
        if (it->second) SDL_SetCursor(it->second);
    }

    int MessageBox(const std::string& textGbk, const std::string& captionGbk, BoxButtons buttons,
                   BoxIcon icon) override {
        std::string text = GbkToUtf8(textGbk);
        std::string caption = GbkToUtf8(captionGbk);
        std::vector<SDL_MessageBoxButtonData> list;
        auto add = [&](int id, const char* label, uint32_t flags) {
            list.push_back(SDL_MessageBoxButtonData{flags, id, label});
        };
        const uint32_t enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        const uint32_t esc = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // Every case adds at least one button, so the list is never empty and its first button is
        // the default answer.
        switch (buttons) {
            case BoxButtons::kOk:
                add(kAnswerOk, "OK", enter | esc);
                break;
            case BoxButtons::kOkCancel:
                add(kAnswerOk, "OK", enter);
                add(kAnswerCancel, "Cancel", esc);
                break;
            case BoxButtons::kYesNo:
                add(kAnswerYes, "Yes", enter);
                add(kAnswerNo, "No", esc);
                break;
            case BoxButtons::kYesNoCancel:
                add(kAnswerYes, "Yes", enter);
                add(kAnswerNo, "No", 0);
                add(kAnswerCancel, "Cancel", esc);
                break;
        }
        // Question and no icon are both shown as information.
        uint32_t flags = icon == BoxIcon::kError     ? SDL_MESSAGEBOX_ERROR
                         : icon == BoxIcon::kWarning ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
        SDL_MessageBoxData data{
            flags,       window_, caption.c_str(), text.c_str(), static_cast<int>(list.size()),
            list.data(), nullptr};
        int answer = list.front().buttonid;
        // A failed box, or one closed without a button (answer below 0), falls back to the first
        // button.
        if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) {
            // No way to show it: tell the terminal and take the default answer.
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            answer = list.front().buttonid;
        }
        return answer;
    }

  protected:
    void PumpInput(uint32_t waitMs) override {
        SDL_Event event;
        if (waitMs > 0) {
            // A wait of INT_MAX or more, UINT32_MAX included, blocks until an event arrives;
            // otherwise at most one event is waited for, e.g. up to 16 ms for waitMs = 16, and the
            // rest are drained without waiting.
            int timeout = waitMs >= static_cast<uint32_t>(INT_MAX) ? -1 : static_cast<int>(waitMs);
            if (timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout)) {
                Translate(event);
            }
        }
        while (SDL_PollEvent(&event)) Translate(event);
    }

  private:
    void Translate(const SDL_Event& e) {
        Message m;
        switch (e.type) {
            case SDL_QUIT:
                m.kind = kMsgClose;
                m.param = kCloseByPlayer;
                Enqueue(m);
                break;
            case SDL_WINDOWEVENT:
                // Focus loss counts as deactivation only in full screen, so a windowed game keeps
                // running while another window has the focus; minimising always deactivates.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    SendActivation(true);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                           (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !choice_.windowed)) {
                    SendActivation(false);
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    m.kind = kMsgClose;
                    m.param = kCloseByPlayer;
                    Enqueue(m);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Alt+Enter switches between full screen and a window; the game never sees it.
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RETURN &&
                    (e.key.keysym.mod & KMOD_ALT)) {
                    ToggleFullScreen();
                    break;
                }
                int vk = VirtualKey(e.key.keysym.sym);
                // Keys with no game code produce no message.
                if (vk == 0) break;
                m.kind = e.type == SDL_KEYDOWN ? kMsgKeyDown : kMsgKeyUp;
                m.param = vk;
                m.repeat = 1;
                // Bit 30: the key was already down (auto-repeat); bit 31: being released.
                if (e.key.repeat) m.flags |= 1u << 30;
                // A key-up always carries both bits.
                if (e.type == SDL_KEYUP) m.flags |= (1u << 30) | (1u << 31);
                Enqueue(m);
                break;
            }
            case SDL_MOUSEMOTION:
                mouseX_ = e.motion.x;
                mouseY_ = e.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                mouseX_ = e.button.x;
                mouseY_ = e.button.y;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // SDL counts clicks of a quick series: 1 gives a press, 2 a double click, 3 a
                // press, 4 a double click.
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // Every second press of a quick series is a double click, as the game
                    // expects in place of a plain press.
                    m.kind =
                        down ? (e.button.clicks >= 2 && e.button.clicks % 2 == 0 ? kMsgLButtonDblClk
                                                                                 : kMsgLButtonDown)
                             : kMsgLButtonUp;
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    m.kind = down ? kMsgRButtonDown : kMsgRButtonUp;
                } else {
                    // Other buttons give no message, though the position above is still updated.
                    break;
                }
                m.flags = MouseFlags();
                m.x = e.button.x;
                m.y = e.button.y;
                Enqueue(m);
                break;
            }
            default:
                break;
        }
    }

    // Sends a message only on a change, so repeated focus or shown events yield one activation.
    void SendActivation(bool active) {
        if (active == active_) return;
        active_ = active;
        Message m;
        m.kind = kMsgActivateApp;
        m.param = active ? 1 : 0;
        Enqueue(m);
    }

    void ToggleFullScreen() {
        if (!window_) return;
        // If SDL refuses the switch nothing changes; otherwise leaving full screen means windowed,
        // and the choice is stored for the next start.
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        choice_.windowed = full;
        RememberWindowed(choice_.windowed, SettingsStore::Get());
    }

    // Each row is a string whose characters map to colours; pixels after a row's terminating NUL
    // are 0, fully transparent in ARGB. The pitch is divided by 4 since each pixel is 4 bytes.
    // Returns null when the surface or cursor cannot be made.
    static SDL_Cursor* MakeCursor(const CursorPicture& picture) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                              SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return nullptr;
        auto* pixels = static_cast<uint32_t*>(surface->pixels);
        for (int y = 0; y < picture.height; ++y) {
            const char* row = picture.rows[y];
            bool ended = false;
            for (int x = 0; x < picture.width; ++x) {
                if (!ended && row[x] == '\0') ended = true;
                pixels[y * (surface->pitch / 4) + x] = ended ? 0 : CursorColour(row[x]);
            }
        }
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
        SDL_FreeSurface(surface);
        return cursor;
    }

    SdlOptions options_;
    // Set in CreateWindow from options and settings, then kept in step by ToggleFullScreen.
    WindowChoice choice_;
    bool initialised_ = false;
    // Starts false, so the first shown or focus event sends an activation.
    bool active_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 640, height_ = 480;
    int format_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
    // May hold null entries for cursors that could not be built; the destructor frees every entry.
    std::map<int, SDL_Cursor*> cursors_;
};

}  // namespace

// Nothing in SDL is touched until CreateWindow runs.
std::unique_ptr<Platform> CreateSdlPlatform(const SdlOptions& options) {
    return std::make_unique<SdlPlatform>(options);
}

}  // namespace velmora::platform
