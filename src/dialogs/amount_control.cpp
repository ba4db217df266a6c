/*
 * Shows a number chosen between 0 and a maximum with a slider, an optional MAX button and optional
 * value, maximum, price and total figures. Create places the slider and button on the owning
 * screen and makes this control their notify target. Their events reach OnNotify, which updates
 * value_ and posts the new value to the owner through Changed. SetValue only moves the value and
 * slider and posts nothing. Draw reads value_, maximum_ and unitPrice_ each frame, so a change
 * shows at the next repaint.
 */
#include "dialogs/amount_control.h"

#include <algorithm>
#include <cstdio>

#include "data/language_texts.h"
#include "dialogs/dialog_frame.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/scroll_bar.h"
#include "platform/gbk.h"
#include "shell/screen.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "world/world.h"

namespace velmora::dialogs {
namespace {

// Places inside the control.
constexpr int kSliderX = 66, kSliderY = 7, kSliderWidth = 120, kSliderHeight = 21;
constexpr int kButtonX = 146, kButtonY = 37;
constexpr int kValueX = 84, kValueY = 37;
constexpr int kMaximumX = 84, kMaximumY = 55;
constexpr int kPriceX = 16, kPriceY = 71, kPriceLabelY = 6;
constexpr int kTotalX = 190, kTotalY = 70, kTotalLabelY = 6;

// This may be null; every caller checks it before use.
graphics::ImageLibrary* Craf() {
    return graphics::FindLibrary(World::kCrafLibrary);
}

}  // namespace

bool AmountControl::Create(Screen* ownerScreen, int x, int y, int width, int height, int idValue,
                           int unitPrice, int start, int maximum, int flags,
                           const std::string& background, const std::string& maxButton) {
    Widget::Create(ownerScreen, x, y, width, height, kEventNone, idValue);
    unitPrice_ = unitPrice;
    maximum_ = std::max(0, maximum);
    value_ = std::clamp(start, 0, maximum_);
    flags_ = flags;
    graphics::ImageLibrary* craf = Craf();
    // This stays -1 when the library is missing; Draw then falls back to a raised frame.
    background_ = craf ? craf->IndexOf(background) : -1;

    // The slider belongs to the owner screen; the control only keeps a pointer to it.
    slider_ = &ownerScreen->Add<gui::ScrollBar>();
    slider_->Create(ownerScreen, 0, x + kSliderX, y + kSliderY, kSliderWidth, kSliderId);
    slider_->SetThickness(kSliderHeight);
    // The first argument exceeds the maximum by exactly the second. With a maximum of 80, the call
    // is SetRange(91, 11, 1).
    slider_->SetRange(maximum_ + maximum_ / 8 + 1, maximum_ / 8 + 1, 1);
    slider_->SetPosition(value_);
    // Without this, slider moves would never reach OnNotify and the value would not follow.
    slider_->notifyTarget = this;
    if (craf) {
        // The slider's arrows and thumb; without a thumb picture the plain one is drawn.
        const int arrows = craf->IndexOf("IDG_NUMHEAD");
        if (arrows >= 0) slider_->SetImages(craf, arrows, craf->IndexOf("IDG_NUMTHUMB"));
    }
    if (flags_ & kMaxButton) {
        maxButton_ = CommandButton(ownerScreen, x + kButtonX, y + kButtonY, kMaxButtonId,
                                   World::kCrafLibrary, maxButton, "MAX");
        maxButton_->notifyTarget = this;
    }
    return true;
}

void AmountControl::SetValue(int value) {
    // Unlike the slider and MAX paths, this posts no event, so setting a value from code does not
    // notify the owner.
    value_ = std::clamp(value, 0, maximum_);
    if (slider_) slider_->SetPosition(value_);
}

void AmountControl::Changed() {
    // With no owner the change is kept but not reported.
    if (owner) owner->PostEvent(kEventSpinner, id, value_);
}

void AmountControl::OnNotify(EventType type, int value, intptr_t data) {
    if (type == kEventScroll && value == kSliderId) {
        // The slider's position arrives in data and is clamped again, so value_ never leaves 0 ..
        // maximum.
        value_ = std::clamp(static_cast<int>(data), 0, maximum_);
        Changed();
    } else if (type == kEventButton && value == kMaxButtonId) {
        // SetValue also moves the slider to the end, keeping the two in step before the event is
        // posted.
        SetValue(maximum_);
        Changed();
    }
}

void AmountControl::Draw(graphics::Canvas& canvas, int, int) {
    graphics::ImageLibrary* craf = Craf();
    if (craf && background_ >= 0) {
        craf->Draw(canvas, left, top, background_, 0);
    } else {
        gui::DrawControlBox(canvas, gui::kBoxRaised, left, top, right, bottom, 1);
    }
    const int font = text::GetDefaultFonts().tooltip;
    // Light letters on the painted background, dark ones on the plain frame.
    const bool picture = craf && background_ >= 0;
    const graphics::Pixel ink =
        picture ? canvas.MakeColour(255, 255, 255) : canvas.MakeColour(40, 30, 20);
    auto number = [&](int x, int y, long long v) {
        // Twenty-four bytes are enough for any long long, with its sign and terminator.
        char buffer[24];
        std::snprintf(buffer, sizeof(buffer), "%lld", v);
        text::DrawText(canvas, font, left + x, top + y, buffer, ink);
    };
    if (flags_ & kShowValue) number(kValueX, kValueY, value_);
    if (flags_ & kShowMaximum) number(kMaximumX, kMaximumY, maximum_);
    if (flags_ & kShowPrice) {
        text::DrawText(canvas, font, left + kPriceX, top + kPriceLabelY,
                       ScreenText("TRADE_UNIT_PRICE", "单价"), ink);
        number(kPriceX, kPriceY, unitPrice_);
    }
    if (flags_ & kShowTotal) {
        text::DrawText(canvas, font, left + kTotalX, top + kTotalLabelY,
                       ScreenText("TRADE_TOTAL", "总计"), ink);
        // The product is widened first, so a price of 50000 times a value of 100000 shows
        // 5000000000 instead of overflowing int.
        number(kTotalX, kTotalY, static_cast<long long>(unitPrice_) * value_);
    }
}

}  // namespace velmora::dialogs
