// Fuzzes the image library reader: the directory, every picture's loading (raw, tiled, JPEG),
// every draw operation in both pixel formats and the colour tables.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "graphics/image_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora::graphics;
    ShowImageMessages(false);
    ResetGraphicsState();
    // The first byte picks the display format, so conversions of pool, pictures and keys run too.
    SetPixelFormat(size > 0 && (data[0] & 1) ? kFormat565 : kFormat555);
    {
        ImageLibrary library("fuzz.glb", std::vector<uint8_t>(data, data + size));
        Canvas555 c555;
        Canvas565 c565;
        c555.Create(24, 20);
        c565.Create(24, 20);
        Canvas& canvas = CurrentPixelFormat() == kFormat565 ? static_cast<Canvas&>(c565)
                                                            : static_cast<Canvas&>(c555);
        canvas.SetClip(2, 3, 21, 17);
        std::vector<Pixel> table(kColourTableEntries, 0x1234);
        SetColourTable(1, table.data());
        for (int i = -1; i <= library.ImageCount(); ++i) {
            const ImageRecord* record = library.Record(i);
            const int frames = record ? record->Frames() : 1;
            for (int f : {0, frames - 1, frames}) {
                library.Draw(canvas, 5, 6, i, f);
                library.DrawKeyed(canvas, -3, 4, i, f);
                library.DrawShaded(canvas, 7, -2, i, f);
                library.DrawRemapped(canvas, 1, 9, 9, i, f);
                library.DrawScaled(canvas, 1, 1, i, f, 2);
                library.DrawAlpha(canvas, 3, 3, i, f, 17);
                library.DrawContrast(canvas, 11, 2, i, f);
                library.DrawAdditive(canvas, 0, 12, i, f);
                library.GetImagePixel(i, f, 3, 5);
                library.GetImagePixel(i, f, -1, 100);
            }
            library.FillClip(canvas, i, 0);
            // Switch formats while pictures are loaded, then back.
            SetPixelFormat(CurrentPixelFormat() == kFormat555 ? kFormat565 : kFormat555);
            SetPixelFormat(CurrentPixelFormat() == kFormat555 ? kFormat565 : kFormat555);
            library.UnloadImage(i);
            library.LoadColourTables(i, 60);
        }
        library.UnloadAll();
    }
    ResetGraphicsState();
    return 0;
}
