// The process-wide graphics state as one explicit singleton: the current pixel format, the pixel
// buffer registry, the colour tables, the alpha table, the interface colours and the count of
// living canvases. The free functions of pixel_format.h and colour_table.h are its interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/colour_table.h"
#include "graphics/pixel_format.h"

namespace velmora::graphics {

class GraphicsState {
  public:
    struct RegisteredBuffer {
        Pixel* buffer;
        size_t bytes;
        int format;
    };

    static GraphicsState& Get();

    int format = kFormat555;
    std::vector<RegisteredBuffer> registry;
    std::array<std::unique_ptr<Pixel[]>, kColourTableSlots> colourTables;
    InterfaceColourSet interfaceColours;
    // The alpha table, built by the first canvas (or the first use).
    std::unique_ptr<uint8_t[]> alphaTable;
    int livingCanvases = 0;
    // Called when the first canvas is constructed and when the last one is destroyed. The text
    // library installs them to load the system fonts and to free every font.
    void (*firstCanvasHook)() = nullptr;
    void (*lastCanvasHook)() = nullptr;
    // At most one display device of each variant lives at a time.
    bool open555 = false;
    bool open565 = false;
};

// Returns the graphics state to its start: format 3, no registered buffers, every colour table slot
// empty, interface colours 0. The alpha table and the count of living canvases are kept. For tests.
void ResetGraphicsState();

}  // namespace velmora::graphics
