/*
 * Reads a button's argument text through free helpers (the "Btn" prefix, its animation style,
 * key=value commands, numbers), which ScriptMapWidget applies to the ScriptMapView it owns. Each
 * frame Draw draws the map background, steps the animation frames of every button sub-animation by
 * hover and press, then draws the foreground. Update scrolls the map while edge scrolling is on
 * and advances the map. A left release over a button runs its commands (sound, map switch, event
 * to the owner), and UpdateHover shows its tip after a delay. The tip shown last is kept in the
 * shared Overlays, so every widget sees the same one.
 */
#include "gui/script_map.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "gui/effects.h"
#include "gui/interface_sound.h"
#include "gui/overlays.h"
#include "gui/shared_parts.h"
#include "shell/main_window.h"
#include "shell/screen.h"

namespace velmora::gui {

namespace {

// Compares word with text from position at, ignoring letter case; a text that runs out before the
// word ends never matches.
bool StartsWithIgnoringCase(const std::string& text, size_t at, const char* word) {
    for (size_t i = 0; word[i]; ++i) {
        if (at + i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
            std::tolower(static_cast<unsigned char>(word[i]))) {
            return false;
        }
    }
    return true;
}

// Steps the frame of an animated button once its ticks are up; forward holds at the last frame
// unless it loops, backward holds at frame 0.
void Tick(MapSubAnimation& r, int step, bool loop) {
    // With ticksPerFrame 3 the frame changes on every third call; ticksPerFrame 0 or 1 changes it
    // on every call.
    if (++r.tick < r.ticksPerFrame) return;
    r.tick = 0;
    if (step > 0) {
        if (r.frame + 1 < r.frameCount) {
            ++r.frame;
        } else if (loop) {
            r.frame = 0;
        }
    } else if (r.frame > 0) {
        --r.frame;
    }
}

}  // namespace

bool IsButtonScript(const std::string& text) {
    return StartsWithIgnoringCase(text, 0, "Btn");
}

ButtonStyle ScriptButtonStyle(const std::string& text) {
    // The style is read from index 4, just past "Btn" and one separator: "Btn Ani" is kAni. "Ani"
    // is tested first, so "Btn LoopAni" falls through to the second test.
    if (StartsWithIgnoringCase(text, 4, "Ani")) return ButtonStyle::kAni;
    if (StartsWithIgnoringCase(text, 4, "LoopAni")) return ButtonStyle::kLoopAni;
    return ButtonStyle::kPlain;
}

bool FindScriptValue(const std::string& text, const char* key, std::string* value) {
    // Example: in "Btn Tips=New game,SentMsg=1" the key Tips yields "New game", cut at the comma,
    // and SentMsg yields "1", cut at the text's end.
    size_t at = text.find(key);
    if (at == std::string::npos) return false;
    size_t equals = text.find('=', at + 1);
    if (equals == std::string::npos) return false;
    size_t start = equals + 1;
    // Searching from start + 1 lets a value begin with "|" or ","; when neither is found, std::min
    // falls back to the text's size because npos is the largest size_t.
    size_t end = std::min({text.size(), text.find('|', start + 1), text.find(',', start + 1)});
    while (start < end && text[start] == ' ') ++start;
    *value = text.substr(start, end - start);
    return true;
}

int ScriptNumber(const std::string& value) {
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // n stops growing once it passes INT_MAX, so long digit runs never overflow long long; the
        // clamps below then give INT_MAX for "99999999999" and INT_MIN for "-99999999999".
        if (n <= INT_MAX) n = n * 10 + (value[i] - '0');
    }
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

// ---------------------------------------------------------------- the widget

ScriptMapWidget::ScriptMapWidget(Screen* ownerScreen, int x, int y, int width, int height,
                                 int idValue, const std::string& mapName)
    : map_(std::make_unique<ScriptMapView>()) {
    Create(ownerScreen, x, y, width, height, kKind, idValue);
    // An empty name loads nothing; the view's window is set to the widget's rectangle either way.
    if (!mapName.empty()) map_->Load(mapName);
    map_->SetWindow(left, top, right, bottom);
    EnsureColourTables();
}

ScriptMapWidget::~ScriptMapWidget() = default;

const std::string& ScriptMapWidget::LastShownTip() {
    return TheOverlays().lastShownTip;
}

void ScriptMapWidget::ResetLastShownTip() {
    TheOverlays().lastShownTip.clear();
}

void ScriptMapWidget::SetEdgeScroll(int l, int t, int r, int b, int speed) {
    edgeScroll_ = 1;
    scrollLeft_ = l;
    scrollTop_ = t;
    scrollRight_ = r;
    scrollBottom_ = b;
    scrollSpeed_ = speed;
}

// Adds the view's scroll position to the widget-relative point: a point 10 right of the widget's
// left with the view at x 300 is map x 310.
void ScriptMapWidget::MapPoint(int x, int y, int* mapX, int* mapY) const {
    int viewX = 0, viewY = 0;
    map_->GetView(&viewX, &viewY);
    *mapX = viewX + x - left;
    *mapY = viewY + y - top;
}

void ScriptMapWidget::Draw(graphics::Canvas& canvas, int mouseX, int mouseY) {
    map_->DrawBackground(canvas);
    // When the mouse is off the widget, AnimateButtons gets map point (-1000, 0) instead of one
    // under the cursor.
    int mapX = -1000, mapY = 0;
    if (HitTest(mouseX, mouseY)) MapPoint(mouseX, mouseY, &mapX, &mapY);
    AnimateButtons(mapX, mapY);
    map_->DrawForeground(canvas);
}

void ScriptMapWidget::AnimateButtons(int mapX, int mapY) {
    bool found = false;
    // Walks the sub-animations from last to first and lets only the first hit count as hovered, so
    // where buttons overlap only one reacts.
    for (int i = static_cast<int>(map_->subAnimations.size()) - 1; i >= 0; --i) {
        InterfaceMap::SubAnimation& a = map_->subAnimations[i];
        if (a.argument.empty() || !IsButtonScript(a.argument)) continue;
        bool hovered = !found && map_->HitSubAnimation(i, mapX, mapY);
        found = found || hovered;
        MapSubAnimation& r = a.record;
        switch (ScriptButtonStyle(a.argument)) {
            case ButtonStyle::kPlain:
                // Plain buttons are reset every frame, so hover and press frames never linger once
                // the cursor leaves.
                r.frame = 0;
                r.buttonState = 0;
                if (!hovered) break;
                r.frame = pressed_ ? 2 : 1;
                // A button without that frame is drawn lightened, or darkened while pressed.
                if (r.frame >= r.frameCount) {
                    r.frame = 0;
                    r.buttonState = pressed_ ? 4 : 3;
                }
                break;
            case ButtonStyle::kLoopAni:
                // A looping button cycles while hovered and snaps back to frame 0 as soon as it is
                // not.
                if (hovered) {
                    Tick(r, 1, true);
                } else {
                    r.frame = 0;
                }
                break;
            case ButtonStyle::kAni:
                // Plays forward while hovered and backward to frame 0 once the cursor leaves,
                // holding at each end.
                Tick(r, hovered ? 1 : -1, false);
                break;
        }
    }
}

void ScriptMapWidget::Update() {
    Widget::Update();
    if (edgeScroll_) {
        int x = 0, y = 0;
        if (owner) {
            owner->GetCursorPos(&x, &y);
        } else if (MainWindow* window = MainWindow::Get()) {
            window->GetCursorPos(&x, &y);
        }
        // Example: thresholds left 10 and right 630 with speed 10 and the cursor at x 3 give dx
        // -10; a cursor between the thresholds gives 0.
        int dx = x < scrollLeft_ ? -scrollSpeed_ : x > scrollRight_ ? scrollSpeed_ : 0;
        int dy = y < scrollTop_ ? -scrollSpeed_ : y > scrollBottom_ ? scrollSpeed_ : 0;
        map_->ScrollBy(dx, dy);
    }
    map_->Update();
}

void ScriptMapWidget::OnLButtonDown(uint32_t, int, int) {
    // A press only marks the state used for button frames; the commands run on release.
    pressed_ = 1;
}

void ScriptMapWidget::OnLButtonUp(uint32_t, int x, int y) {
    pressed_ = 0;
    int mapX = 0, mapY = 0;
    MapPoint(x, y, &mapX, &mapY);
    // The button under the release point runs, whatever lay under the press.
    int i = map_->FindSubAnimationAt(mapX, mapY);
    if (i < 0) return;
    // A copy: a "Map" command replaces the sub-animations while the text is still being read.
    std::string text = map_->subAnimations[i].argument;
    if (IsButtonScript(text)) RunButton(text);
}

void ScriptMapWidget::RunButton(const std::string& text) {
    std::string value;
    if (FindScriptValue(text, "PlayWave", &value)) {
        PlayInterfaceSound(value.c_str(), 127, 320, 240, 3);
    } else {
        PlayInterfaceSound("Btn.wav", 150, 320, 240, 3);
    }
    if (FindScriptValue(text, "Map", &value)) {
        map_->Load(value);
        EnsureColourTables();
    }
    // "PlayMid" needs nothing: there is no MIDI player.
    if (FindScriptValue(text, "SentMsg", &value)) {
        // The event value is ScriptNumber of the text, so "SentMsg=abc" sends 0; the widget itself
        // goes as the third argument.
        Notify(kEventButton, ScriptNumber(value), reinterpret_cast<intptr_t>(this));
    }
}

void ScriptMapWidget::UpdateHover(int mouseX, int mouseY) {
    if (HitTest(mouseX, mouseY)) {
        int mapX = 0, mapY = 0;
        MapPoint(mouseX, mouseY, &mapX, &mapY);
        int i = map_->FindSubAnimationAt(mapX, mapY);
        std::string tip;
        if (i >= 0) {
            const std::string& text = map_->subAnimations[i].argument;
            if (IsButtonScript(text) && FindScriptValue(text, "Tips", &tip)) {
                // hoverCount counts frames over a button with a tip; the tip shows from frame
                // kTipDelay + 1 on and is set again on each later frame, and any frame elsewhere
                // resets the count to 0.
                if (++hoverCount > kTipDelay) {
                    SetTip(tip);
                    int w = 0, h = 0;
                    GetTipSize(0, &w, &h);
                    // Index 1 marks a repeat of the button whose tip was shown last, 0 a newly
                    // shown one; the tip box is placed 32 pixels below the cursor.
                    int index = text == TheOverlays().lastShownTip ? 1 : 0;
                    if (owner) owner->SetTooltip(this, index, mouseX, mouseY + 32, w, h);
                    TheOverlays().lastShownTip = text;
                }
                return;
            }
        }
    }
    hoverCount = 0;
}

}  // namespace velmora::gui
