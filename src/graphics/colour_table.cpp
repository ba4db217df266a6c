/*
 * Keeps the 64 remap tables, the lazily built alpha table and the interface colours inside the
 * GraphicsState singleton. Tables enter only through Install, which frees the slot's old table,
 * registers the new buffer as 5-5-5 so format changes convert it, and then stores it;
 * FreeColourTable unregisters before releasing.
 */
#include "graphics/colour_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/graphics_state.h"

namespace velmora::graphics {

namespace {

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kColourTableSlots;
}

// Puts a freshly filled 5-5-5 table into the slot and registers it.
void Install(int slot, std::unique_ptr<Pixel[]> table) {
    // Freeing first unregisters the old buffer, so the registry never keeps a pointer to released
    // memory.
    FreeColourTable(slot);
    RegisterPixels(table.get(), kColourTableEntries * sizeof(Pixel), kFormat555);
    // The buffer's address does not change when its owner moves into the slot, so the registration
    // stays valid.
    GraphicsState::Get().colourTables[slot] = std::move(table);
}

}  // namespace

void SetColourTable(int slot, const Pixel* pixels555) {
    if (!ValidSlot(slot) || !pixels555) return;
    auto table = std::make_unique<Pixel[]>(kColourTableEntries);
    std::memcpy(table.get(), pixels555, kColourTableEntries * sizeof(Pixel));
    Install(slot, std::move(table));
}

void BuildTintTable(int slot, Pixel key555, Pixel tint555, int tolerance) {
    if (!ValidSlot(slot)) return;
    const int keyR = ((key555 >> 10) & 31) * 8;
    const int keyG = ((key555 >> 5) & 31) * 8;
    const int tintR = ((tint555 >> 10) & 31) * 8;
    const int tintG = ((tint555 >> 5) & 31) * 8;
    const int tintB = (tint555 & 31) * 8;
    auto table = std::make_unique<Pixel[]>(kColourTableEntries);
    for (int i = 0; i < kColourTableEntries; ++i) {
        const int r = ((i >> 10) & 31) * 8;
        const int g = ((i >> 5) & 31) * 8;
        const int b = (i & 31) * 8;
        // Only red and green are compared with the key; with tolerance 0, only entries whose red
        // and green equal the key's are tinted.
        if (std::abs(r - keyR) > tolerance || std::abs(g - keyG) > tolerance) {
            table[i] = static_cast<Pixel>(i);
            continue;
        }
        // Brightness reaches about 429 for white (248, 248, 248), so a tint of 248 gives 248 * 429
        // / 255 = 417, which is clamped to 255.
        const int l = static_cast<int>(std::sqrt(static_cast<double>(r * r + g * g + b * b)));
        const int nr = std::min(255, tintR * l / 255);
        const int ng = std::min(255, tintG * l / 255);
        const int nb = std::min(255, tintB * l / 255);
        table[i] = static_cast<Pixel>(((nr >> 3) << 10) | ((ng >> 3) << 5) | (nb >> 3));
    }
    Install(slot, std::move(table));
}

void FreeColourTable(int slot) {
    if (!ValidSlot(slot)) return;
    auto& table = GraphicsState::Get().colourTables[slot];
    if (!table) return;
    UnregisterPixels(table.get());
    table.reset();
}

void FreeAllColourTables() {
    for (int slot = 0; slot < kColourTableSlots; ++slot) FreeColourTable(slot);
}

const Pixel* ColourTable(int slot) {
    return ValidSlot(slot) ? GraphicsState::Get().colourTables[slot].get() : nullptr;
}

const uint8_t* AlphaTable() {
    auto& table = GraphicsState::Get().alphaTable;
    if (!table) {
        table = std::make_unique<uint8_t[]>(32 * 1024);
        // Level n weights source s by n/32: n = 0 returns d, and n = 16 with s = 31 and d = 0
        // gives 15.
        for (int n = 0; n < 32; ++n) {
            for (int s = 0; s < 32; ++s) {
                for (int d = 0; d < 32; ++d) {
                    table[n * 1024 + s * 32 + d] =
                        static_cast<uint8_t>((s * n + d * (32 - n)) / 32);
                }
            }
        }
    }
    return table.get();
}

const InterfaceColourSet& InterfaceColours() {
    return GraphicsState::Get().interfaceColours;
}

void SetInterfaceColourSet(const InterfaceColourSet& colours) {
    GraphicsState::Get().interfaceColours = colours;
}

}  // namespace velmora::graphics
