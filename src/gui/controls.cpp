/*
 * Draws and drives small on-screen controls: arrow boxes, text and picture buttons, buttons that
 * respond only on opaque pixels, check boxes, clamped number spinners and edge title bars. Each is
 * a Widget whose owner calls Draw with the mouse position and forwards left-button events. Button
 * chooses one of four virtual Draw* states from its disabled flag, pressedState and the mouse.
 * Check boxes and spinners can mirror a caller's int32_t, rereading it in Draw and writing it back
 * on change. A title bar moves its owner in Update while a drag begun by a press lasts.
 */
#include "gui/controls.h"

#include <algorithm>

#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/image_library.h"
#include "gui/interface_sound.h"
#include "shell/main_window.h"
#include "shell/screen.h"
#include "text/canvas_text.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora::gui {

using graphics::Pixel;

namespace {

constexpr Pixel kWhite = 0xFFFF;

// Captions, labels and CreateText's measurement all use the default large font, so measured sizes
// match what is drawn.
int ListFont() {
    return text::GetDefaultFonts().large;
}

bool OwnerFocused(const Widget& w) {
    return w.owner && w.owner->Focused();
}

}  // namespace

// ---------------------------------------------------------------- control boxes

void DrawControlBox(Canvas& canvas, int flags, int left, int top, int right, int bottom,
                    int thickness) {
    const graphics::InterfaceColourSet& c = graphics::InterfaceColours();
    int cx = (left + right) / 2, cy = (top + bottom) / 2;
    if (flags & kBoxRaised) {
        if (flags & kBoxFilled) canvas.FillRect(left, top + 1, right, bottom - 1, c.base);
        canvas.DrawRaisedFrame(left, top, right, bottom, thickness);
    } else if (flags & kBoxInset) {
        if (flags & kBoxFilled) canvas.FillRect(left, top + 1, right, bottom - 1, c.fourThirds);
        canvas.DrawInsetFrame(left, top, right, bottom, thickness);
        // An inset box looks pushed in, so its arrow moves one pixel right and down with it.
        ++cx;
        ++cy;
    }
    // The 5-pixel row of the up and down arrows is drawn only when the box is more than 4 pixels
    // wide; left and right arrows always get their 5-pixel column.
    const bool wide = right - left > 4;
    if (flags & kArrowUp) {
        canvas.HLine(cx, cx, cy - 1, 0);
        canvas.HLine(cx - 1, cx + 1, cy, 0);
        if (wide) canvas.HLine(cx - 2, cx + 2, cy + 1, 0);
    }
    if (flags & kArrowDown) {
        if (wide) canvas.HLine(cx - 2, cx + 2, cy - 1, 0);
        canvas.HLine(cx - 1, cx + 1, cy, 0);
        canvas.HLine(cx, cx, cy + 1, 0);
    }
    if (flags & kArrowLeft) {
        canvas.VLine(cy, cy, cx - 1, 0);
        canvas.VLine(cy - 1, cy + 1, cx, 0);
        canvas.VLine(cy - 2, cy + 2, cx + 1, 0);
    }
    if (flags & kArrowRight) {
        canvas.VLine(cy - 2, cy + 2, cx - 1, 0);
        canvas.VLine(cy - 1, cy + 1, cx, 0);
        canvas.VLine(cy, cy, cx + 1, 0);
    }
}

// ---------------------------------------------------------------- Button

void Button::SetCaption(const std::string& text) {
    // Drops everything from the first embedded NUL (npos keeps the whole string), then cuts to at
    // most 119 bytes.
    caption_ = CutGbk(text.substr(0, text.find('\0')), kCaptionBytes - 1);
}

bool Button::CreateText(Screen* ownerScreen, int x, int y, int width, int height, int idValue,
                        const std::string& captionText, const std::string& tipText) {
    SetCaption(captionText);
    int tw = 0, th = 0;
    text::MeasureText(ListFont(), &tw, &th, caption_.c_str());
    // With no size given the widget takes the text's measured size and the caption sits at its
    // corner; otherwise the caption is centred, e.g. width 100 and a 40-pixel caption put it at x
    // + 30.
    if (width <= 0 || height <= 0) {
        width = tw;
        height = th;
        captionX = x;
        captionY = y;
    } else {
        captionX = x + (width - tw) / 2;
        captionY = y + (height - th) / 2;
    }
    Widget::Create(ownerScreen, x, y, width, height, kEventButton, idValue);
    SetTip(tipText);
    return true;
}

