// The MIXCC font file: tagged fields followed by raw glyph data.
//
//   "MIXCCVER"       integer, at most 100
//   "m_FontWidth"    integer, 1 to 40
//   "m_FontHeight"   integer, 1 to 40
//   "m_ExtCharNum"   integer, 0 to 128
//   "m_ExtChar"      data, 256 bytes: 128 little-endian codes of the extra characters (the two
//                    bytes of the character as they stand in the text, lead byte in the low byte)
//   "FormatStrLen"   integer, optional, and then "FormatStrData" data of that length
//   glyphs           87 rows x 94 cells of width * height / 2 bytes
//
// A glyph is height pixel rows, top first; a row is width / 2 bytes, two pixels a byte, the high
// nibble the left one; a nibble is the pixel's coverage 0 (empty) to 15. Cell (lead - 0xA1) * 94 +
// (trail - 0xA1) holds GB2312 character lead trail, cell 940 + c Latin character c (left half of
// the cell only), cell 1128 + i the i-th extra character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/byte_io.h"

namespace velmora::text {

inline constexpr int kMixccMaxVersion = 100;
inline constexpr int kMixccMaxCell = 40;
inline constexpr int kMixccMaxExtChars = 128;
inline constexpr int kMixccRows = 87;
inline constexpr int kMixccCellsPerRow = 94;
inline constexpr int kMixccCells = kMixccRows * kMixccCellsPerRow;  // 8,178
inline constexpr int kMixccLatinCell = 940;
inline constexpr int kMixccExtCell = 1128;

// Cell of a GB2312 character, or -1 when lead and trail are not GB2312 (lead 0xA1 to 0xF7, trail
// 0xA1 to 0xFE).
inline int Gb2312Cell(uint8_t lead, uint8_t trail) {
    if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return -1;
    return (lead - 0xA1) * kMixccCellsPerRow + (trail - 0xA1);
}

struct MixccFontFile {
    int version = 100;
    int width = 0;
    int height = 0;
    std::vector<uint16_t> extChars;  // at most 128
    bool hasFormat = false;
    std::string format;
    std::vector<uint8_t> glyphs;  // kMixccCells * GlyphBytes()

    int GlyphBytes() const { return width * height / 2; }
    int RowBytes() const { return width / 2; }
};

// Reads the fields and checks every limit; the glyph bytes are copied into file->glyphs unless
// glyphOffset is given, in which case only the offset of the glyph data in the source is returned
// (for fonts used in place). False with a reason in *error for anything missing or out of range.
bool ReadMixccFont(ByteSource& in, MixccFontFile* file, std::string* error,
                   int64_t* glyphOffset = nullptr);

// Writes the file; false when a limit is exceeded or the glyph table has the wrong size.
bool WriteMixccFont(ByteSink* out, const MixccFontFile& file, std::string* error);

}  // namespace velmora::text
