/*
 * Keeps one installed player function and forwards each interface sound request to it, staying
 * silent while none is installed.
 */
#include "gui/interface_sound.h"

namespace velmora::gui {

namespace {
SoundPlayer g_player = nullptr;
}

void SetSoundPlayer(SoundPlayer player) {
    g_player = player;
}

void PlayInterfaceSound(const char* name, int loudness, int x, int y, int copies) {
    if (g_player) g_player(name, loudness, x, y, copies);
}

}  // namespace velmora::gui
