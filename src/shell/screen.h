// Screens: everything the player sees is a Screen, a rectangle of the canvas that owns widgets,
// may own child screens drawn on top of it (dialogs, at most 10), receives input and timers from
// the MainWindow, runs a per-frame update and keeps a ring of up to 150 events that its widgets
// and typed key words post to it. A Dialog is a Screen run over a parent, modally (a nested
// message loop until it ends) or modeless.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/events.h"

namespace velmora::graphics {
class Canvas;
}

namespace velmora {

class MainWindow;
class Widget;

struct ScreenEvent {
    EventType type = kEventNone;
    int value = 0;
    intptr_t data = 0;  // owned by whoever posted it
};

class Screen {
  public:
    static constexpr int kMaxChildren = 10;
    static constexpr int kMaxKeyWords = 10;
    static constexpr int kKeyWordBytes = 20;
    static constexpr int kTypedKeys = 20;
    static constexpr int kMaxEvents = 150;
    static constexpr uint32_t kFlagFocused = 0x8000;
    static constexpr uint32_t kFlagRaisedFrame = 0x0800;

    Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    virtual ~Screen();

    // A name for state descriptions of scripted runs and for debugging.
    virtual const char* Name() const { return "Screen"; }
    // What a scripted run may check of the screen's own state ("key=value ..."), or nothing.
    virtual std::string Describe() const { return {}; }

