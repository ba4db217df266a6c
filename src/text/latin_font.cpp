/*
 * Reads and writes the English font file laid out in latin_font.h. ReadLatinFont decodes the
 * header and glyph records and copies the pixels, then hands the result to Invalid. WriteLatinFont
 * checks the same limits with Invalid before it emits anything, so a file it writes passes the
 * reader's checks.
 */
#include "text/latin_font.h"

#include <cstring>

namespace velmora::text {

namespace {

// The header is the magic, then version, height, first and count at two bytes each; each glyph
// record is eight bytes.
constexpr size_t kHeaderBytes = 12;
constexpr size_t kGlyphBytes = 8;

uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The top byte is cast before its shift because p[3] is promoted to int, and shifting a value of
// 0x80 or more left by 24 would overflow it.
uint32_t GetU32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Put(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool Refuse(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// The limits shared by the reader and the writer; null when the font keeps them.
const char* Invalid(const LatinFontFile& font) {
    // The character range is first .. first + size - 1: first 0x20 with 96 glyphs ends at 0x7F and
    // passes, while 97 glyphs would reach 0x80 and fail.
    if (font.height < 1 || font.height > kLatinMaxHeight) return "height outside 1..40";
    if (font.first < kLatinFirstCode || font.first + font.glyphs.size() > size_t{kLatinEndCode})
        return "characters outside 0x01..0x7F";
    for (const LatinGlyph& g : font.glyphs) {
        if (g.width > kLatinMaxWidth) return "a glyph wider than 40";
        if (g.left < kLatinMinLeft || g.left > kLatinMaxWidth)
            return "a glyph placed outside -8..40";
        // Computed in 64 bits so that an offset near 2^32 plus width * height cannot wrap around
        // to a small value.
        const uint64_t end = uint64_t{g.offset} + uint64_t{g.width} * font.height;
        if (end > font.pixels.size()) return "a glyph's picture runs past the pixels";
    }
    for (uint8_t p : font.pixels) {
        if (p > 15) return "a coverage above 15";
    }
    return nullptr;
}

}  // namespace

bool ReadLatinFont(const uint8_t* bytes, size_t size, LatinFontFile* font, std::string* error) {
    *font = LatinFontFile{};
    // *font was emptied above, so every refusal leaves the caller an empty font.
    if (!bytes || size < kHeaderBytes) return Refuse(error, "shorter than its header");
    if (std::memcmp(bytes, "VLFN", 4) != 0) return Refuse(error, "not an English font");
    if (GetU16(bytes + 4) != 1) return Refuse(error, "unknown version");
    LatinFontFile read;
    read.height = GetU16(bytes + 6);
    read.first = GetU16(bytes + 8);
    const size_t count = GetU16(bytes + 10);
    // Capping count at 128 keeps glyphsEnd at most 12 + 128 * 8 = 1036.
    if (count > size_t{kLatinEndCode}) return Refuse(error, "characters outside 0x01..0x7F");
    const size_t glyphsEnd = kHeaderBytes + count * kGlyphBytes;
    if (size < glyphsEnd + 4) return Refuse(error, "glyph table cut short");
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* g = bytes + kHeaderBytes + i * kGlyphBytes;
        read.glyphs.push_back({g[0], g[1], static_cast<int8_t>(g[2]), GetU32(g + 4)});
        if (g[3] != 0) return Refuse(error, "a glyph's spare byte is not zero");
    }
    const uint32_t pixelCount = GetU32(bytes + glyphsEnd);
    // The check above guarantees size >= glyphsEnd + 4, so this subtraction cannot underflow;
    // trailing bytes are refused too.
    if (size - glyphsEnd - 4 != pixelCount) {
        return Refuse(error, "the pixels do not fill the file exactly");
    }
    read.pixels.assign(bytes + glyphsEnd + 4, bytes + size);
    // Offsets and widths can only be checked once the pixels are known.
    if (const char* reason = Invalid(read)) return Refuse(error, reason);
    *font = std::move(read);
    return true;
}

bool WriteLatinFont(const LatinFontFile& font, std::vector<uint8_t>* out, std::string* error) {
    if (const char* reason = Invalid(font)) return Refuse(error, reason);
    // out is cleared only after validation, so a refused font leaves it as it was.
    out->clear();
    for (char c : {'V', 'L', 'F', 'N'}) out->push_back(static_cast<uint8_t>(c));
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(font.height), 2);
    Put(out, static_cast<uint32_t>(font.first), 2);
    Put(out, static_cast<uint32_t>(font.glyphs.size()), 2);
    for (const LatinGlyph& g : font.glyphs) {
        out->push_back(g.advance);
        out->push_back(g.width);
        out->push_back(static_cast<uint8_t>(g.left));
        out->push_back(0);
        Put(out, g.offset, 4);
    }
    Put(out, static_cast<uint32_t>(font.pixels.size()), 4);
    for (uint8_t p : font.pixels) out->push_back(p);
    return true;
}

}  // namespace velmora::text
