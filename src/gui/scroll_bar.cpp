/*
 * Lays out, steers and draws the scroll bar. Setting the range, thickness or rectangle recomputes
 * the track length and the thumb's pixel span; a new position reaches the thumb only in Update,
 * which copies position into shownPosition and lays the thumb out again. A press records which
 * part was hit in pressedPart; while it is set, Update repeats arrow steps and follows thumb
 * drags, and the release performs the single steps for arrows and track. Every change goes through
 * Send, which stores the record and notifies with kEventScroll. Each drawing hook falls back to a
 * plain control box when the image library has no picture.
 */
#include "gui/scroll_bar.h"

#include <algorithm>

#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/image_library.h"
#include "shell/main_window.h"
#include "shell/screen.h"

namespace velmora::gui {

bool ScrollBar::Create(Screen* ownerScreen, int orient, int x, int y, int length, int idValue) {
    // Any non-zero orient counts as vertical; the bar is 12 pixels across the direction that is
    // not its length.
    orientation = orient ? 1 : 0;
    if (orientation == 0) {
        Widget::Create(ownerScreen, x, y, length, 12, kEventScroll, idValue);
    } else {
        Widget::Create(ownerScreen, x, y, 12, length, kEventScroll, idValue);
    }
    thickness = 12;
    // The track is what lies between the arrow boxes less 2: a 200-long bar with thickness 12
    // gives 174.
    trackLength = length - 2 * thickness - 2;
    LayOutThumb();
    return true;
}

// A bar without a range, or one too short for its thumb to move, has no thumb at all, so that
// nothing below ever divides by zero.
void ScrollBar::LayOutThumb() {
    if (maximum <= 0 || trackLength <= 0 || maximum + pageSize <= 0) {
        thumbStart = thumbEnd = -1;
        return;
    }
    // Thumb length is the visible share of the track: view 55 of total 155 (maximum 100) on a 174
    // track gives 61; the 64-bit products keep large ranges from overflowing int.
    const int thumbLength =
        static_cast<int>(int64_t{pageSize} * trackLength / (maximum + pageSize));
    // The start moves over the free track in proportion to shownPosition, then past the back arrow
    // box and one pixel: with the numbers above, position 50 and left 0, 113 * 50 / 100 = 56, plus
    // 12 + 0 + 1, gives 69.
    thumbStart = static_cast<int>(int64_t{trackLength - thumbLength} * shownPosition / maximum) +
                 thickness + Start() + 1;
    thumbEnd = thumbStart + thumbLength;
}

void ScrollBar::SetRange(int total, int view, int step) {
    // maximum is the largest position, total less view; a view as big as the total leaves maximum
    // 0 and so no thumb.
    pageSize = view;
    maximum = total - view;
    lineStep = step;
    LayOutThumb();
}

void ScrollBar::SetPosition(int p) {
    // std::max keeps the upper bound at 0 or above, so a negative maximum gives position 0 rather
    // than an invalid clamp range.
    position = std::clamp(p, 0, std::max(0, maximum));
}

// Vertical bars change width, horizontal bars height; the track is recomputed from the unchanged
// length.
void ScrollBar::SetThickness(int t) {
    thickness = t;
    if (orientation) {
        right = left + t;
    } else {
        bottom = top + t;
    }
    trackLength = Length() - 2 * t - 2;
    LayOutThumb();
}

void ScrollBar::SetRect(int x, int y, int width, int height) {
    if (orientation) {
        // The thickness keeps the cross size, whatever width or height is passed.
        Widget::SetRect(x, y, thickness, height);
    } else {
        Widget::SetRect(x, y, width, thickness);
    }
    trackLength = Length() - 2 * thickness - 2;
    LayOutThumb();
}

void ScrollBar::SetImages(ImageLibrary* lib, int arrow, int thumb) {
    library = lib;
    arrowImage = arrow;
    thumbImage = thumb;
}

void ScrollBar::Send(int code, int value) {
    // The record is written first, so it already holds this change when Notify runs.
    lastRecord_ = ScrollRecord{code, value};
    Notify(kEventScroll, id, value);
}

void ScrollBar::Step(int code) {
    switch (code) {
        // Back steps floor at 0; forward steps are capped at maximum and then floored at 0. Every
        // call sends a record, even when the position does not change.
        case kScrollLineBack:
            position = std::max(0, position - lineStep);
            break;
        case kScrollLineForward:
            position = std::max(0, std::min(maximum, position + lineStep));
            break;
        case kScrollPageBack:
            position = std::max(0, position - pageSize);
            break;
        case kScrollPageForward:
            position = std::max(0, std::min(maximum, position + pageSize));
            break;
    }
    Send(code, position);
}

void ScrollBar::DragTo(int p) {
    // No range or no thumb leaves the position alone; free is how far the thumb can travel.
    if (maximum < 1 || thumbStart < 0) return;
    const int thumbLength = thumbEnd - thumbStart;
    const int free = trackLength - thumbLength;
    if (free <= 0) return;
    // Inverts LayOutThumb: the thumb's leading edge (cursor less grab offset, arrow box and 1)
    // scaled by maximum over the free track. With the earlier numbers, cursor 75 with grab offset
    // 6 gives 100 * 56 / 113 = 49.
    int64_t pos = int64_t{maximum} * (p - grabOffset - thickness - Start() - 1) / free;
    position = static_cast<int>(std::clamp<int64_t>(pos, 0, maximum));
    Send(kScrollSet, position);
}

void ScrollBar::OnLButtonDown(uint32_t, int x, int y) {
    pressedPart = 0;
    // A held arrow first repeats after about 30 frames, then every 3 frames.
    repeatCounter = 30;
    const int p = orientation ? y : x;
    if (p < Start() + thickness) {
        pressedPart = kPartBack;
    } else if (p > End() - thickness) {
        pressedPart = kPartForward;
    } else if (thumbStart < 0) {
        return;
    } else if (p < thumbStart || p > thumbEnd) {
        // Vertical bars tell the track before and after the thumb apart for page steps; horizontal
        // bars record one track part that moves the thumb to the release point.
        pressedPart =
            orientation ? (p < thumbStart ? kPartTrackBefore : kPartTrackAfter) : kPartTrackH;
    } else {
        pressedPart = kPartThumb;
        // The grab offset keeps the point of the thumb under the cursor while dragging.
        grabOffset = p - thumbStart;
    }
}

void ScrollBar::OnLButtonUp(uint32_t, int x, int) {
    switch (pressedPart) {
        case kPartBack:
            Step(kScrollLineBack);
            break;
        case kPartForward:
            Step(kScrollLineForward);
            break;
        case kPartTrackBefore:
            Step(kScrollPageBack);
            break;
        case kPartTrackAfter:
            Step(kScrollPageForward);
            break;
        case kPartTrackH:
            if (orientation == 0 && maximum > 0) {
                // Half the track pixels per position unit: a 174 track with maximum 100 gives 0,
                // so the thumb's leading edge lands at the release point.
                grabOffset = trackLength / maximum / 2;
                DragTo(x);
            }
            break;
    }
    pressedPart = 0;
}

void ScrollBar::Update() {
    // Position changes made by any path reach the thumb here, once per frame.
    if (position != shownPosition) {
        shownPosition = position;
        LayOutThumb();
    }
    if (!pressedPart) return;
    int cx = 0, cy = 0;
    if (MainWindow* window = MainWindow::Get()) window->GetCursorPos(&cx, &cy);
    // Cursor coordinates are made owner-relative by subtracting the owner's X and Y.
    if (owner) {
        cx -= owner->X();
        cy -= owner->Y();
    }
    const int p = orientation ? cy : cx;
    if (pressedPart == kPartThumb) {
        DragTo(p);
    } else if (pressedPart == kPartBack) {
        // The arrow repeats only while the cursor stays over it; off it, stepping pauses but the
        // counter keeps falling.
        if (p < Start() + thickness && repeatCounter <= 0) {
            Step(kScrollLineBack);
            repeatCounter = 3;
        }
        --repeatCounter;
    } else if (pressedPart == kPartForward) {
        if (p > End() - thickness && repeatCounter <= 0) {
            Step(kScrollLineForward);
            repeatCounter = 3;
        }
        --repeatCounter;
    }
}

void ScrollBar::Draw(Canvas& canvas, int, int) {
    DrawTrack(canvas, left + thickness, top, right - thickness, bottom);
    if (orientation) {
        // An arrow is drawn pressed when pressedPart holds its bit; the thumb is always drawn
        // unpressed.
        DrawBackArrowV(canvas, pressedPart & kPartBack, left, top, right, top + thickness);
        DrawForwardArrowV(canvas, pressedPart & kPartForward, left, bottom - thickness, right,
                          bottom);
        if (thumbStart >= 0) DrawThumb(canvas, false, left, thumbStart, right, thumbEnd);
    } else {
        DrawBackArrowH(canvas, pressedPart & kPartBack, left, top, left + thickness,
                       top + thickness);
        DrawForwardArrowH(canvas, pressedPart & kPartForward, right - thickness, bottom - thickness,
                          right, bottom);
        if (thumbStart >= 0) DrawThumb(canvas, false, thumbStart, top, thumbEnd, bottom);
    }
}

bool ScrollBar::DrawPicture(Canvas& canvas, int image, int frame, bool keyed, int l, int t, int r,
                            int b) {
    if (!library || image < 0 || !library->Record(image)) return false;
    // Pictures are centred on the box; false means no library or no picture, and the caller then
    // draws a plain box.
    const int cx = (l + r) / 2, cy = (t + b) / 2;
    if (keyed) {
        library->DrawKeyed(canvas, cx, cy, image, frame);
    } else {
        library->Draw(canvas, cx, cy, image, frame);
    }
    return true;
}

void ScrollBar::DrawBackArrowV(Canvas& canvas, bool pressed, int l, int t, int r, int b) {
    if (DrawPicture(canvas, arrowImage, pressed ? 1 : 0, false, l, t, r, b)) return;
    DrawControlBox(canvas, pressed ? 0xC1 : 0xC2, l, t, r, b, 2);
}

void ScrollBar::DrawForwardArrowV(Canvas& canvas, bool pressed, int l, int t, int r, int b) {
    if (DrawPicture(canvas, arrowImage, pressed ? 3 : 2, false, l, t, r, b)) return;
    DrawControlBox(canvas, pressed ? 0xA1 : 0xA2, l, t, r, b, 2);
}

void ScrollBar::DrawBackArrowH(Canvas& canvas, bool pressed, int l, int t, int r, int b) {
    if (DrawPicture(canvas, arrowImage, pressed ? 5 : 4, true, l, t, r, b)) return;
    DrawControlBox(canvas, pressed ? 0x91 : 0x92, l, t, r, b, 2);
}

void ScrollBar::DrawForwardArrowH(Canvas& canvas, bool pressed, int l, int t, int r, int b) {
    if (DrawPicture(canvas, arrowImage, pressed ? 7 : 6, true, l, t, r, b)) return;
    DrawControlBox(canvas, pressed ? 0x89 : 0x8A, l, t, r, b, 2);
}

void ScrollBar::DrawThumb(Canvas& canvas, bool, int l, int t, int r, int b) {
    if (thumbImage >= 0 && DrawPicture(canvas, thumbImage, 0, true, l, t, r, b)) return;
    DrawControlBox(canvas, 0x82, l, t, r, b, 2);
}

void ScrollBar::DrawTrack(Canvas& canvas, int l, int t, int r, int b) {
    const graphics::InterfaceColourSet& c = graphics::InterfaceColours();
    // Four lines of different shades, offset -2 to 1 from the centre line, form the groove.
    const graphics::Pixel colours[4] = {c.quarter, c.half, c.base, c.fiveThirds};
    for (int i = 0; i < 4; ++i) {
        const int off = i - 2;
        if (orientation) {
            canvas.VLine(top, bottom, (left + right) / 2 + off, colours[i]);
        } else {
            canvas.HLine(l, r, (t + b) / 2 + off, colours[i]);
        }
    }
}

}  // namespace velmora::gui
