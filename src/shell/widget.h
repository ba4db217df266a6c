// The base of every control: a rectangle on a Screen that draws itself, follows the mouse for its
// tooltip, and reports what the player did as events posted to its Screen (or to another widget
// that has taken charge of it).
#pragma once

#include <cstdint>
#include <string>

#include "shell/events.h"

namespace velmora::graphics {
class Canvas;
}

namespace velmora {

class Screen;

class Widget {
  public:
    static constexpr int kTipBytes = 280;

    Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
    // Unregisters from the owner Screen, which also drops the mouse capture if this widget had it.
    virtual ~Widget();

    // Tooltip hover counting: after 16 frames on the widget it offers its tip to the Screen.
    virtual void UpdateHover(int mouseX, int mouseY);
    // Size of the tip for a sub-item, including a 2-pixel margin on each side; 0 x 0 for no tip.
    virtual void GetTipSize(int index, int* width, int* height);
    virtual void DrawTooltip(graphics::Canvas& canvas, int index, int x, int y);
    virtual void SetRect(int x, int y, int width, int height);
    // Receives the events of widgets whose notify target is this one.
    virtual void OnNotify(EventType type, int value, intptr_t data);
    // Places the widget and registers it with the owner Screen.
    virtual bool Create(Screen* owner, int x, int y, int width, int height, EventType kind, int id);
    // Strict on all four sides: a point on an edge is outside.
    virtual bool HitTest(int x, int y) const;
    virtual void OnLButtonDblClk(uint32_t flags, int x, int y);
    virtual void OnPointerEvent(uint32_t flags, int x, int y);
    virtual void OnLButtonDown(uint32_t flags, int x, int y);
    virtual void OnLButtonUp(uint32_t flags, int x, int y);
    virtual void OnRButtonDown(uint32_t flags, int x, int y);
    virtual void OnRButtonUp(uint32_t flags, int x, int y);
    virtual void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) = 0;
    virtual void Update();

    // Posts (type, value, data) to the owner Screen, or hands it to the notify target.
    void Notify(EventType type, int value, intptr_t data);
    // Copies a tip text (mark-up, GBK), cut at a character boundary to fit 280 bytes with its
    // terminating zero. Returns the bytes kept.
    int SetTip(const std::string& text);
    const std::string& Tip() const { return tip_; }

    // Called by a Screen that forgets its widgets without deleting them through RemoveWidget.
    void DetachFromOwner() { owner = nullptr; }

    int left = 0, top = 0, right = 0, bottom = 0;
    int id = 0;
    EventType kind = kEventNone;  // the type of the events it sends
    Screen* owner = nullptr;
    int hoverCount = 0;
    bool hidden = false;
    bool disabled = false;
    Widget* notifyTarget = nullptr;

  private:
    std::string tip_;
};

// Cuts a GBK text to at most maxBytes bytes without splitting a two-byte character.
std::string CutGbk(const std::string& text, size_t maxBytes);

}  // namespace velmora