bool Button::CreatePicture(Screen* ownerScreen, int x, int y, int idValue, ImageLibrary* lib,
                           int index, const std::string& tipText) {
    library = lib;
    imageIndex = index;
    pictureMode = true;
    // A missing library or record still creates the widget, with size 0 and no frames so DrawFrame
    // draws nothing; only the return value reports it.
    const graphics::ImageRecord* record = lib ? lib->Record(index) : nullptr;
    int width = record ? record->width : 0;
    int height = record ? record->height : 0;
    frameCount = record ? record->Frames() : 0;
    Widget::Create(ownerScreen, x, y, width, height, kEventButton, idValue);
    SetTip(tipText);
    return record != nullptr;
}

bool Button::CreatePicture(Screen* ownerScreen, int x, int y, int idValue, ImageLibrary* lib,
                           const std::string& imageName, const std::string& tipText) {
    return CreatePicture(ownerScreen, x, y, idValue, lib, lib ? lib->IndexOf(imageName) : -1,
                         tipText);
}

void Button::SetRect(int x, int y, int width, int height) {
    // Only moves or resizes; the caption goes to the new corner, so a caption CreateText centred
    // is no longer centred.
    if (width <= 0) width = right - left;
    if (height <= 0) height = bottom - top;
    Widget::SetRect(x, y, width, height);
    captionX = x;
    captionY = y;
}

void Button::Draw(Canvas& canvas, int mouseX, int mouseY) {
    if (disabled) {
        DrawDisabled(canvas);
    } else if (pressedState == 0) {
        // Hover shows only while the owner screen has focus. A pressed button with the mouse
        // dragged off it draws normal, matching OnLButtonUp, which acts only on a release inside.
        if (HitTest(mouseX, mouseY) && OwnerFocused(*this)) {
            DrawHover(canvas);
        } else {
            DrawNormal(canvas);
        }
    } else if (HitTest(mouseX, mouseY)) {
        DrawPressed(canvas);
    } else {
        DrawNormal(canvas);
    }
}

// how: 0 opaque, 1 keyed, 2 keyed contrast.
void Button::DrawFrame(Canvas& canvas, int frame, int how) {
    if (!library || frameCount <= 0) return;
    int hx = 0, hy = 0;
    if (!library->GetHotSpot(imageIndex, &hx, &hy)) return;
    // Clamping lets callers ask for frames the image lacks, e.g. frame 2 of a 2-frame image draws
    // frame 1.
    frame = std::clamp(frame, 0, frameCount - 1);
    if (how == 0) {
        library->Draw(canvas, left + hx, top + hy, imageIndex, frame);
    } else if (how == 1) {
        library->DrawKeyed(canvas, left + hx, top + hy, imageIndex, frame);
    } else {
        library->DrawContrast(canvas, left + hx, top + hy, imageIndex, frame);
    }
}

void Button::DrawNormal(Canvas& canvas) {
    if (pictureMode) return DrawFrame(canvas, 0, 0);
    const int font = ListFont();
    // Two black copies offset right and down make a two-pixel shadow under the coloured caption.
    text::DrawText(canvas, font, captionX + 1, captionY + 1, caption_.c_str(), 0);
    text::DrawText(canvas, font, captionX + 2, captionY + 1, caption_.c_str(), 0);
    text::DrawText(canvas, font, captionX, captionY, caption_.c_str(),
                   canvas.MakeColour(230, 210, 180));
}

void Button::DrawHover(Canvas& canvas) {
    if (pictureMode) return DrawFrame(canvas, frameCount > 1 ? 1 : 0, 0);
    const int font = ListFont();
    // Eight white copies around the caption form an outline; the black caption goes on top last.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx || dy)
                text::DrawText(canvas, font, captionX + dx, captionY + dy, caption_.c_str(),
                               kWhite);
        }
    }
    text::DrawText(canvas, font, captionX, captionY, caption_.c_str(), 0);
}

