/*
 * Turns command-line window options into this run's choice, and stores explicit ones so later runs
 * reuse them.
 */
#include "platform/window_settings.h"

namespace velmora::platform {

namespace {

// A value of 0 or 1 is stored and returned as a bool. Any other value reads the stored key, and
// gives false when the key is absent or not 1.
bool Choose(int option, const char* key, SettingsStore& store) {
    if (option == 0 || option == 1) {
        store.SetInt(kWindowSection, key, option);
        return option == 1;
    }
    int remembered = 0;
    return store.GetInt(kWindowSection, key, &remembered) && remembered == 1;
}

}  // namespace

WindowChoice ResolveWindowChoice(int windowedOption, int integerScaleOption, SettingsStore& store) {
    WindowChoice choice;
    choice.windowed = Choose(windowedOption, "Windowed", store);
    choice.integerScale = Choose(integerScaleOption, "IntegerScale", store);
    return choice;
}

void RememberWindowed(bool windowed, SettingsStore& store) {
    store.SetInt(kWindowSection, "Windowed", windowed ? 1 : 0);
}

}  // namespace velmora::platform
