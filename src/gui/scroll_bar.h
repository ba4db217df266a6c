// A scroll bar, horizontal or vertical: two arrow boxes, a groove and a thumb. It keeps a position
// from 0 to a maximum and sends each change the player makes as a scroll record to its notify
// target (the widget that owns it).
#pragma once

#include "gui/controls.h"

namespace velmora::gui {

// The last change of a scroll bar: what the player did and the position it led to. The bar sends
// the position with kEventScroll; the record stays readable on the bar.
struct ScrollRecord {
    int code = 0;  // 0 line back, 1 line forward, 2 page back, 3 page forward, 4 set position
    int value = 0;
};

inline constexpr int kScrollLineBack = 0, kScrollLineForward = 1, kScrollPageBack = 2,
                     kScrollPageForward = 3, kScrollSet = 4;

class ScrollBar : public Widget {
  public:
    static constexpr int kPartBack = 0x80, kPartForward = 0x40, kPartThumb = 0x20,
                         kPartTrackBefore = 0x10, kPartTrackAfter = 0x08, kPartTrackH = 0x04;

    // orientation 0 horizontal, 1 vertical.
    bool Create(Screen* owner, int orientation, int x, int y, int length, int id);
    using Widget::Create;
    void SetRange(int total, int view, int step);
    void SetPosition(int p);
    void SetThickness(int t);
    void SetRect(int x, int y, int width, int height) override;
    void SetImages(ImageLibrary* library, int arrowImage, int thumbImage);

    void Draw(Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    void Update() override;

    virtual void DrawForwardArrowH(Canvas& canvas, bool pressed, int l, int t, int r, int b);
    virtual void DrawBackArrowH(Canvas& canvas, bool pressed, int l, int t, int r, int b);
    virtual void DrawThumb(Canvas& canvas, bool pressed, int l, int t, int r, int b);
    virtual void DrawForwardArrowV(Canvas& canvas, bool pressed, int l, int t, int r, int b);
    virtual void DrawBackArrowV(Canvas& canvas, bool pressed, int l, int t, int r, int b);
    virtual void DrawTrack(Canvas& canvas, int l, int t, int r, int b);

    int Position() const { return position; }
    int Maximum() const { return maximum; }

    int lineStep = 10;
    int thumbStart = -1, thumbEnd = -1;
    int pageSize = 55;
    int trackLength = 0;
    int maximum = 100;
    int position = 0;
    int shownPosition = 0;
    int orientation = 0;
    int pressedPart = 0;
    int thickness = 12;
    ImageLibrary* library = nullptr;
    int arrowImage = 0, thumbImage = 0;
    int grabOffset = 0;
    int repeatCounter = 0;

    // What the player did last and the position it led to.
    const ScrollRecord& LastRecord() const { return lastRecord_; }

  private:
    void LayOutThumb();
    void Step(int code);
    void DragTo(int p);
    int Start() const { return orientation ? top : left; }
    int End() const { return orientation ? bottom : right; }
    int Length() const { return End() - Start(); }
    void Send(int code, int value);
    bool DrawPicture(Canvas& canvas, int image, int frame, bool keyed, int l, int t, int r, int b);

  private:
    ScrollRecord lastRecord_;
};

}  // namespace velmora::gui
