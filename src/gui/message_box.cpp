/*
 * Implements the message box and MessageBoxF. MessageBoxF formats the text, makes the box the
 * current one in the shared overlays, runs it modally and then puts back any outer box, so nested
 * boxes work. Open sizes and centres the box from the measured text and adds buttons. OnUpdate
 * unrolls the box and counts down a box without buttons, and DrawBackground draws the shadow and
 * border pieces clipped to the unrolled width. Close rolls the box up by rendering frames itself
 * before ending the modal loop.
 */
#include "gui/message_box.h"

#include <cstdarg>

#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/interface_sound.h"
#include "gui/overlays.h"
#include "gui/shared_parts.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "shell/widget.h"
#include "text/canvas_text.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora::gui {

using graphics::ImageLibrary;

namespace {

int MessageFont() {
    return text::GetDefaultFonts().huge;
}

}  // namespace

MessageBox* CurrentMessageBox() {
    return TheOverlays().messageBox;
}
int LastMessageBoxResult() {
    return TheOverlays().lastBoxAnswer;
}

MessageBox::MessageBox(int buttons, const std::string& text)
    : buttons_(buttons < 0 ? 0 : (buttons > 2 ? 2 : buttons)),
      text_(CutGbk(text.substr(0, text.find('\0')), kMessageTextBytes)) {}

void MessageBox::Open(MainWindow* window) {
    Dialog::Open(window);
    // Resets the animation state, so a box that is opened again starts rolled up.
    unroll_ = 0;
    countdown_ = kCountdown;
    updated_ = false;
    closing_ = false;
    int tw = 0, th = 0;
    text::MeasureText(MessageFont(), &tw, &th, text_.c_str());
    int w = tw + 52, h = th + 52;
    textX_ = 10;
    textY_ = 5;
    if (tw < 128) {
        w = 180;
        // Narrow text gets a 180-wide box, centred once the 16-pixel border added when drawing is
        // counted. Example: width 100 gives 24, so the text runs from 40 to 140 around the centre
        // at 90.
        textX_ = (180 - tw) / 2 - 16;
    }
    if (buttons_ > 0) h += 20;
    // Without a canvas, a 640 by 480 screen is assumed for centring.
    const int cw = window && window->GetCanvas() ? window->GetCanvas()->Width() : 640;
    const int ch = window && window->GetCanvas() ? window->GetCanvas()->Height() : 480;
    SetRect((cw - w) / 2, (ch - h) / 2, w, h);
    if (buttons_ == 1) {
        CreateStandardButton(this, w / 2 - 18, h - 36, 0);
    } else if (buttons_ == 2) {
        CreateStandardButton(this, w / 2 - 38, h - 36, 0);
        CreateStandardButton(this, w / 2 + 2, h - 36, 1);
    }
    PlayInterfaceSound("MsgOpen.wav", 127, 320, 240, 1);
}

void MessageBox::OnUpdate() {
    // The first frame shows the box rolled up; it opens over the next four.
    if (updated_) unroll_ += (kOpenSteps - unroll_) / 2 + 1;
    updated_ = true;
    if (buttons_ == 0 && !closing_) {
        // Fires on the 180th update, when the count before the decrement is 1; closing_ keeps it
        // from firing after Close.
        if (countdown_-- <= 1) PostEvent(kEventButton, 1, 0);
    }
}

