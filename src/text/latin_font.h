// The English font file (.lfn): proportional Latin letters beside a MIXCC font of the same cell
// height, whose Latin cells are all half a Chinese character wide. Our own format, little-endian:
//
//   "VLFN"         4 bytes
//   version        u16, 1
//   height         u16, 1 to 40: the rows of every glyph (the MIXCC cell height it goes with)
//   first          u16, the code of the first character, at least 0x01
//   count          u16, the characters first .. first + count - 1, all below 0x80
//   glyphs         count x 8 bytes: advance u8 (pixels the pen moves on), width u8 (pixel
//                  columns of the picture, at most 40), left i8 (where the picture starts, from
//                  the pen; -8 to 40), a zero byte, offset u32 (of the picture in the pixels)
//   pixel count    u32
//   pixels         one byte a pixel, coverage 0 (empty) to 15; a glyph's picture is height rows
//                  of width bytes, top row first
//
// The reader checks every field and every picture against the bytes there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::text {

inline constexpr int kLatinMaxHeight = 40;
inline constexpr int kLatinMaxWidth = 40;
inline constexpr int kLatinMinLeft = -8;
inline constexpr int kLatinFirstCode = 0x01;
inline constexpr int kLatinEndCode = 0x80;

struct LatinGlyph {
    uint8_t advance = 0;
    uint8_t width = 0;
    int8_t left = 0;
    uint32_t offset = 0;
};

struct LatinFontFile {
    int height = 0;
    int first = 0x20;
    std::vector<LatinGlyph> glyphs;  // first .. first + glyphs.size() - 1
    std::vector<uint8_t> pixels;

    // The glyph of a character, or nullptr when the font has none.
    const LatinGlyph* Glyph(uint8_t c) const {
        const int i = c - first;
        return i >= 0 && i < static_cast<int>(glyphs.size()) ? &glyphs[static_cast<size_t>(i)]
                                                             : nullptr;
    }
};

// Reads a font from bytes; false with a reason for anything missing, out of range or pointing
// past the pixels.
bool ReadLatinFont(const uint8_t* bytes, size_t size, LatinFontFile* font, std::string* error);
// The file's bytes; false when a field is out of range (the same limits as the reader).
bool WriteLatinFont(const LatinFontFile& font, std::vector<uint8_t>* out, std::string* error);

}  // namespace velmora::text
