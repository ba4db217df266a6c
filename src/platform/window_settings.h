// The window choices that are remembered between runs, in the settings file's section "Window":
// "Windowed" (1: a window, 0: full screen) and "IntegerScale" (1: the picture is scaled by whole
// numbers only, crisp pixels with a border; 0: as large as the aspect allows).
#pragma once

#include "platform/settings_store.h"

namespace velmora::platform {

inline constexpr const char* kWindowSection = "Window";

struct WindowChoice {
    bool windowed = false;
    bool integerScale = false;
};

// The choice for this run: a command-line choice (0 or 1) wins and is remembered; -1 takes the
// remembered value, full screen and free scaling when there is none.
WindowChoice ResolveWindowChoice(int windowedOption, int integerScaleOption, SettingsStore& store);

// Remembers full screen or window after Alt+Enter.
void RememberWindowed(bool windowed, SettingsStore& store);

}  // namespace velmora::platform