void Button::DrawPressed(Canvas& canvas) {
    // Frame 2 when the image has at least 3 frames, else its last; the text moves 2 pixels right
    // and down, shadow at 3, so it looks pushed in.
    if (pictureMode) return DrawFrame(canvas, frameCount >= 3 ? 2 : frameCount - 1, 0);
    const int font = ListFont();
    text::DrawText(canvas, font, captionX + 3, captionY + 3, caption_.c_str(), 0);
    text::DrawText(canvas, font, captionX + 2, captionY + 2, caption_.c_str(), kWhite);
}

void Button::DrawDisabled(Canvas& canvas) {
    if (pictureMode) {
        // Frame 3 is the disabled picture; with fewer frames the last frame is darkened over the
        // whole widget rectangle.
        if (frameCount >= 4) return DrawFrame(canvas, 3, 0);
        DrawFrame(canvas, frameCount - 1, 0);
        canvas.DarkenRect(left, top, right, bottom, 8);
        return;
    }
    text::DrawText(canvas, ListFont(), captionX + 2, captionY + 2, caption_.c_str(),
                   canvas.MakeColour(80, 80, 80));
}

void Button::OnLButtonDown(uint32_t, int, int) {
    // The press is only marked; the click is decided on release.
    pressedState = 1;
}

void Button::OnLButtonUp(uint32_t, int x, int y) {
    pressedState = 0;
    // Releasing outside cancels: no sound and no notification, though pressedState is cleared
    // either way.
    if (!HitTest(x, y)) return;
    PlayClick();
    Notify(kind, id, 0);
}

// ---------------------------------------------------------------- PixelButton

bool PixelButton::HitTest(int x, int y) const {
    if (!Widget::HitTest(x, y) || !library) return false;
    const graphics::ImageRecord* record = library->Record(imageIndex);
    if (!record) return false;
    // Pixels are read relative to the hot spot; the picture's corner is at the button's corner.
    Pixel p =
        library->GetImagePixel(imageIndex, 0, x - left - record->hotX, y - top - record->hotY);
    // Colour-key pixels of frame 0 are not part of the button, so clicks there miss it.
    return p != record->colourKey;
}

void PixelButton::DrawNormal(Canvas& canvas) {
    DrawFrame(canvas, 0, 1);
}

void PixelButton::DrawHover(Canvas& canvas) {
    // A one-frame image shows hover by drawing frame 0 keyed and then again in contrast mode over
    // it.
    if (frameCount > 1) return DrawFrame(canvas, 1, 1);
    DrawFrame(canvas, 0, 1);
    DrawFrame(canvas, 0, 2);
}

void PixelButton::DrawPressed(Canvas& canvas) {
    if (frameCount >= 3) return DrawFrame(canvas, 2, 1);
    DrawFrame(canvas, frameCount - 1, 2);
}

void PixelButton::DrawDisabled(Canvas& canvas) {
    // Unlike Button, a pixel button with fewer than four frames is not darkened when disabled; it
    // shows its last frame keyed.
    DrawFrame(canvas, frameCount >= 4 ? 3 : frameCount - 1, 1);
}

// ---------------------------------------------------------------- CheckBox

bool CheckBox::Create(Screen* ownerScreen, int x, int y, int width, int height, int idValue,
                      const std::string& labelText) {
    label = CutGbk(labelText, Button::kCaptionBytes - 1);
    // Without a usable width the box takes 8 pixels per label byte plus 19 for the 16-pixel box
    // and gap, e.g. a 5-byte label gives 59.
    if (width < 10) width = 8 * static_cast<int>(label.size()) + 19;
    if (height < 16) height = 16;
    labelX = x + 19;
    labelY = y;
    return Widget::Create(ownerScreen, x, y, width, height, kEventCheckBox, idValue);
}

