/*
 * Implements the screen base class: a rectangle that owns widgets, holds child screens drawn over
 * it, queues events in a fixed ring and matches typed keys against registered key words. Open
 * resets a screen for use, and Deactivate tears it down children first, deleting widgets and then
 * calling OnClose. The main window calls Update (children, then widgets, OnUpdate and queued
 * events) and Draw (background, frame, widgets with their tooltip, foreground, fade, then
 * children). Mouse downs go to the topmost child that takes them, then to widgets from the last
 * added, which becomes the window's capture for the matching button-up. Dialog adds a nested modal
 * loop and an optional alpha blend-in through an off-screen canvas.
 */
#include "shell/screen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "graphics/canvas.h"
#include "platform/random.h"
#include "shell/main_window.h"
#include "shell/widget.h"
#include "text/rich_text.h"

namespace velmora {

using graphics::Canvas;

// The mouse capture is the main window's; without a window nothing is captured.
Widget* Screen::CapturedWidget() {
    MainWindow* window = MainWindow::Get();
    return window ? window->capturedWidget : nullptr;
}
void Screen::SetCapturedWidget(Widget* widget) {
    if (MainWindow* window = MainWindow::Get()) window->capturedWidget = widget;
}

Screen::Screen() {
    keyWords_.reserve(kMaxKeyWords);
    typedKeys_.reserve(kTypedKeys);
}

Screen::~Screen() {
    // A screen destroyed while open still owns its widgets.
    DeleteWidgets();
}

void Screen::SetRect(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    // Sizes of zero or less keep the old width or height, while right_ and bottom_ are always
    // recomputed: SetRect(10, 20, 0, 0) on a 100 x 50 screen gives right 110 and bottom 70.
    if (width > 0) width_ = width;
    if (height > 0) height_ = height;
    right_ = x_ + width_;
    bottom_ = y_ + height_;
}

// ---------------------------------------------------------------- widgets

void Screen::AddWidget(Widget* widget) {
    // Null and duplicates are ignored, so a widget is listed at most once.
    if (!widget || std::find(widgets_.begin(), widgets_.end(), widget) != widgets_.end()) return;
    // Moving a widget from another screen is Widget::Create's, the one caller that places it.
    widget->owner = this;
    widgets_.push_back(widget);
}

void Screen::DeleteWidgets() {
    // Taken off the list first: a widget's destructor must not find itself there.
    std::vector<Widget*> widgets;
    widgets.swap(widgets_);
    for (Widget* w : widgets) {
        // Capture is dropped before any deletion, so the window is not left holding a deleted
        // widget.
        if (w == CapturedWidget()) SetCapturedWidget(nullptr);
    }
    for (Widget* w : widgets) {
        w->DetachFromOwner();
        delete w;
    }
    // The tooltip pointers named widgets of the deleted set.
    tooltipWidget_ = prevTooltipWidget_ = nullptr;
}

// Returns the widget's former index, or the list size when it is not listed. The widget is not
// deleted, and capture is cleared even when it is absent.
int Screen::RemoveWidget(Widget* widget) {
    if (widget == CapturedWidget()) SetCapturedWidget(nullptr);
    auto it = std::find(widgets_.begin(), widgets_.end(), widget);
    if (it == widgets_.end()) return static_cast<int>(widgets_.size());
    int index = static_cast<int>(it - widgets_.begin());
    widgets_.erase(it);
    if (tooltipWidget_ == widget) tooltipWidget_ = nullptr;
    if (prevTooltipWidget_ == widget) prevTooltipWidget_ = nullptr;
    return index;
}

void Screen::SetTooltip(Widget* widget, int index, int x, int y, int w, int h) {
    // tooltipWidget_ is set on every call because DrawWidgets clears it each frame; only the box's
    // position and size are kept.
    tooltipWidget_ = widget;
    // The box stays where it first appeared while the same item is hovered.
    if (widget == prevTooltipWidget_ && index == tooltipIndex_) return;
    tooltipIndex_ = index;
    tooltipX_ = x;
    tooltipY_ = y;
    tooltipW_ = w;
    tooltipH_ = h;
}

// ---------------------------------------------------------------- children

bool Screen::AddChild(Screen* child) {
    // Fails on null or when kMaxChildren children are already listed. The child is opened and
    // takes focus before it is listed.
    if (!child || static_cast<int>(children_.size()) >= kMaxChildren) return false;
    child->Open(MainWindow::Get());
    child->parent_ = this;
    child->SetFocus(true);
    children_.push_back(child);
    return true;
}

bool Screen::RemoveChild(Screen* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    child->Deactivate();
    // Deactivate may have changed the list; look again.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    return true;
}

void Screen::BringChildToFront(Screen* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    // The child is swapped with the last entry, which is drawn last and tried first for clicks.
    // The former last child moves to the old slot, so the other children's order is not kept.
    if (it != children_.end()) std::iter_swap(it, children_.end() - 1);
}

// ---------------------------------------------------------------- switching and fades

bool Screen::SwitchTo(Screen* next, Screen* returnTo) {
    MainWindow* window = MainWindow::Get();
    if (!window) return false;
    // The fade-out renders eight frames at levels 15, 13, ..., 1 with fadeStep_ 0, so Draw darkens
    // at each level without advancing it.
    if (fadeOutOnSwitch_) {
        fadeStep_ = 0;
        for (int level = 15; level >= 1; level -= 2) {
            fadeLevel_ = level;
            window->RenderFrame();
        }
    }
    // The way back is known before the switch, so the window keeps the screen returned to alive.
    if (returnTo && next) next->parent_ = returnTo;
    // SetCurrentScreen deactivates this screen, and the window may then retire it to its left
    // list.
    window->SetCurrentScreen(next);
    return true;
}

void Screen::StartFadeIn(int step) {
    // Draw darkens and adds step each frame until the level reaches 16: step 4 darkens at levels
    // 0, 4, 8 and 12, four frames in all.
    fadeLevel_ = 0;
    fadeStep_ = step;
}

// ---------------------------------------------------------------- key words

bool Screen::AddKeyWord(const std::string& text, int value) {
    // A full list, or a text of kKeyWordBytes bytes or more, is refused.
    if (static_cast<int>(keyWords_.size()) >= kMaxKeyWords) return false;
    if (static_cast<int>(text.size()) >= kKeyWordBytes) return false;
    keyWords_.emplace_back(text, value);
    return true;
}

bool Screen::MatchKeyWord(int key) {
    // typedKeys_ keeps the last kTypedKeys key bytes, dropping the oldest first.
    if (static_cast<int>(typedKeys_.size()) >= kTypedKeys) typedKeys_.erase(typedKeys_.begin());
    typedKeys_.push_back(static_cast<uint8_t>(key & 0xFF));
    for (const auto& [word, value] : keyWords_) {
        // A word matches when it equals the tail of the typed bytes, ignoring case: typed bytes
        // ending G, O, L, D match the word gold.
        if (word.empty() || word.size() > typedKeys_.size()) continue;
        size_t start = typedKeys_.size() - word.size();
        bool same = true;
        for (size_t i = 0; i < word.size() && same; ++i) {
            int a = std::toupper(static_cast<unsigned char>(word[i]));
            int b = std::toupper(typedKeys_[start + i]);
            same = a == b;
        }
        if (same) {
            // The first matching word in registration order wins, and its text is posted as the
            // event data.
            PostEvent(kEventKeyWord, value, reinterpret_cast<intptr_t>(word.c_str()));
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- events

bool Screen::PostEvent(EventType type, int value, intptr_t data) {
    // A full ring refuses the event rather than overwriting the oldest.
    if (eventCount_ >= kMaxEvents) return false;
    events_[eventTail_] = ScreenEvent{type, value, data};
    ++eventCount_;
    eventTail_ = (eventTail_ + 1) % kMaxEvents;
    return true;
}

const ScreenEvent* Screen::PeekEvent(int i) const {
    if (i < 0 || i >= eventCount_) return nullptr;
    // i counts from the oldest queued event.
    return &events_[(eventHead_ + i) % kMaxEvents];
}

bool Screen::PopEvent() {
    if (eventCount_ == 0) return false;
    --eventCount_;
    eventHead_ = (eventHead_ + 1) % kMaxEvents;
    return true;
}

void Screen::DispatchEvents() {
    // The loop stops as soon as a handler deactivates the screen; the events left behind are
    // cleared by Deactivate or the next Open.
    while (active_ && eventCount_ > 0) {
        // The event is copied and popped before handling, so OnEvent may post new events, which
        // this same loop then dispatches.
        ScreenEvent e = events_[eventHead_];
        PopEvent();
        OnEvent(e.type, e.value, e.data);
    }
}

void Screen::OnEvent(EventType, int, intptr_t) {}

// ---------------------------------------------------------------- life cycle

void Screen::Open(MainWindow*) {
    flags_ |= kFlagFocused;
    // Level 20 is above 16, so an opened screen draws undarkened until StartFadeIn.
    fadeLevel_ = 20;
    children_.clear();
    // Widgets left from an earlier opening that was never closed are deleted, not leaked.
    DeleteWidgets();
    fadeOutOnSwitch_ = true;
    SetCapturedWidget(nullptr);
    MainWindow* window = MainWindow::Get();
    const int cursor = window ? window->screenCursor : 0;
    // The cursor is installed only when it differs from the one installed last.
    if (cursor != 0 && cursor != window->installedCursor && platform::Installed()) {
        platform::Get().SetCursor(cursor);
        window->installedCursor = cursor;
    }
    keyWords_.clear();
    typedKeys_.clear();
    eventCount_ = eventHead_ = eventTail_ = 0;
    // The screen becomes active only after its queue and key words are reset.
    active_ = true;
}

void Screen::Deactivate() {
    active_ = false;
    std::vector<Screen*> children;
    // Children are deactivated from a swapped-out list, so removals they trigger find nothing to
    // change in children_.
    children.swap(children_);
    for (Screen* child : children) child->Deactivate();
    DeleteWidgets();
    eventCount_ = eventHead_ = eventTail_ = 0;
    // OnClose runs last, after the widgets and events are gone.
    OnClose();
}

void Screen::Close(int) {
    // A screen listed among its parent's children is removed and focus returns to the parent;
    // otherwise the parent is a screen to return to, and it becomes current again.
    if (parent_) {
        auto& siblings = parent_->children_;
        if (std::find(siblings.begin(), siblings.end(), this) != siblings.end()) {
            Screen* parent = parent_;
            parent->RemoveChild(this);
            parent->SetFocus(true);
        } else {
            SwitchTo(parent_, nullptr);
        }
        return;
    }
    // A screen with no parent closes the window by posting a close message.
    if (platform::Installed()) {
        platform::Message m;
        m.kind = platform::kMsgClose;
        platform::Get().PostMessage(m);
    }
}

void Screen::SetFocus(bool focus) {
    if (focus) {
        // Focusing sets both the window's focus screen and this flag; unfocusing clears only the
        // flag.
        if (MainWindow* window = MainWindow::Get()) window->SetFocusScreen(this);
        flags_ |= kFlagFocused;
    } else {
        flags_ &= ~kFlagFocused;
    }
}

bool Screen::HitTest(int px, int py) const {
    // Half-open: right_ and bottom_ themselves lie outside.
    return px >= x_ && px < right_ && py >= y_ && py < bottom_;
}

void Screen::GetCursorPos(int* x, int* y) const {
    int mx = 0, my = 0;
    if (MainWindow* window = MainWindow::Get()) window->GetCursorPos(&mx, &my);
    *x = mx - x_;
    *y = my - y_;
}

// ---------------------------------------------------------------- update

void Screen::Update() {
    if (!active_) return;
    // Children update even when this screen lacks focus; its own widgets, OnUpdate and events only
    // with focus.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Update();
    if (!Focused()) return;
    for (size_t i = 0; i < widgets_.size(); ++i) {
        if (!widgets_[i]->hidden) widgets_[i]->Update();
    }
    OnUpdate();
    DispatchEvents();
}

void Screen::OnKeyPress(int, int, uint32_t) {}
void Screen::OnKeyRelease(int, int, uint32_t) {}
void Screen::OnTimer(int) {}

// ---------------------------------------------------------------- drawing

void Screen::DrawBackground(Canvas& canvas, int, int) {
    canvas.FillRect(0, 0, 680, 418, 0);
    canvas.pen = canvas.MakeColour(225, 210, 0);
    // The end point's x is drawn before its y on every build.
    const int x = Random() % 600;
    const int y = Random() % 400;
    canvas.Line(0, 0, x, y);
}

void Screen::DrawFrame(Canvas& canvas) {
    // Only screens with kFlagRaisedFrame get the frame, drawn on the last pixel row and column.
    if (flags_ & kFlagRaisedFrame) canvas.DrawRaisedFrame(0, 0, width_ - 1, height_ - 1, 2);
}

void Screen::DrawForeground(Canvas&, int, int) {}

void Screen::DrawContents(Canvas& canvas, int mx, int my) {
    // The clip is reset before each stage, so one stage's narrowing does not clip the next.
    canvas.SetClip(0, 0, width_, height_);
    DrawBackground(canvas, mx, my);
    canvas.SetClip(0, 0, width_, height_);
    DrawFrame(canvas);
    canvas.SetClip(0, 0, width_, height_);
    DrawWidgets(canvas, mx, my);
    canvas.SetClip(0, 0, width_, height_);
    DrawForeground(canvas, mx, my);
}

void Screen::Draw(Canvas& canvas, int mouseX, int mouseY) {
    if (!active_) return;
    canvas.SetViewport(x_, y_, x_ + width_, y_ + height_);
    // An unfocused screen passes the cursor as 9999, far outside any widget, so nothing of it
    // reacts to hover.
    int mx = Focused() ? mouseX - x_ : 9999;
    int my = Focused() ? mouseY - y_ : 9999;
    {
        text::TextLayerScope layer(this);
        DrawContents(canvas, mx, my);
    }
    // The screen is darkened while fadeLevel_ is below 16, and the level advances by fadeStep_ per
    // frame; a step of 0 holds it.
    if (fadeLevel_ < 16) {
        canvas.SetClip(0, 0, width_, height_);
        canvas.DarkenRect(0, 0, width_ + 1, height_ + 1, fadeLevel_);
        fadeLevel_ += fadeStep_;
    }
    // Children are drawn after the fade, so it does not darken them, and they get window
    // coordinates.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Draw(canvas, mouseX, mouseY);
}

void Screen::DrawWidgets(Canvas& canvas, int mouseX, int mouseY) {
    // Widgets report their tooltip again during this pass. prevTooltipWidget_ keeps the last
    // frame's, so SetTooltip can tell the same hover continuing.
    prevTooltipWidget_ = tooltipWidget_;
    tooltipWidget_ = nullptr;
    for (size_t i = 0; i < widgets_.size(); ++i) {
        Widget* w = widgets_[i];
        if (w->hidden) continue;
        if (Focused()) w->UpdateHover(mouseX, mouseY);
        canvas.SetClip(0, 0, width_, height_);
        text::TextWidgetScope drawing(canvas, w->left, w->top, w->right, w->bottom);
        w->Draw(canvas, mouseX, mouseY);
    }
    if (!Focused() || !tooltipWidget_ || tooltipWidget_->hoverCount < 1) return;

    // The tooltip box, in canvas coordinates.
    int vl = canvas.ViewLeft(), vt = canvas.ViewTop(), vr = canvas.ViewRight(),
        vb = canvas.ViewBottom();
    canvas.SetViewport(0, 0, canvas.Width(), canvas.Height());
    canvas.ResetClip();
    int left = tooltipX_ + x_;
    int top = tooltipY_ + y_;
    // The box is kept 5 pixels inside the right edge. Past the bottom it moves above the point, a
    // further 32 pixels up.
    if (left + tooltipW_ > canvas.Width() - 5) left = canvas.Width() - 5 - tooltipW_;
    if (top + tooltipH_ > canvas.Height() - 5) top = tooltipY_ + y_ - tooltipH_ - 32;
    int count = tooltipWidget_->hoverCount;
    // The box opens gradually: hoverCount 16 or less shows nothing, 17 a quarter, 18 half, 19
    // three quarters and 20 or more all of it. textOffset moves the text up by the hidden part.
    int shown = count < 20 ? (count - 16) * tooltipH_ / 4 : tooltipH_;
    if (shown < 0) shown = 0;
    int textOffset = shown - tooltipH_;
    int right = left + tooltipW_;
    // Two darkened 5-pixel strips, to the right and below, form a shadow.
    canvas.DarkenRect(right, top + 5, right + 5, top + shown + 5, 8);
    canvas.DarkenRect(left + 5, top + shown, right, top + shown + 5, 8);
    canvas.FillRect(left, top, right, top + shown, canvas.MakeColour(248, 238, 204));
    canvas.pen = 0;
    canvas.FrameRect(left, top, right, top + shown);
    canvas.SetClip(left, top, right, top + shown);
    {
        // The tip lies over the screen: a layer of its own.
        text::TextLayerScope tip(&tooltipX_);
        tooltipWidget_->DrawTooltip(canvas, tooltipIndex_, 0, textOffset);
    }
    // The viewport saved above is restored for the rest of the screen's drawing.
    canvas.SetViewport(vl, vt, vr, vb);
    canvas.SetClip(0, 0, width_, height_);
}

// ---------------------------------------------------------------- mouse routing

bool Screen::RouteButtonDown(Button button, uint32_t flags, int x, int y) {
    if (!active_) return true;
    MainWindow* window = MainWindow::Get();
    // Children are tried from the end of the list, the topmost first.
    for (int i = static_cast<int>(children_.size()) - 1; i >= 0; --i) {
        // A handler may shrink the list, so the index is checked again.
        if (i >= static_cast<int>(children_.size())) continue;
        Screen* child = children_[i];
        Screen* focusBefore = window ? window->FocusScreen() : nullptr;
        bool taken = false;
        switch (button) {
            case Button::kLeftDown:
                taken = child->OnLButtonDown(flags, x, y);
                break;
            case Button::kLeftDouble:
                taken = child->OnLButtonDblClk(flags, x, y);
                break;
            case Button::kRightDown:
                taken = child->OnRButtonDown(flags, x, y);
                break;
            case Button::kPointer:
                taken = child->OnPointerEvent(flags, x, y);
                break;
        }
        if (taken) {
            // The child may have closed during the event.
            if (std::find(children_.begin(), children_.end(), child) != children_.end()) {
                BringChildToFront(child);
                Screen* focusNow = window ? window->FocusScreen() : nullptr;
                // The child takes focus only when its handler left the focus where it was, for
                // example when it opened no dialog.
                if (focusNow == focusBefore) child->SetFocus(true);
            }
            return true;
        }
    }
    // Outside the rectangle, or without focus, the click is not taken and both focus and capture
    // stay as they were.
    if (!HitTest(x, y) || !Focused()) return false;
    int lx = x - x_, ly = y - y_;
    for (int i = static_cast<int>(widgets_.size()) - 1; i >= 0; --i) {
        Widget* w = widgets_[i];
        // Widgets are tried last-added first; hidden, disabled and missed ones are skipped.
        if (w->hidden || w->disabled || !w->HitTest(lx, ly)) continue;
        switch (button) {
            case Button::kLeftDown:
                SetCapturedWidget(w);
                w->OnLButtonDown(flags, lx, ly);
                break;
            case Button::kLeftDouble:
                SetCapturedWidget(w);
                w->OnLButtonDblClk(flags, lx, ly);
                break;
            case Button::kRightDown:
                w->OnRButtonDown(flags, lx, ly);
                // The widget may have deleted itself.
                if (std::find(widgets_.begin(), widgets_.end(), w) != widgets_.end()) {
                    SetCapturedWidget(w);
                }
                break;
            case Button::kPointer:
                SetCapturedWidget(w);
                w->OnPointerEvent(flags, lx, ly);
                break;
        }
        return true;
    }
    // A click on the screen but on no widget focuses the screen, clears capture and still reports
    // the click as not taken.
    SetFocus(true);
    SetCapturedWidget(nullptr);
    return false;
}

bool Screen::OnLButtonDown(uint32_t flags, int x, int y) {
    return RouteButtonDown(Button::kLeftDown, flags, x, y);
}
bool Screen::OnLButtonDblClk(uint32_t flags, int x, int y) {
    return RouteButtonDown(Button::kLeftDouble, flags, x, y);
}
bool Screen::OnRButtonDown(uint32_t flags, int x, int y) {
    return RouteButtonDown(Button::kRightDown, flags, x, y);
}
bool Screen::OnPointerEvent(uint32_t flags, int x, int y) {
    return RouteButtonDown(Button::kPointer, flags, x, y);
}

bool Screen::OnLButtonUp(uint32_t flags, int x, int y) {
    if (!active_) return true;
    // The button-up goes to the captured widget wherever the cursor is, in its owner's
    // coordinates. Capture is cleared before the call, so the widget may capture again.
    Widget* w = CapturedWidget();
    if (!w) return false;
    int ox = w->owner ? w->owner->x_ : 0, oy = w->owner ? w->owner->y_ : 0;
    SetCapturedWidget(nullptr);
    w->OnLButtonUp(flags, x - ox, y - oy);
    return true;
}

bool Screen::OnRButtonUp(uint32_t flags, int x, int y) {
    if (!active_) return true;
    Widget* w = CapturedWidget();
    if (!w) return false;
    int ox = w->owner ? w->owner->x_ : 0, oy = w->owner ? w->owner->y_ : 0;
    SetCapturedWidget(nullptr);
    w->OnRButtonUp(flags, x - ox, y - oy);
    return false;
}

// ---------------------------------------------------------------- dialogs

Dialog::Dialog() = default;
Dialog::~Dialog() = default;

int Dialog::DoModal(Screen* parent, bool modeless) {
    MainWindow* window = MainWindow::Get();
    // A program that is quitting opens no more dialogs, and a parent with no room for another
    // child would never show this one: in both cases the answer is 0 at once, and neither the
    // focus nor the routing of the mouse changes.
    if (!parent || !window || (platform::Installed() && platform::Get().QuitPosted()) ||
        parent->ChildCount() >= kMaxChildren) {
        return 0;
    }
    // flags_ is cleared to 0; the Open and SetFocus that AddChild runs then set focus again.
    modeless_ = modeless;
    flags_ = 0;
    result_ = 0;
    parent->AddChild(this);
    parent_ = parent;
    // A modeless dialog returns 0 at once and stays a child until EndModal removes it.
    if (modeless) return 0;

    // Game time must stand still under every open dialog: a dialog opened inside another one
    // hands the routing back as it found it, not switched off.
    const bool routedBefore = window->RouteToFocus();
    // With the parent unfocused its widgets neither update nor hover, while the dialog, as its
    // child, still updates.
    parent->SetFocus(false);
    window->SetRouteToFocus(true);
    SetFocus(true);
    running_ = 1;
    if (blendIn_) {
        // If the canvas cannot be made this is null, and Draw then takes the plain path.
        offscreen_ = window->CreateCompatibleCanvas(width_, height_);
        blendProgress_ = 0;
    }
    // Frames and messages run here until EndModal clears running_ or a quit ends the loop.
    ModalLoop(&running_);
    bool quitting = platform::Installed() && platform::Get().QuitPosted();
    // Read again because a close during the loop clears the main window.
    window = MainWindow::Get();
    if (window) {
        if (blendIn_ && !quitting) {
            // The blend-out renders a frame, then lowers progress by blendStep_ while it is at
            // least the step: step 8 renders at 30, 22 and 14, then stops at 6.
            blendProgress_ = 30;
            while (blendProgress_ >= blendStep_ && blendStep_ > 0) {
                window->RenderFrame();
                blendProgress_ = static_cast<uint8_t>(blendProgress_ - blendStep_);
            }
        }
        offscreen_.reset();
        parent->RemoveChild(this);
        window->SetRouteToFocus(routedBefore);
    } else {
        offscreen_.reset();
    }
    running_ = 0;
    // While a quit is posted the answer is 0, whatever EndModal set.
    return quitting ? 0 : result_;
}

void Dialog::EndModal(int result) {
    // This ends the dialog's ModalLoop on its next pass; the teardown happens back in DoModal.
    running_ = 0;
    if (parent_) parent_->SetFocus(true);
    result_ = result;
    if (modeless_ && parent_) parent_->RemoveChild(this);
}

void Dialog::Update() {
    // Progress grows by blendStep_ each update until it reaches at least 35. With step 8 it goes
    // 8, 16, 24, 32, 40, and Draw copies opaquely from 32.
    if (blendIn_ && blendProgress_ < 35)
        blendProgress_ = static_cast<uint8_t>(blendProgress_ + blendStep_);
    Screen::Update();
}

void Dialog::Draw(Canvas& canvas, int mouseX, int mouseY) {
    if (!active_) return;
    // Without blend-in, or without an off-screen canvas, the plain Screen path is used.
    if (!blendIn_ || !offscreen_) {
        Screen::Draw(canvas, mouseX, mouseY);
        return;
    }
    Canvas& off = *offscreen_;
    // The contents are drawn into the off-screen canvas at its own origin, without DrawFrame, and
    // then copied to the dialog's position.
    off.SetViewport(0, 0, width_, height_);
    int mx = Focused() ? mouseX - x_ : 9999;
    int my = Focused() ? mouseY - y_ : 9999;
    {
        text::TextLayerScope layer(this);
        off.SetClip(0, 0, width_, height_);
        DrawBackground(off, mx, my);
        off.SetClip(0, 0, width_, height_);
        DrawWidgets(off, mx, my);
        off.SetClip(0, 0, width_, height_);
        DrawForeground(off, mx, my);
    }

    canvas.SetViewport(0, 0, canvas.Width(), canvas.Height());
    canvas.ResetClip();
    // From 32 the copy is opaque; below that, blendProgress_ is the alpha.
    if (blendProgress_ >= 32) {
        canvas.Blit(x_, y_, off.Pixels(), off.Width(), off.Height());
    } else {
        canvas.BlitAlpha(x_, y_, off.Pixels(), off.Width(), off.Height(), blendProgress_);
    }
    // Children are drawn directly onto the window canvas, unblended, over the dialog.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Draw(canvas, mouseX, mouseY);
}

}  // namespace velmora
