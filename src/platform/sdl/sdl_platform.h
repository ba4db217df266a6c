// The SDL2 back end: a real window, full screen or a window as last time (--window and
// --fullscreen choose, Alt+Enter toggles, the choice is remembered), the 640 x 480 picture scaled
// without blur and with its aspect kept, by whole numbers only when asked (--integer-scale).
#pragma once

#include <memory>

#include "platform/platform.h"

namespace velmora::platform {

struct SdlOptions {
    // 0 or 1 when chosen on the command line, -1 for the remembered choice (window_settings.h).
    int windowed = -1;
    int integerScale = -1;
    bool force565 = false;  // refuse the 5-5-5 display so the 5-6-5 path is used
};

std::unique_ptr<Platform> CreateSdlPlatform(const SdlOptions& options);

}  // namespace velmora::platform