    // --- virtual operations
    virtual void DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY);
    virtual bool OnPointerEvent(uint32_t flags, int x, int y);
    virtual bool OnLButtonDblClk(uint32_t flags, int x, int y);
    virtual void Update();
    virtual void Close(int result);
    virtual bool HitTest(int px, int py) const;
    virtual void Draw(graphics::Canvas& canvas, int mouseX, int mouseY);
    virtual void SetFocus(bool focus);
    virtual void DrawFrame(graphics::Canvas& canvas);
    virtual void GetCursorPos(int* x, int* y) const;
    virtual void Deactivate();
    virtual void OnClose() {}
    // The player closes the window (close button, Alt+F4) while this screen is current: true
    // lets the window close. Screens with a game in progress ask first.
    virtual bool ConfirmClose() { return true; }
    virtual void Open(MainWindow* mainWindow);
    virtual void DrawWidgets(graphics::Canvas& canvas, int mouseX, int mouseY);
    virtual void OnKeyPress(int key, int repeat, uint32_t flags);
    virtual void OnKeyRelease(int key, int repeat, uint32_t flags);
    virtual bool OnLButtonDown(uint32_t flags, int x, int y);
    virtual bool OnLButtonUp(uint32_t flags, int x, int y);
    virtual bool OnRButtonUp(uint32_t flags, int x, int y);
    virtual bool OnRButtonDown(uint32_t flags, int x, int y);
    virtual void OnUpdate() {}
    virtual void OnTimer(int id);
    virtual void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY);
    virtual void OnEvent(EventType type, int value, intptr_t data);
    virtual void DispatchEvents();

    // --- rectangle
    void SetRect(int x, int y, int width, int height);
    int X() const { return x_; }
    int Y() const { return y_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // --- widgets (the screen owns them and deletes them when it closes)
    // The one way to make a widget: the screen owns it from the start (so one that is never
    // placed is still deleted) and hands back a reference. Create() then places it.
    template <class W, class... Args>
    W& Add(Args&&... args) {
        W* widget = new W(std::forward<Args>(args)...);
        AddWidget(widget);
        return *widget;
    }
    // Registers a widget with the screen (once; a widget already listed stays where it is).
    void AddWidget(Widget* widget);
    // Removes a widget keeping the order of the others; its former index, or the widget count
    // when absent. Drops the mouse capture when this widget holds it.
    int RemoveWidget(Widget* widget);
    int WidgetCount() const { return static_cast<int>(widgets_.size()); }
    Widget* WidgetAt(int i) const { return widgets_[i]; }
    void SetTooltip(Widget* widget, int index, int x, int y, int w, int h);
    Widget* TooltipWidget() const { return tooltipWidget_; }

    // --- children
    bool AddChild(Screen* child);
    bool RemoveChild(Screen* child);
    void BringChildToFront(Screen* child);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Screen* ChildAt(int i) const { return children_[i]; }
    Screen* Parent() const { return parent_; }
    void SetParent(Screen* parent) { parent_ = parent; }

    // --- switching and fades
    bool SwitchTo(Screen* next, Screen* returnTo);
    void StartFadeIn(int step);
    int FadeLevel() const { return fadeLevel_; }
    void SetFadeOutOnSwitch(bool on) { fadeOutOnSwitch_ = on; }

    void SetFlags(uint32_t bits) { flags_ |= bits; }
    uint32_t Flags() const { return flags_; }
    bool Focused() const { return (flags_ & kFlagFocused) != 0; }
    bool Active() const { return active_; }

    // --- key words: a registered word typed on the keyboard posts (18, value, word)
    bool AddKeyWord(const std::string& text, int value);
    bool MatchKeyWord(int key);

    // --- event ring
    bool PostEvent(EventType type, int value, intptr_t data);
    const ScreenEvent* PeekEvent(int i) const;
    bool PopEvent();
    int EventCount() const { return eventCount_; }

    // The widget that got the last button-down and will get the matching button-up.
    static Widget* CapturedWidget();
    static void SetCapturedWidget(Widget* widget);

  protected:
    // Routing of a button-down or double click (MainWindow coordinates) to children and widgets.
    enum class Button { kLeftDown, kLeftDouble, kRightDown, kPointer };
    bool RouteButtonDown(Button button, uint32_t flags, int x, int y);
    // Draws background, frame, widgets and foreground with the viewport on this screen.
    void DrawContents(graphics::Canvas& canvas, int localMouseX, int localMouseY);

    int x_ = 0, y_ = 0, right_ = 1280, bottom_ = 1024, width_ = 1280, height_ = 1024;
    // The one place where the screen's widgets are deleted (closing, reopening, destruction).
    void DeleteWidgets();

    std::vector<Widget*> widgets_;
    Widget* tooltipWidget_ = nullptr;
    Widget* prevTooltipWidget_ = nullptr;
    int tooltipIndex_ = 0;
    int tooltipX_ = 0, tooltipY_ = 0, tooltipW_ = 0, tooltipH_ = 0;
    int fadeLevel_ = 20;
    int fadeStep_ = 0;
    bool fadeOutOnSwitch_ = false;
    uint32_t flags_ = 0;
    bool active_ = false;
    Screen* parent_ = nullptr;
    std::vector<Screen*> children_;
    std::vector<std::pair<std::string, int>> keyWords_;
    std::vector<uint8_t> typedKeys_;
    int eventCount_ = 0, eventHead_ = 0, eventTail_ = 0;
    ScreenEvent events_[kMaxEvents];
};

class Dialog : public Screen {
  public:
    Dialog();
    ~Dialog() override;
    const char* Name() const override { return "Dialog"; }

    // Opens the dialog over its parent. Modeless: returns 0 at once and the dialog lives on as a
    // child until EndModal. Modal: runs a nested loop until EndModal and returns its result (0 when
    // the parent has no room for another child, or when the program is quitting).
    virtual int DoModal(Screen* parent, bool modeless);
    void EndModal(int result);
    void Close(int result) override { EndModal(result); }
    void Update() override;
    void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) override;

    bool Running() const { return running_ != 0; }
    int Result() const { return result_; }
    void SetBlendIn(bool on, int step = 4) {
        blendIn_ = on;
        blendStep_ = static_cast<uint8_t>(step);
    }
    int BlendProgress() const { return blendProgress_; }

  protected:
    bool modeless_ = false;
    int running_ = 0;
    int result_ = 0;
    bool blendIn_ = false;
    uint8_t blendProgress_ = 0;
    uint8_t blendStep_ = 4;
    std::unique_ptr<graphics::Canvas> offscreen_;
};

}  // namespace velmora
