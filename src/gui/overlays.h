// What the interface shows over the current screen: the help page and the message box open (and
// the last box's answer, for the state description of scripted runs), the tip shown last (so that
// its sound plays once), and the loading bar drawn while a map loads. There is one screen in a
// process, so one set of overlays.
#pragma once

#include <string>

#include "graphics/pixel_format.h"

namespace velmora::gui {

class HelpPage;
class MessageBox;

struct Overlays {
    HelpPage* helpPage = nullptr;
    MessageBox* messageBox = nullptr;
    int lastBoxAnswer = -2;
    std::string lastShownTip;
    struct LoadingBar {
        int x = 0, y = 0, width = 0, height = 23;
        graphics::Pixel colour = 15;
        std::string caption;
        bool hasCaption = false;
        int lastLength = 0;
        bool started = false;
    } loadingBar;
};

Overlays& TheOverlays();

}  // namespace velmora::gui
