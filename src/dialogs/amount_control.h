// The amount control of the command dialogs: a slider from 0 to a maximum with, as its flags ask,
// the value, the maximum, a MAX button, the unit price and the total (price x value) written over
// a background picture of "sgcraf.glb" (a raised frame without it). Each change of the value is
// posted to the owner as (kEventSpinner, the control's id, value).
#pragma once

#include <string>

#include "shell/widget.h"

namespace velmora::gui {
class Button;
class ScrollBar;
}  // namespace velmora::gui

namespace velmora::dialogs {

class AmountControl : public Widget {
  public:
    static constexpr int kShowPrice = 0x8000;
    static constexpr int kShowValue = 0x4000;
    static constexpr int kMaxButton = 0x2000;
    static constexpr int kShowMaximum = 0x1000;
    static constexpr int kShowTotal = 0x0800;
    static constexpr int kShowAll = 0xFFFF;
    static constexpr int kMaxButtonId = 9001;
    static constexpr int kSliderId = 9002;

    // Places the control with its slider (and MAX button) on the owner. The start value is held
    // within 0 .. maximum; a negative maximum counts as 0. Pictures are looked up by name in
    // "sgcraf.glb"; missing ones are left out.
    bool Create(Screen* owner, int x, int y, int width, int height, int id, int unitPrice,
                int start, int maximum, int flags, const std::string& background,
                const std::string& maxButton);
    using Widget::Create;

    int Value() const { return value_; }
    int Maximum() const { return maximum_; }
    int UnitPrice() const { return unitPrice_; }
    int Flags() const { return flags_; }
    // Held within 0 .. maximum; the slider follows.
    void SetValue(int value);
    gui::ScrollBar* Slider() const { return slider_; }
    gui::Button* MaxButtonWidget() const { return maxButton_; }

    void OnNotify(EventType type, int value, intptr_t data) override;
    void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) override;

  private:
    void Changed();
    int unitPrice_ = 1;
    int value_ = 0;
    int maximum_ = 0;
    int flags_ = 0;
    int background_ = -1;
    gui::ScrollBar* slider_ = nullptr;
    gui::Button* maxButton_ = nullptr;
};

}  // namespace velmora::dialogs