void CheckBox::Draw(Canvas& canvas, int mouseX, int mouseY) {
    // A bound variable overrides the local state on every draw, so outside writes show at once;
    // any nonzero value counts as checked.
    if (bound) checked = *bound != 0;
    canvas.pen = kWhite;
    canvas.FrameRect(left, top, left + 15, top + 15);
    if (checked) {
        canvas.Line(left, top, left + 15, top + 15);
        canvas.Line(left + 15, top, left, top + 15);
    }
    const int font = ListFont();
    text::DrawText(canvas, font, labelX + 1, labelY + 1, label.c_str(), 0);
    Pixel colour = HitTest(mouseX, mouseY) ? kWhite : canvas.MakeColour(230, 210, 180);
    text::DrawText(canvas, font, labelX, labelY, label.c_str(), colour);
}

void CheckBox::OnLButtonUp(uint32_t, int x, int y) {
    if (!HitTest(x, y)) return;
    // Toggles on any release inside, whatever happened at the press; the bound variable is updated
    // before the notification.
    checked = !checked;
    if (bound) *bound = checked ? 1 : 0;
    PlayClick();
    Notify(kEventCheckBox, id, 0);
}

// ---------------------------------------------------------------- NumberSpinner

bool NumberSpinner::Create(Screen* ownerScreen, int x, int y, int minimum, int maximum,
                           int idValue) {
    minimum_ = minimum;
    // A maximum below the minimum is raised to it, so the clamp range is never reversed.
    maximum_ = std::max(minimum, maximum);
    value_ = minimum;
    return Widget::Create(ownerScreen, x, y, kWidth, kHeight, kEventSpinner, idValue);
}

void NumberSpinner::BindVariable(int32_t* variable) {
    bound_ = variable;
    // Goes through SetValue, so an out-of-range variable is clamped and the clamped value written
    // back.
    if (bound_) SetValue(*bound_);
}

void NumberSpinner::SetValue(int v) {
    value_ = std::clamp(v, minimum_, maximum_);
    if (bound_) *bound_ = value_;
}

bool NumberSpinner::OnArrows(int x, int y) const {
    // The arrows fill the widget's rightmost 13 columns; rows below top + 8 are the down arrow.
    return HitTest(x, y) && x >= right - kArrowColumn;
}

void NumberSpinner::OnLButtonDown(uint32_t, int x, int y) {
    repeatCounter_ = 0;
    if (!OnArrows(x, y)) return;
    // A ...Released_ flag is false while its arrow is held: a press at y >= top + 8 holds down,
    // above it up. A press on the number holds neither.
    upReleased_ = y >= top + 8;
    downReleased_ = !upReleased_;
}

void NumberSpinner::Draw(Canvas& canvas, int mouseX, int mouseY) {
    if (OnArrows(mouseX, mouseY)) {
        // While an arrow is held and the mouse stays on the arrows, each Draw rechecks which half
        // is under the cursor and counts; from count 18 a step happens every third draw (18, 21,
        // 24...), up adding 1, down subtracting 1. Leaving the arrows releases both.
        if (!upReleased_ || !downReleased_) {
            upReleased_ = mouseY >= top + 8;
            downReleased_ = !upReleased_;
            ++repeatCounter_;
            if (repeatCounter_ > 15 && repeatCounter_ % 3 == 0) {
                SetValue(value_ + (upReleased_ ? -1 : 1));
            }
        }
    } else {
        upReleased_ = downReleased_ = true;
    }
    // A bound variable changed elsewhere is pulled in, clamped, before drawing.
    if (bound_ && *bound_ != value_) SetValue(*bound_);

    const bool hovered = HitTest(mouseX, mouseY);
    if (hovered) {
        canvas.DrawInsetFrame(left, top, right - 1, bottom - 1, 1);
        const int ax = right - kArrowColumn;
        canvas.FillRect(ax, top + 1, right - 2, bottom - 2, canvas.MakeColour(120, 120, 120));
        DrawControlBox(canvas, (upReleased_ ? kBoxRaised : kBoxInset) | kArrowUp, ax, top + 1,
                       right - 2, top + 7, 1);
        DrawControlBox(canvas, (downReleased_ ? kBoxRaised : kBoxInset) | kArrowDown, ax, top + 8,
                       right - 2, bottom - 2, 1);
    }
    text::SetTextColour(canvas, kWhite, kWhite, kWhite);
    text::DrawSystemTextF(canvas, left + 2, top + 2, "%d", value_);
}

