// Fuzzes the English font reader, loads what it accepts beside a small MIXCC font and draws and
// measures mixed text with it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "text/font_library.h"
#include "text/latin_font.h"
#include "text/mixcc_file.h"
#include "text/rich_text.h"

namespace {

// A MIXCC font of 4 x 4 cells, made once.
const std::vector<uint8_t>& SmallFont() {
    static const std::vector<uint8_t> bytes = [] {
        velmora::text::MixccFontFile file;
        file.width = file.height = 4;
        file.glyphs.assign(static_cast<size_t>(velmora::text::kMixccCells) * file.GlyphBytes(),
                           0x5A);
        velmora::ByteWriter out;
        velmora::text::WriteMixccFont(&out, file, nullptr);
        return out.Bytes();
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    using namespace velmora::text;
    {
        LatinFontFile font;
        std::string error;
        ReadLatinFont(data, size, &font, &error);
    }
    graphics::ResetGraphicsState();
    ResetFontLibrary();
    {
        graphics::Canvas555 canvas;
        canvas.Create(48, 24);
        const std::vector<uint8_t>& mixcc = SmallFont();
        LoadFontFromMemory(kFontSlotS, mixcc.data(), mixcc.size());
        if (LoadLatinFontFromMemory(kFontSlotS, data, size)) {
            const graphics::Pixel colour = canvas.MakeColour(250, 240, 10);
            // Every Latin code, a Chinese character and mark-up, drawn from left of the canvas.
            std::string text = "\xB0\xA1@r";
            for (int c = 1; c < 0x80; ++c) {
                if (c != '@') text += static_cast<char>(c);
            }
            DrawText(canvas, kFontSlotS, -20, 3, text.c_str(), colour);
            int width = 0, height = 0;
            MeasureText(kFontSlotS, &width, &height, text.c_str());
            WrapText(kFontSlotS, 10, text.c_str(), 10);
            WrapText(kFontSlotS, 0, text.c_str());
        }
        FreeAllFonts();
    }
    ResetFontLibrary();
    graphics::ResetGraphicsState();
    return 0;
}
