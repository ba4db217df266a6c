// The small controls screens place on themselves: text and picture buttons, buttons that react
// only on their opaque pixels, check boxes, number spinners and the title bar that drags and
// closes a dialog. Control boxes with arrows (DrawControlBox) are drawn here too.
#pragma once

#include <cstdint>
#include <string>

#include "shell/widget.h"

namespace velmora::graphics {
class Canvas;
class ImageLibrary;
}  // namespace velmora::graphics

namespace velmora::gui {

using graphics::Canvas;
using graphics::ImageLibrary;

// The value a title bar's close box sends with kEventButton.
inline constexpr int kTitleBarClose = 16;

// Control-box flags: 2 raised, 1 inset, 0x80 filled; arrows 0x40 up, 0x20 down, 0x10 left,
// 0x08 right.
inline constexpr int kBoxInset = 0x01, kBoxRaised = 0x02, kBoxFilled = 0x80, kArrowUp = 0x40,
                     kArrowDown = 0x20, kArrowLeft = 0x10, kArrowRight = 0x08;
void DrawControlBox(Canvas& canvas, int flags, int left, int top, int right, int bottom,
                    int thickness);

class Button : public Widget {
  public:
    static constexpr int kCaptionBytes = 120;

    // A text button; width or height 0 or less takes the caption's size in the list font.
    bool CreateText(Screen* owner, int x, int y, int width, int height, int id,
                    const std::string& caption, const std::string& tip);
    // A picture button as large as the image; false (size 0) when the image is missing.
    bool CreatePicture(Screen* owner, int x, int y, int id, ImageLibrary* library, int imageIndex,
                       const std::string& tip);
    bool CreatePicture(Screen* owner, int x, int y, int id, ImageLibrary* library,
                       const std::string& imageName, const std::string& tip);
    // Keeps the size for a width or height of 0 or less; the caption moves to (x, y).
    void SetRect(int x, int y, int width, int height) override;
    // Copies the caption, cut at a character boundary to 119 bytes.
    void SetCaption(const std::string& text);
    const std::string& Caption() const { return caption_; }

    void Draw(Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    virtual void DrawNormal(Canvas& canvas);
    virtual void DrawHover(Canvas& canvas);
    virtual void DrawPressed(Canvas& canvas);
    virtual void DrawDisabled(Canvas& canvas);

    int pressedState = 0;
    int captionX = 0, captionY = 0;
    bool pictureMode = false;
    ImageLibrary* library = nullptr;
    int imageIndex = -1;
    int frameCount = 0;

  protected:
    // Copies frame opaque with its top-left corner at the button's corner.
    void DrawFrame(Canvas& canvas, int frame, int how);
    std::string caption_;
};

// A picture button that reacts only on the pixels of frame 0 that are not the colour key.
class PixelButton : public Button {
  public:
    bool HitTest(int x, int y) const override;
    void DrawNormal(Canvas& canvas) override;
    void DrawHover(Canvas& canvas) override;
    void DrawPressed(Canvas& canvas) override;
    void DrawDisabled(Canvas& canvas) override;
};

class CheckBox : public Widget {
  public:
    bool Create(Screen* owner, int x, int y, int width, int height, int id,
                const std::string& label);
    using Widget::Create;
    void Draw(Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;

    std::string label;
    int labelX = 0, labelY = 0;
    bool checked = false;
    int32_t* bound = nullptr;
};

class NumberSpinner : public Widget {
  public:
    static constexpr int kWidth = 37, kHeight = 16, kArrowColumn = 13;

    bool Create(Screen* owner, int x, int y, int minimum, int maximum, int id);
    using Widget::Create;
    void BindVariable(int32_t* variable);
    void SetValue(int v);
    int Value() const { return value_; }
    void Draw(Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;

  private:
    bool OnArrows(int x, int y) const;
    // Frames an arrow has been held since it was pressed.
    int repeatCounter_ = 0;
    int value_ = 0, minimum_ = 0, maximum_ = 0;
    int32_t* bound_ = nullptr;
    bool upReleased_ = true, downReleased_ = true;
};

class TitleBar : public Widget {
  public:
    // Side 0 top, 1 left, 2 right, 3 bottom of the screen; false for any other side.
    bool Create(Screen* screen, int side);
    using Widget::Create;
    void Draw(Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    void Update() override;

    bool dragging = false;
    int grabX = 0, grabY = 0;
};

}  // namespace velmora::gui