void MessageBox::DrawBackground(graphics::Canvas& canvas, int, int) {
    ImageLibrary* library = SharedLibrary(kMessageLibraryName);
    const int W = Width(), H = Height();
    const int u = unroll_ < 0 ? 0 : unroll_;
    // The visible width V grows from 30 pixels to the full width W. Example: W 180 and u 12 give
    // 105, so p = 37 and the band is centred.
    const int V = u > 23 ? W : u * (W - 30) / 24 + 30;
    const int p = (W - V) / 2;

    // Fills the region (l, t) - (r, b) with copies of a piece from its corner, showing only the
    // columns between minX and maxX.
    auto tile = [&](int piece, int l, int t, int r, int b, bool contrast, int minX, int maxX) {
        const graphics::ImageRecord* rec = library->Record(piece);
        const int cl = l > minX ? l : minX, cr = r < maxX ? r : maxX;
        if (!rec || rec->width <= 0 || rec->height <= 0 || cr <= cl || b <= t) return;
        // SetClip puts the origin at (cl, t), so positions below are shifted by l - cl to stay at
        // l + x in box coordinates.
        canvas.SetClip(cl, t, cr, b);
        for (int y = 0; y < b - t; y += rec->height) {
            for (int x = 0; x < r - l; x += rec->width) {
                const int dx = l - cl + x + rec->hotX, dy = y + rec->hotY;
                if (contrast) {
                    library->DrawContrast(canvas, dx, dy, piece, 0);
                } else {
                    library->DrawKeyed(canvas, dx, dy, piece, 0);
                }
            }
        }
    };
    // Limits used to draw without column restriction.
    const int all = -100000, none = 100000;
    // Shadow first, seen through the box's transparent rims.
    canvas.SetClip(0, 0, W, H);
    library->DrawContrast(canvas, p + V - 16, H - 16, 11, 0);
    library->DrawContrast(canvas, p, H - 7, 9, 0);
    if (const graphics::ImageRecord* r9 = library->Record(9)) {
        // The shadow uses the whole box's clip, not the unrolled band.
        tile(10, p + r9->width, H - 7, p + V - 16, H, true, all, none);
    }
    canvas.SetClip(0, 0, W, H);
    library->DrawContrast(canvas, p + V - 16, 16, 12, 0);
    if (const graphics::ImageRecord* r12 = library->Record(12)) {
        tile(13, p + V - 16, 16 + r12->height, p + V, H - 32, true, all, none);
    }

    // The box, limited to its visible part.
    const int minX = p, maxX = p + V;
    tile(4, p + 16, 16, p + V - 16, H - 16, false, minX, maxX);
    tile(1, p, 16, p + 16, H - 16, false, minX, maxX);
    tile(7, p + V - 16, 16, p + V, H - 16, false, minX, maxX);
    tile(3, p + 16, 0, p + V - 16, 16, false, minX, maxX);
    tile(5, p + 16, H - 16, p + V - 16, H, false, minX, maxX);
    // The clip origin moves to p, so the corners and the text are placed relative to the visible
    // band and move with it.
    canvas.SetClip(p, 0, p + V, H);
    library->DrawKeyed(canvas, 16, 16, 0, 0);
    library->DrawKeyed(canvas, 16, H - 16, 2, 0);
    library->DrawKeyed(canvas, V - 16, 16, 6, 0);
    library->DrawKeyed(canvas, V - 16, H - 16, 8, 0);
    text::DrawText(canvas, MessageFont(), 16 + textX_, 16 + textY_, text_.c_str(), 0);
    canvas.SetClip(0, 0, W, H);
}

void MessageBox::OnEvent(EventType type, int value, intptr_t) {
    if (type != 1) return;
    if (value == 1 || value == 4) {
        Close(1);
    } else if (value == 2) {
        Close(0);
    }
}

void MessageBox::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyReturn || key == 'Y') {
        Close(1);
    } else if (key == platform::kKeyEscape || key == 'N') {
        Close(0);
    }
}

void MessageBox::ClickOutside() {
    // Despite the name, this runs after every left or right press the dialog gets. A widget
    // holding capture keeps the click from closing the box.
    if (buttons_ == 0 && !closing_ && !Screen::CapturedWidget()) PostEvent(kEventButton, 1, 0);
}

bool MessageBox::OnLButtonDown(uint32_t flags, int x, int y) {
    bool taken = Dialog::OnLButtonDown(flags, x, y);
    ClickOutside();
    return taken;
}

bool MessageBox::OnRButtonDown(uint32_t flags, int x, int y) {
    bool taken = Dialog::OnRButtonDown(flags, x, y);
    ClickOutside();
    return taken;
}

void MessageBox::Close(int result) {
    // Guards against closing twice, for example when a key and the countdown both arrive.
    if (closing_) return;
    closing_ = true;
    PlayInterfaceSound("MsgClose.wav", 127, 320, 240, 1);
    unroll_ = 23;
    MainWindow* window = MainWindow::Get();
    // Renders the frames itself, so the roll-up is shown before Close returns. From 23 the drawn
    // values are 23, 22, 20, 17, 13 and 7, and the loop stops at -2.
    do {
        if (window) window->RenderFrame();
        unroll_ -= (kOpenSteps - unroll_) / 2 + 1;
    } while (unroll_ > 0);
    TheOverlays().lastBoxAnswer = result;
    EndModal(result);
}

int MessageBoxF(int buttons, const char* format, ...) {
    MainWindow* window = MainWindow::Get();
    if (!window || !window->FocusScreen() || !format) return -1;
    // One byte more than the box's text limit, for the terminating zero.
    char buffer[kMessageTextBytes + 1];
    va_list args;
    va_start(args, format);
    text::FormatBounded(buffer, sizeof(buffer), format, args);
    va_end(args);
    MessageBox box(buttons, buffer);
    // The outer box is saved and put back after DoModal, so nested calls leave the enclosing box
    // current.
    MessageBox* outer = TheOverlays().messageBox;
    TheOverlays().messageBox = &box;
    int result = box.DoModal(window->FocusScreen(), false);
    TheOverlays().messageBox = outer;
    TheOverlays().lastBoxAnswer = result;
    return result;
}

}  // namespace velmora::gui
