/*
 * Reads and writes MIXCC font files through the tagged-field helpers. The fields come in a fixed
 * order: version, cell size, the extra-character count and codes, an optional format string, then
 * the glyph table. ReadMixccFont checks each limit as it reads, then either copies the glyph table
 * or only reports where the table starts. WriteMixccFont checks the same limits and emits the
 * fields in that order.
 */
#include "text/mixcc_file.h"

#include "data/tagged.h"

namespace velmora::text {

namespace {

bool Refuse(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

bool ReadMixccFont(ByteSource& in, MixccFontFile* file, std::string* error, int64_t* glyphOffset) {
    *file = MixccFontFile{};
    // *file was reset just above, so a refused read leaves it empty.
    int32_t version = 0, width = 0, height = 0, extCount = 0;
    if (!ReadTaggedInt(in, "MIXCCVER", &version)) return Refuse(error, "no MIXCCVER field");
    // Only an upper limit applies to the version.
    if (version > kMixccMaxVersion) return Refuse(error, "version above 100");
    if (!ReadTaggedInt(in, "m_FontWidth", &width)) return Refuse(error, "no m_FontWidth field");
    if (!ReadTaggedInt(in, "m_FontHeight", &height)) return Refuse(error, "no m_FontHeight field");
    // A cell of no pixels would make glyphs of no bytes; one above 40 is more than the drawing
    // code and the files were made for.
    if (width <= 0 || width > kMixccMaxCell) return Refuse(error, "width outside 1..40");
    if (height <= 0 || height > kMixccMaxCell) return Refuse(error, "height outside 1..40");
    if (!ReadTaggedInt(in, "m_ExtCharNum", &extCount))
        return Refuse(error, "no m_ExtCharNum field");
    if (extCount < 0 || extCount > kMixccMaxExtChars) {
        return Refuse(error, "extra character count outside 0..128");
    }
    // The m_ExtChar field is always read at its full 256 bytes; only the first extCount codes are
    // kept below.
    uint8_t codes[2 * kMixccMaxExtChars] = {};
    if (!ReadTaggedData(in, "m_ExtChar", codes, sizeof codes)) {
        return Refuse(error, "no m_ExtChar field or a bad datacheck");
    }
    int32_t formatLength = 0;
    // When there is no FormatStrLen, the reader goes straight on to the glyphs and hasFormat stays
    // false.
    if (ReadTaggedInt(in, "FormatStrLen", &formatLength)) {
        // The length is checked against the bytes left in the source, so a large value cannot ask
        // for more data than exists.
        if (formatLength < 0 || formatLength > in.Remaining()) {
            return Refuse(error, "format string length out of range");
        }
        std::vector<uint8_t> format;
        if (!ReadTaggedDataVector(in, "FormatStrData", &format,
                                  static_cast<size_t>(formatLength))) {
            return Refuse(error, "no FormatStrData field or a bad datacheck");
        }
        file->hasFormat = true;
        file->format.assign(format.begin(), format.end());
    }
    file->version = version;
    file->width = width;
    file->height = height;
    for (int i = 0; i < extCount; ++i) {
        // Lead byte in the low half: the bytes 0xB0, 0xA1 give the code 0xA1B0.
        file->extChars.push_back(static_cast<uint16_t>(codes[2 * i] | (codes[2 * i + 1] << 8)));
    }
    // For a 16 x 16 cell, each glyph takes 128 bytes and the table 8178 * 128 = 1,046,784 bytes.
    const int64_t glyphBytes = int64_t{kMixccCells} * file->GlyphBytes();
    if (in.Remaining() < glyphBytes) return Refuse(error, "glyph data cut short");
    // With glyphOffset, the source's position is returned and file->glyphs stays empty; the size
    // check above still ensures the table is there.
    if (glyphOffset) {
        *glyphOffset = in.Tell();
        return true;
    }
    file->glyphs.resize(static_cast<size_t>(glyphBytes));
    if (!in.ReadExact(file->glyphs.data(), file->glyphs.size())) {
        return Refuse(error, "glyph data cut short");
    }
    return true;
}

bool WriteMixccFont(ByteSink* out, const MixccFontFile& file, std::string* error) {
    if (file.version > kMixccMaxVersion) return Refuse(error, "version above 100");
    if (file.width <= 0 || file.width > kMixccMaxCell || file.height <= 0 ||
        file.height > kMixccMaxCell) {
        return Refuse(error, "cell size outside 1..40");
    }
    if (file.extChars.size() > static_cast<size_t>(kMixccMaxExtChars)) {
        return Refuse(error, "more than 128 extra characters");
    }
    // The table must hold exactly kMixccCells glyphs of width * height / 2 bytes.
    if (file.glyphs.size() != static_cast<size_t>(kMixccCells) * file.GlyphBytes()) {
        return Refuse(error, "glyph table of the wrong size");
    }
    // Unused code entries stay zero, so the field is always written at 256 bytes.
    uint8_t codes[2 * kMixccMaxExtChars] = {};
    for (size_t i = 0; i < file.extChars.size(); ++i) {
        codes[2 * i] = static_cast<uint8_t>(file.extChars[i] & 0xFF);
        codes[2 * i + 1] = static_cast<uint8_t>(file.extChars[i] >> 8);
    }
    // The && chain stops at the first failed write, and whatever was already written stays in the
    // sink.
    bool ok = WriteTaggedInt(out, "MIXCCVER", file.version) &&
              WriteTaggedInt(out, "m_FontWidth", file.width) &&
              WriteTaggedInt(out, "m_FontHeight", file.height) &&
              WriteTaggedInt(out, "m_ExtCharNum", static_cast<int32_t>(file.extChars.size())) &&
              WriteTaggedData(out, "m_ExtChar", codes, sizeof codes);
    if (ok && file.hasFormat) {
        ok = WriteTaggedInt(out, "FormatStrLen", static_cast<int32_t>(file.format.size())) &&
             WriteTaggedData(out, "FormatStrData", file.format.data(), file.format.size());
    }
    ok = ok && out->Write(file.glyphs.data(), file.glyphs.size());
    if (!ok) return Refuse(error, "write failed");
    return true;
}

}  // namespace velmora::text
