// The system font pair carried inside the program: an 8 x 16 one-bit Latin font (256 glyphs of 16
// bytes, one byte per row, bit 7 leftmost) and a 16 x 16 one-bit Chinese font (88 rows of 94
// GB2312 cells from lead byte 0xA1, 32 bytes a glyph: 16 rows of two bytes, the first holding the
// left 8 pixels). The tables are generated from GNU Unifont at build time (tools/sysfont).
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::text {

inline constexpr size_t kSystemLatinBytes = 256 * 16;
inline constexpr int kSystemChineseRows = 88;
inline constexpr size_t kSystemChineseRowBytes = 94 * 32;
inline constexpr size_t kSystemChineseBytes = kSystemChineseRows * kSystemChineseRowBytes;

extern const uint8_t kSystemLatinFont[kSystemLatinBytes];
extern const uint8_t kSystemChineseFont[kSystemChineseBytes];

}  // namespace velmora::text