void NumberSpinner::OnLButtonUp(uint32_t, int x, int y) {
    const int held = repeatCounter_;
    repeatCounter_ = 0;
    // A short click, held under 16 draws, steps once on release; after a longer hold the repeats
    // already stepped. Releasing off the arrows steps nothing.
    if (OnArrows(x, y) && held < 16) {
        if (!upReleased_) SetValue(value_ + 1);
        if (!downReleased_) SetValue(value_ - 1);
    }
    upReleased_ = downReleased_ = true;
}

// ---------------------------------------------------------------- TitleBar

bool TitleBar::Create(Screen* screen, int side) {
    // Builds a 16-pixel strip along the chosen edge of the screen, with no event kind and id 0.
    if (!screen) return false;
    const int w = screen->Width(), h = screen->Height();
    switch (side) {
        case 0:
            return Widget::Create(screen, 0, 0, w, 16, kEventNone, 0);
        case 1:
            return Widget::Create(screen, 0, 0, 16, h, kEventNone, 0);
        case 2:
            return Widget::Create(screen, w - 16, 0, 16, h, kEventNone, 0);
        case 3:
            return Widget::Create(screen, 0, h - 16, w, 16, kEventNone, 0);
        default:
            return false;
    }
}

void TitleBar::Draw(Canvas& canvas, int, int) {
    const graphics::InterfaceColourSet& c = graphics::InterfaceColours();
    MainWindow* window = MainWindow::Get();
    const int width = right - left;
    // The gradient needs the owner to be both the main window's focus screen and focused; strips 3
    // pixels wide or less get the flat fill.
    if (window && owner && window->FocusScreen() == owner && owner->Focused() && width > 3) {
        const Pixel a = c.fourThirds, b = c.quarter;
        // Column i blends each channel from fourThirds towards quarter by i / (width - 3), e.g.
        // width 103 gives 2/100 at the first column and 99/100 at the last.
        for (int i = 2; i <= width - 4; ++i) {
            auto mix = [&](int ca, int cb) { return ca + (cb - ca) * i / (width - 3); };
            Pixel p = canvas.MakeColour(mix(canvas.RedOf(a), canvas.RedOf(b)),
                                        mix(canvas.GreenOf(a), canvas.GreenOf(b)),
                                        mix(canvas.BlueOf(a), canvas.BlueOf(b)));
            canvas.VLine(top + 2, bottom - 3, left + i, p);
        }
    } else {
        canvas.FillRect(left + 2, top + 2, right - 3, bottom - 3, c.grey);
    }
    // The cross marks the strip's first 16 pixels, which OnLButtonUp treats as the close box.
    canvas.pen = 0;
    canvas.Line(left + 4, top + 4, left + 12, top + 12);
    canvas.Line(left + 12, top + 4, left + 4, top + 12);
}

void TitleBar::OnLButtonDown(uint32_t, int x, int y) {
    // Any press starts a drag, even on the close box.
    dragging = true;
    grabX = x;
    grabY = y;
}

void TitleBar::Update() {
    if (!dragging || !owner) return;
    MainWindow* window = MainWindow::Get();
    if (!window) return;
    int cx = 0, cy = 0;
    window->GetCursorPos(&cx, &cy);
    // The owner's corner goes to the cursor less the press coordinates, keeping its size, on every
    // Update until OnLButtonUp.
    owner->SetRect(cx - grabX, cy - grabY, owner->Width(), owner->Height());
}

void TitleBar::OnLButtonUp(uint32_t, int x, int y) {
    dragging = false;
    // A release over the close box sends kTitleBarClose; elsewhere it only ends the drag.
    if (HitTest(x, y) && x < left + 16) Notify(kEventButton, kTitleBarClose, 0);
}

}  // namespace velmora::gui
