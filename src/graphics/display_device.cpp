/*
 * Both display variants open through OpenDevice, which refuses when that variant already exists or
 * no platform is installed. It opens the platform display, closes it again if the pixels cannot be
 * allocated, and only then marks the variant open and sets the pixel format. Destruction closes
 * the display and frees the variant, and Present does nothing on an unopened device.
 */
#include "graphics/display_device.h"

#include "graphics/graphics_state.h"
#include "platform/platform.h"

namespace velmora::graphics {

namespace {
template <class Allocate>
bool OpenDevice(Allocate allocate, int format, bool& variantOpen, bool& deviceOpen) {
    if (variantOpen || !platform::Installed()) return false;
    if (!platform::Get().OpenDisplay(format)) return false;
    if (!allocate()) {
        platform::Get().CloseDisplay();
        return false;
    }
    variantOpen = deviceOpen = true;
    // The format changes last, so a failed Create leaves loaded pictures in their old format.
    SetPixelFormat(format);
    return true;
}
}  // namespace

DisplayDevice555::~DisplayDevice555() {
    if (open_) {
        if (platform::Installed()) platform::Get().CloseDisplay();
        GraphicsState::Get().open555 = false;
    }
}

bool DisplayDevice555::Create(int width, int height) {
    return OpenDevice([&] { return AllocatePixels(width, height); }, kFormat555,
                      GraphicsState::Get().open555, open_);
}

void DisplayDevice555::Present() {
    if (open_) platform::Get().Present(Pixels(), Width(), Height(), kFormat555);
}

DisplayDevice565::~DisplayDevice565() {
    if (open_) {
        if (platform::Installed()) platform::Get().CloseDisplay();
        GraphicsState::Get().open565 = false;
    }
}

bool DisplayDevice565::Create(int width, int height) {
    return OpenDevice([&] { return AllocatePixels(width, height); }, kFormat565,
                      GraphicsState::Get().open565, open_);
}

void DisplayDevice565::Present() {
    if (open_) platform::Get().Present(Pixels(), Width(), Height(), kFormat565);
}

}  // namespace velmora::graphics
