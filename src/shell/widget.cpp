/*
 * Gives widgets their shared base behaviour. Hover counting measures the tip and offers it to the
 * owner Screen. Create and the destructor keep the widget registered with exactly one owner.
 * Notify sends events either straight to a notify target or into the owner's event ring.
 */
#include "shell/widget.h"

#include "shell/screen.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora {

// Any byte of 0x80 or above is taken as the lead of a two-byte character. For example, with "ab"
// plus one such character and maxBytes 3, end reaches 2, the next step of 2 would overrun, and
// "ab" is returned.
std::string CutGbk(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = 0;
    while (end < maxBytes) {
        size_t step = static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1;
        if (end + step > maxBytes) break;
        end += step;
    }
    return text.substr(0, end);
}

Widget::~Widget() {
    if (owner) owner->RemoveWidget(this);
}

void Widget::UpdateHover(int mouseX, int mouseY) {
    if (tip_.empty()) return;
    if (!HitTest(mouseX, mouseY)) {
        hoverCount = 0;
        return;
    }
    ++hoverCount;
    // The tip is offered on the 17th consecutive frame inside and on every frame after, 32 pixels
    // below the mouse.
    if (hoverCount >= 17 && owner) {
        int w = 0, h = 0;
        GetTipSize(0, &w, &h);
        if (w > 0 && h > 0) owner->SetTooltip(this, 0, mouseX, mouseY + 32, w, h);
    }
}

// The tip is measured in the tooltip font with a 2-pixel margin on every side.
void Widget::GetTipSize(int, int* width, int* height) {
    *width = 0;
    *height = 0;
    if (tip_.empty()) return;
    int w = 0, h = 0;
    text::MeasureText(text::GetDefaultFonts().tooltip, &w, &h, tip_.c_str());
    *width = w + 4;
    *height = h + 4;
}

void Widget::DrawTooltip(graphics::Canvas& canvas, int, int x, int y) {
    if (tip_.empty()) return;
    text::DrawText(canvas, text::GetDefaultFonts().tooltip, x + 2, y + 2, tip_.c_str(), 0);
}

void Widget::SetRect(int x, int y, int width, int height) {
    left = x;
    top = y;
    right = x + width;
    bottom = y + height;
}

void Widget::OnNotify(EventType, int, intptr_t) {}

bool Widget::Create(Screen* ownerScreen, int x, int y, int width, int height, EventType kindValue,
                    int idValue) {
    SetRect(x, y, width, height);
    kind = kindValue;
    id = idValue;
    // Placed on another screen than the one that made it, the widget moves there.
    if (owner && owner != ownerScreen) owner->RemoveWidget(this);
    owner = ownerScreen;
    if (owner) owner->AddWidget(this);
    return true;
}

bool Widget::HitTest(int x, int y) const {
    // With left 10, x 10 misses and x 11 hits.
    return x > left && x < right && y > top && y < bottom;
}

void Widget::OnLButtonDblClk(uint32_t, int, int) {}
void Widget::OnPointerEvent(uint32_t, int, int) {}
void Widget::OnLButtonDown(uint32_t, int, int) {}
void Widget::OnLButtonUp(uint32_t, int, int) {}
void Widget::OnRButtonDown(uint32_t, int, int) {}
void Widget::OnRButtonUp(uint32_t, int, int) {}
void Widget::Update() {}

void Widget::Notify(EventType type, int value, intptr_t data) {
    // A notify target takes precedence, so the owner's event ring never sees these events.
    if (notifyTarget) {
        notifyTarget->OnNotify(type, value, data);
    } else if (owner) {
        owner->PostEvent(type, value, data);
    }
}

int Widget::SetTip(const std::string& text) {
    size_t nul = text.find('\0');
    // Keeping at most 279 bytes leaves room for the terminating zero that the return value counts.
    tip_ = CutGbk(nul == std::string::npos ? text : text.substr(0, nul), kTipBytes - 1);
    return static_cast<int>(tip_.size() + 1);
}

}  // namespace velmora
