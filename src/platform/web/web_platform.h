// The browser back end (built with Emscripten only): the 640 x 480 picture drawn on the page's
// <canvas> as RGBA, mouse and keys from the page's events, the page's clock. The game's loops stay
// as they are: every wait (Sleep, a wait for input, and a short one after each presented frame)
// hands control back to the browser through Asyncify, so the tab never freezes.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace velmora::platform {

struct WebOptions {
    bool force565 = false;  // refuse the 5-5-5 display so the 5-6-5 path is used
};

std::unique_ptr<Platform> CreateWebPlatform(const WebOptions& options);

// Writes the player's folder (saves, settings, screenshots) to the browser's storage now.
void SavePlayerFolder();

}  // namespace velmora::platform
