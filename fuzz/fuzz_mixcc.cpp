// Fuzzes the MIXCC font reader (copying the glyphs, and in place as font resources are used) and
// draws characters of every kind with the loaded font onto a small canvas.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "text/font_library.h"
#include "text/mixcc_file.h"
#include "text/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    using namespace velmora::text;
    {
        ByteReader in(data, size);
        MixccFontFile file;
        std::string error;
        ReadMixccFont(in, &file, &error);
        ByteReader inPlace(data, size);
        int64_t offset = 0;
        ReadMixccFont(inPlace, &file, &error, &offset);
    }
    graphics::ResetGraphicsState();
    ResetFontLibrary();
    {
        graphics::Canvas555 canvas;
        canvas.Create(48, 24);
        LoadFontFromMemory(kFontSlotS, data, size);
        const graphics::Pixel colour = canvas.MakeColour(250, 240, 10);
        int x = -3;
        // A GB2312 character, the first and last cells, an extra character and Latin ones.
        x = DrawMixccGlyph(kFontSlotS, canvas, x, 2, 0xB0, 0xA1, colour);
        x = DrawMixccGlyph(kFontSlotS, canvas, x, -4, 0xA1, 0xA1, colour);
        x = DrawMixccGlyph(kFontSlotS, canvas, x, 20, 0xF7, 0xFE, colour);
        if (const MixccFont* font = GetFont(kFontSlotS); font && font->m_ExtCharNum > 0) {
            const uint16_t code = font->m_ExtChar[font->m_ExtCharNum - 1];
            x = DrawMixccGlyph(kFontSlotS, canvas, x, 5, code & 0xFF, code >> 8, colour);
        }
        for (uint8_t c : {uint8_t{0x01}, uint8_t{'A'}, uint8_t{0x7F}, uint8_t{0x80}}) {
            x = DrawMixccChar(kFontSlotS, canvas, x, 7, c, colour);
        }
        // The same through the mark-up text, as the game draws its texts.
        const char* text = "Ab\xB0\xA1@r@RGB(1,2,3)z\xF7\xFE";
        DrawText(canvas, kFontSlotS, 1, 1, text, colour);
        int width = 0, height = 0;
        MeasureText(kFontSlotS, &width, &height, text);
        WrapText(kFontSlotS, 12, text, 8);
        FreeAllFonts();
    }
    ResetFontLibrary();
    graphics::ResetGraphicsState();
    return 0;
}
