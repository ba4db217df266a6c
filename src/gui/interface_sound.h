// The interface sounds (clicks, message boxes, eagles, notices) go through one hook so that the
// toolkit does not depend on the sound module; the application installs the sound manager there.
#pragma once

namespace velmora::gui {

// name, loudness, x, y (screen point for the stereo position), copies
using SoundPlayer = void (*)(const char* name, int loudness, int x, int y, int copies);

// Installs the player (nullptr: the interface is silent).
void SetSoundPlayer(SoundPlayer player);
void PlayInterfaceSound(const char* name, int loudness, int x, int y, int copies);

// The click of buttons, lists and grids.
inline void PlayClick() {
    PlayInterfaceSound("Btn.wav", 150, 320, 240, 3);
}

}  // namespace velmora::gui
