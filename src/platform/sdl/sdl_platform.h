// The SDL2 back end: a real window, full screen by default (windowed with --window, Alt+Enter
// toggles), the 640 x 480 picture scaled without blur and with its aspect kept.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace velmora::platform {

struct SdlOptions {
    bool windowed = false;
    bool force565 = false;  // refuse the 5-5-5 display so the 5-6-5 path is used
};

std::unique_ptr<Platform> CreateSdlPlatform(const SdlOptions& options);

}  // namespace velmora::platform
