// Process-wide colour state shared by every canvas: the 64 colour-table slots used for remapping
// (flags, uniforms), the alpha table and the seven interface colours of the widgets.
#pragma once

#include <cstdint>

#include "graphics/pixel_format.h"

namespace velmora::graphics {

inline constexpr int kColourTableSlots = 64;
inline constexpr int kColourTableEntries = 32768;

// Copies 32,768 5-5-5 pixels into a new table in the slot (replacing any table there) and registers
// it, so it follows the current pixel format. Nothing for a slot outside 0..63 or a null source.
void SetColourTable(int slot, const Pixel* pixels555);
// Builds the slot's table so that colours near the key (red and green within tolerance, in 0..248
// steps of 8) become the tint scaled by their brightness; other entries map to themselves. The key
// and the tint are 5-5-5 pixels.
void BuildTintTable(int slot, Pixel key555, Pixel tint555, int tolerance);
void FreeColourTable(int slot);
void FreeAllColourTables();
// The slot's table (32,768 pixels of the current format, indexed by a 15-bit 5-5-5 colour), or null
// when the slot is empty or out of range.
const Pixel* ColourTable(int slot);

// The alpha table: 32 levels of 32 x 32 entries, entry [n * 1024 + s * 32 + d] =
// (s * n + d * (32 - n)) / 32. Built on first use.
const uint8_t* AlphaTable();
inline int AlphaBlend(int level, int s, int d) {
    return AlphaTable()[level * 1024 + s * 32 + d];
}

// The seven interface colours, pixels of the format of the canvas that set them.
struct InterfaceColourSet {
    Pixel quarter = 0;
    Pixel half = 0;
    Pixel base = 0;
    Pixel fourThirds = 0;
    Pixel fiveThirds = 0;
    Pixel grey = 0;
    Pixel sixFifths = 0;
};
const InterfaceColourSet& InterfaceColours();
void SetInterfaceColourSet(const InterfaceColourSet& colours);

}  // namespace velmora::graphics
