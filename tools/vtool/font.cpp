// The game's fonts:
//
//   vtool mixcc OUT.mix WIDTH HEIGHT [--cjk FONT[:FACE]] [--latin FONT] [SOURCE...]
//       renders a MIXCC font with FreeType: GB2312 cells from a Chinese font (WenQuanYi Zen Hei by
//       default), the half-width Latin cells from a monospaced font (DejaVu Sans Mono), and an
//       extra cell for every two-byte character outside GB2312 found in the SOURCE files (UTF-8
//       texts; shell-style patterns are expanded). More than 128 such characters is an error.
//   vtool latin OUT.lfn HEIGHT [--font FONT] [--cjk FONT[:FACE]]
//       renders the English font beside the game font of that cell height: the printable ASCII
//       letters of a proportional font (DejaVu Sans), on the Chinese font's baseline.
//   vtool extchars SOURCE...
//       lists the characters outside GB2312 that the sources use.
//   vtool text FONT TEXT OUT.png [--colour R,G,B] [--background R,G,B] [--scale N]
//            [--latin FONT.lfn] [--width N]
//       draws a UTF-8 text (with mark-up) with the game's own code into a PNG picture; FONT is a
//       MIXCC file or "system" for the system font; --latin adds an English font beside it,
//       --width wraps the text to N pixels as the game does (and says when it does not fit).
//   vtool info FONT.mix
#include <ft2build.h>
#include FT_FREETYPE_H
#include <glob.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "data/byte_io.h"
#include "data/gda.h"
#include "graphics/canvas.h"
#include "platform/gbk.h"
#include "platform/png_writer.h"
#include "text/canvas_text.h"
#include "text/font_library.h"
#include "text/latin_font.h"
#include "text/mixcc_file.h"
#include "text/rich_text.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

using text::MixccFontFile;

constexpr const char* kDefaultCjkFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr const char* kDefaultLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// --- code conversion

// One conversion direction of iconv, opened once.
class Converter {
  public:
    // iconv_open returns (iconv_t)-1 on failure, which is what Ok() tests; the destructor closes
    // only a descriptor that really opened.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts bytes; false when iconv refuses them.
    bool Convert(const void* in, size_t inSize, std::string* out) {
        // Callers convert a single character, which needs at most 4 output bytes. Longer output
        // overflows the buffer, iconv returns -1, and Convert returns false.
        char buffer[16];
        char* inPtr = const_cast<char*>(static_cast<const char*>(in));
        char* outPtr = buffer;
        size_t inLeft = inSize, outLeft = sizeof buffer;
        // Resets the shift state, so each call starts fresh whatever an earlier failed call left
        // behind.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
        // Flushes any pending shift sequence into the buffer before the result is taken.
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return false;
        out->assign(buffer, sizeof buffer - outLeft);
        return true;
    }

  private:
    iconv_t cd_;
};

// The Unicode code point of a two-byte GBK character, or 0.
uint32_t GbkToCodePoint(Converter& gbkToUtf32, uint8_t lead, uint8_t trail) {
    const uint8_t in[2] = {lead, trail};
    std::string out;
    if (!gbkToUtf32.Convert(in, 2, &out) || out.size() != 4) return 0;
    const auto* b = reinterpret_cast<const uint8_t*>(out.data());
    // UTF-32LE puts the low byte first: the bytes FD 56 00 00 give 0x56FD.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// Decodes UTF-8 into code points; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>* codes) {
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        // The lead byte's top bits give the number of continuation bytes: 0xxxxxxx gives 0,
        // 110xxxxx gives 1, 1110xxxx gives 2, 11110xxx gives 3. Anything else, including a stray
        // continuation byte, is malformed.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0) return false;
        // 0x3F >> extra keeps the 5, 4 or 3 payload bits of the lead. For C3 A9, code starts as 3,
        // then 3 << 6 | 0x29 = 0xE9.
        uint32_t code = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the text is malformed rather than silently dropped.
            if (i + k >= text.size()) return false;
            const uint8_t c = static_cast<uint8_t>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = code << 6 | (c & 0x3F);
        }
        codes->push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// --- the extra-character table

struct ExtraChar {
    // Packed as lead | trail << 8, the same packing the MIXCC extChars list and the display code
    // below unpack.
    uint16_t code;       // lead byte low, trail byte high
    uint32_t codePoint;  // for rendering
};

// Patterns that match nothing add no files and raise no error. The sorted, deduplicated result
// means a file named by two patterns is read once and files are read in a fixed order.
std::vector<std::string> ExpandSources(const std::vector<std::string>& patterns) {
    std::vector<std::string> files;
    for (const std::string& pattern : patterns) {
        glob_t g{};
        if (glob(pattern.c_str(), 0, nullptr, &g) == 0) {
            for (size_t i = 0; i < g.gl_pathc; ++i) files.push_back(g.gl_pathv[i]);
        }
        globfree(&g);
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// Every two-byte GBK character outside GB2312 used by the sources, in code order. False (with a
// message) for an unreadable source or a text that is not UTF-8.
bool CollectExtraChars(const std::vector<std::string>& patterns, std::vector<ExtraChar>* extras,
                       std::string* error) {
    Converter toGbk("GBK", "UTF-32LE");
    if (!toGbk.Ok()) {
        *error = "iconv has no GBK";
        return false;
    }
    // Keyed by the packed code, so a character used many times is kept once. Because the trail
    // byte sits in the high half, the map orders by trail byte, then lead byte.
    std::map<uint16_t, uint32_t> found;
    for (const std::string& path : ExpandSources(patterns)) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(path, &bytes)) {
            *error = "cannot read " + path;
            return false;
        }
        std::vector<uint32_t> codes;
        if (!DecodeUtf8(std::string(bytes.begin(), bytes.end()), &codes)) {
            *error = path + " is not UTF-8";
            return false;
        }
        for (uint32_t code : codes) {
            // ASCII characters have their own Latin cells and never need an extra cell.
            if (code < 0x80) continue;
            // Splits the code point into UTF-32LE bytes, low byte first, to match the converter's
            // input encoding.
            const uint8_t in[4] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                                   static_cast<uint8_t>(code >> 16),
                                   static_cast<uint8_t>(code >> 24)};
            std::string gbk;
            // Characters GBK does not have are the table builder's to refuse; nothing to draw.
            if (!toGbk.Convert(in, 4, &gbk) || gbk.size() != 2) continue;
            const auto lead = static_cast<uint8_t>(gbk[0]), trail = static_cast<uint8_t>(gbk[1]);
            // A non-negative cell means the character already has a GB2312 cell; only characters
            // without one need an extra cell.
            if (text::Gb2312Cell(lead, trail) >= 0) continue;
            found[static_cast<uint16_t>(lead | trail << 8)] = code;
        }
    }
    extras->clear();
    for (const auto& [code, codePoint] : found) extras->push_back({code, codePoint});
    // The whole list is put into the message so that the user can see every character to replace,
    // not just the count.
    if (extras->size() > static_cast<size_t>(text::kMixccMaxExtChars)) {
        std::ostringstream message;
        message << extras->size()
                << " characters outside GB2312 are used, but a font holds at most 128 extra "
                   "characters; use common characters instead of:";
        for (const ExtraChar& e : *extras) {
            const char gbk[3] = {static_cast<char>(e.code & 0xFF), static_cast<char>(e.code >> 8),
                                 0};
            message << ' ' << Display(gbk);
        }
        *error = message.str();
        return false;
    }
    return true;
}

// --- rendering with FreeType

class Face {
  public:
    ~Face() {
        if (face_) FT_Done_Face(face_);
    }
    // A suffix of digits after the last colon picks a face in a collection: "zenhei.ttc:1" opens
    // face 1. A colon followed by anything else, or by nothing, stays part of the path.
    bool Open(FT_Library library, const std::string& fontName) {
        std::string path = fontName;
        long index = 0;
        const size_t colon = fontName.rfind(':');
        if (colon != std::string::npos && colon + 1 < fontName.size() &&
            fontName.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
            path = fontName.substr(0, colon);
            index = std::stol(fontName.substr(colon + 1));
        }
        return FT_New_Face(library, path.c_str(), index, &face_) == 0;
    }
    FT_Face Get() const { return face_; }

  private:
    FT_Face face_ = nullptr;
};

// A rendered glyph: coverage 0 to 255, its placement relative to the pen origin on the baseline.
struct Rendered {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

bool Render(FT_Face face, uint32_t codePoint, Rendered* out) {
    // Glyph index 0 is the font's missing-glyph box, so characters the font lacks report false and
    // callers skip them instead of drawing boxes.
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0) return false;
    // FT_LOAD_NO_BITMAP makes FreeType render from outlines even when the font embeds bitmaps, so
    // every size gets the same antialiased coverage.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) !=
            0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // Only 8-bit grey coverage is copied; any other pixel mode is treated as a failed render.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    out->left = face->glyph->bitmap_left;
    out->top = face->glyph->bitmap_top;
    out->width = static_cast<int>(bitmap.width);
    out->rows = static_cast<int>(bitmap.rows);
    // The advance is in 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
    // so 600 becomes (600 + 32) >> 6 = 9.
    out->advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    out->coverage.assign(static_cast<size_t>(out->width) * out->rows, 0);
    for (int r = 0; r < out->rows; ++r) {
        // The pitch can exceed the width, so rows are copied one at a time to drop the padding.
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
        std::copy(row, row + out->width,
                  out->coverage.begin() + static_cast<ptrdiff_t>(r) * out->width);
    }
    return true;
}

// Puts a rendered glyph into a cell: centred in the first areaWidth pixels, its baseline at row
// baseline; coverage becomes 4-bit nibbles. Ink outside the area is cut.
void Place(const Rendered& g, MixccFontFile& font, int cell, int areaWidth, int baseline) {
    // Centre the ink in the area, so that glyphs of different widths sit evenly.
    int x0 = (areaWidth - g.width) / 2;
    // A glyph wider than the area starts at its left edge, and its right side is cut by the check
    // below.
    if (g.width > areaWidth) x0 = 0;
    const int y0 = baseline - g.top;
    uint8_t* glyph = font.glyphs.data() + static_cast<size_t>(cell) * font.GlyphBytes();
    const int rowBytes = font.RowBytes();
    for (int r = 0; r < g.rows; ++r) {
        const int y = y0 + r;
        if (y < 0 || y >= font.height) continue;
        for (int c = 0; c < g.width; ++c) {
            const int x = x0 + c;
            if (x < 0 || x >= areaWidth) continue;
            // Maps coverage from 0 to 255 onto 0 to 15, rounded: 255 gives 15 and 128 gives (1920
            // + 127) / 255 = 8.
            const int nibble = (g.coverage[static_cast<size_t>(r) * g.width + c] * 15 + 127) / 255;
            // Zero coverage leaves the byte alone; the cells start zeroed, so blank pixels need no
            // write.
            if (nibble == 0) continue;
            // Two pixels share a byte: even x goes in the high nibble and odd x in the low nibble,
            // and the other half is preserved.
            uint8_t& b = glyph[static_cast<size_t>(y) * rowBytes + x / 2];
            b = static_cast<uint8_t>(x % 2 == 0 ? (b & 0x0F) | nibble << 4 : (b & 0xF0) | nibble);
        }
    }
}

struct BuildOptions {
    int width = 0, height = 0;
    std::string cjk = kDefaultCjkFont;
    std::string latin = kDefaultLatinFont;
    std::vector<std::string> sources;
};

// FreeType, started for one build and stopped after it.
struct FreeType {
    FreeType() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FreeType() {
        if (library) FT_Done_FreeType(library);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
    bool Ok() const { return library != nullptr; }
    FT_Library library = nullptr;
};

// The Chinese size of a cell: the largest at which a full ideograph leaves a pixel between
// neighbours; and the one baseline of every font of that cell, the reference ideograph centred
// vertically. The English fonts take the same baseline, so that mixed texts stand on one line.
bool FitCjk(FT_Face cjk, const std::string& name, int width, int height, int* size, int* baseline,
            std::string* error) {
    // Every font of a cell height takes its size and baseline from this one character.
    const uint32_t kReference = 0x56FD;  // 国, a character that fills its square
    Rendered reference;
    // Starts two pixels above the cell height and shrinks. If nothing fits before size 4, size 4
    // is used with the last render's measurements.
    int cjkSize = height + 2;
    for (; cjkSize > 4; --cjkSize) {
        // Width 0 tells FreeType to use the same value as the height.
        FT_Set_Pixel_Sizes(cjk, 0, static_cast<FT_UInt>(cjkSize));
        if (!Render(cjk, kReference, &reference)) {
            *error = name + " has no Chinese characters";
            return false;
        }
        // Requiring width - 1 and height - 1 leaves at least one blank pixel between neighbouring
        // ideographs.
        if (reference.width <= width - 1 && reference.rows <= height - 1) break;
    }
    *size = cjkSize;
    *baseline = (height - reference.rows) / 2 + reference.top;
    return true;
}

// Extra characters are collected first, so a bad source fails before FreeType starts. The CJK size
// and baseline come next, because the Latin fit depends on that baseline.
bool BuildMixcc(const BuildOptions& options, MixccFontFile* font, std::string* error) {
    std::vector<ExtraChar> extras;
    if (!CollectExtraChars(options.sources, &extras, error)) return false;

    FreeType freeType;
    Face cjk, latin;
    if (!freeType.Ok()) {
        *error = "FreeType does not start";
        return false;
    }
    if (!cjk.Open(freeType.library, options.cjk)) {
        *error = "cannot open " + options.cjk;
        return false;
    }
    if (!latin.Open(freeType.library, options.latin)) {
        *error = "cannot open " + options.latin;
        return false;
    }
    int cjkSize = 0, baseline = 0;
    if (!FitCjk(cjk.Get(), options.cjk, options.width, options.height, &cjkSize, &baseline,
                error)) {
        return false;
    }

    // The Latin size: the largest whose advance fits half the cell and whose capitals and
    // descenders fit between the cell's top and bottom around the common baseline.
    const int half = options.width / 2;
    int latinSize = cjkSize;
    Rendered capital, descender;
    // 'M' measures the capital height and width, and 'g' gives the descent below the baseline as
    // rows - top. The search starts at the Chinese size and shrinks to the first size that fits.
    for (; latinSize > 4; --latinSize) {
        FT_Set_Pixel_Sizes(latin.Get(), 0, static_cast<FT_UInt>(latinSize));
        if (!Render(latin.Get(), 'M', &capital) || !Render(latin.Get(), 'g', &descender)) {
            *error = options.latin + " has no Latin letters";
            return false;
        }
        if (capital.advance <= half && capital.width <= half && capital.top <= baseline &&
            baseline + (descender.rows - descender.top) <= options.height) {
            break;
        }
    }

    *font = MixccFontFile{};
    font->width = options.width;
    font->height = options.height;
    font->hasFormat = true;
    font->format = "WenQuanYi Zen Hei " + std::to_string(cjkSize) + "px, DejaVu Sans Mono " +
                   std::to_string(latinSize) + "px";
    // Every cell starts blank, so characters the fonts lack stay empty.
    font->glyphs.assign(static_cast<size_t>(text::kMixccCells) * font->GlyphBytes(), 0);

    Converter toUtf32("UTF-32LE", "GBK");
    if (!toUtf32.Ok()) {
        *error = "iconv has no GBK";
        return false;
    }
    // The CJK face is sized again because, when FitCjk runs out of sizes, the face was last set
    // one pixel above the size it returned.
    FT_Set_Pixel_Sizes(cjk.Get(), 0, static_cast<FT_UInt>(cjkSize));
    Rendered g;
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        if (lead >= 0xAA && lead <= 0xAF) continue;  // no characters; Latin and extra cells
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const uint32_t code =
                GbkToCodePoint(toUtf32, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
            // Code 0 means the conversion failed. 0x3000, the ideographic space, is left as a
            // blank cell.
            if (code == 0 || code == 0x3000 || !Render(cjk.Get(), code, &g)) continue;
            Place(g, *font,
                  text::Gb2312Cell(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)),
                  options.width, baseline);
        }
    }
    // Extra characters fill consecutive cells from kMixccExtCell in table order. The code is
    // recorded even when the font has no glyph, so entry i of extChars always matches cell
    // kMixccExtCell + i.
    for (const ExtraChar& e : extras) {
        if (Render(cjk.Get(), e.codePoint, &g)) {
            Place(g, *font, text::kMixccExtCell + static_cast<int>(font->extChars.size()),
                  options.width, baseline);
        } else {
            std::cerr << "vtool: warning: no glyph for U+" << std::hex << e.codePoint << std::dec
                      << "\n";
        }
        font->extChars.push_back(e.code);
    }
    FT_Set_Pixel_Sizes(latin.Get(), 0, static_cast<FT_UInt>(latinSize));
    // Printable ASCII from '!' to '~' goes in cells indexed by the character code, centred in half
    // a cell. The space cell stays blank.
    for (int c = 0x21; c < 0x7F; ++c) {
        if (Render(latin.Get(), static_cast<uint32_t>(c), &g)) {
            Place(g, *font, text::kMixccLatinCell + c, half, baseline);
        }
    }
    return true;
}

// Any argument that is not a known option is taken as a source pattern, including mistyped
// options.
int RunMixcc(const Args& args) {
    const char* usage =
        "usage: vtool mixcc OUT.mix WIDTH HEIGHT [--cjk FONT[:FACE]] "
        "[--latin FONT] [SOURCE...]";
    if (args.size() < 3) return Fail(usage);
    BuildOptions options;
    // atoi gives 0 for a non-number, which the range check below rejects.
    options.width = std::atoi(args[1].c_str());
    options.height = std::atoi(args[2].c_str());
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--cjk" && i + 1 < args.size()) {
            options.cjk = args[++i];
        } else if (args[i] == "--latin" && i + 1 < args.size()) {
            options.latin = args[++i];
        } else {
            options.sources.push_back(args[i]);
        }
    }
    // An even width keeps the half-width Latin cells whole.
    if (options.width < 2 || options.width > text::kMixccMaxCell || options.width % 2 != 0 ||
        options.height < 2 || options.height > text::kMixccMaxCell) {
        return Fail("the cell width must be even and 2 to 40, the height 2 to 40");
    }
    MixccFontFile font;
    std::string error;
    if (!BuildMixcc(options, &font, &error)) return Fail(args[0] + ": " + error);
    ByteWriter out;
    if (!text::WriteMixccFont(&out, font, &error)) return Fail(args[0] + ": " + error);
    if (!WriteFile(args[0], out.Bytes())) return Fail("cannot write " + args[0]);
    return 0;
}

VTOOL_COMMAND(mixcc, "mixcc", "OUT.mix WIDTH HEIGHT [--cjk FONT[:FACE]] [--latin FONT] [SOURCE...]",
              "renders a game font; extra characters are collected from the UTF-8 SOURCE files",
              RunMixcc);

// --- English fonts

constexpr const char* kDefaultEnglishFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Renders the printable ASCII letters of a proportional font for a cell of this height, on the
// baseline the MIXCC fonts of the cell use: the largest size whose tall letters and descenders
// stay inside the cell.
bool BuildLatin(int height, const std::string& fontName, const std::string& cjkName,
                text::LatinFontFile* font, std::string* error) {
    // FitCjk is called with width equal to height, so the baseline matches a MIXCC font with
    // square cells of this height.
    FreeType freeType;
    Face cjk, face;
    if (!freeType.Ok()) {
        *error = "FreeType does not start";
        return false;
    }
    if (!cjk.Open(freeType.library, cjkName) || !face.Open(freeType.library, fontName)) {
        *error = "cannot open " + cjkName + " or " + fontName;
        return false;
    }
    int cjkSize = 0, baseline = 0;
    if (!FitCjk(cjk.Get(), cjkName, height, height, &cjkSize, &baseline, error)) return false;
    // Starts above the cell height and shrinks until capitals, ascenders, descenders and digits
    // all keep within the cell around the shared baseline.
    int size = height + 4;
    Rendered g;
    for (; size > 4; --size) {
        FT_Set_Pixel_Sizes(face.Get(), 0, static_cast<FT_UInt>(size));
        bool fits = true;
        for (const char* c = "MbdhklfgjpqyQ0"; *c && fits; ++c) {
            if (!Render(face.Get(), static_cast<uint8_t>(*c), &g)) {
                *error = fontName + " has no Latin letters";
                return false;
            }
            fits = g.top <= baseline && baseline + (g.rows - g.top) <= height;
        }
        if (fits) break;
    }
    *font = text::LatinFontFile{};
    font->height = height;
    font->first = 0x20;
    // Glyphs run from the space to '~'. Each glyph's picture is width bytes by height rows,
    // appended to pixels at its offset.
    for (int c = 0x20; c < 0x7F; ++c) {
        text::LatinGlyph glyph;
        glyph.offset = static_cast<uint32_t>(font->pixels.size());
        if (Render(face.Get(), static_cast<uint32_t>(c), &g)) {
            // Ink that would stand out of the cell is cut; a glyph keeps at least its advance.
            glyph.advance = static_cast<uint8_t>(std::clamp(g.advance, 1, 40));
            glyph.left = static_cast<int8_t>(std::clamp(g.left, text::kLatinMinLeft, 8));
            glyph.width = static_cast<uint8_t>(std::clamp(g.width, 0, text::kLatinMaxWidth));
            font->pixels.resize(font->pixels.size() + size_t{glyph.width} * height, 0);
            uint8_t* picture = font->pixels.data() + glyph.offset;
            for (int r = 0; r < g.rows; ++r) {
                const int y = baseline - g.top + r;
                // Rows above or below the cell are cut, the same as in MIXCC cells.
                if (y < 0 || y >= height) continue;
                for (int col = 0; col < glyph.width; ++col) {
                    const int coverage = g.coverage[static_cast<size_t>(r) * g.width + col];
                    picture[static_cast<size_t>(y) * glyph.width + col] =
                        static_cast<uint8_t>((coverage * 15 + 127) / 255);
                }
            }
        } else {
            // A character the font cannot render gets no pixels, only an advance of a third of the
            // size, so text around it still moves on.
            glyph.advance = static_cast<uint8_t>(std::max(1, size / 3));
        }
        font->glyphs.push_back(glyph);
    }
    return true;
}

// Unlike mixcc, this command fails on any unknown argument.
int RunLatin(const Args& args) {
    const char* usage = "usage: vtool latin OUT.lfn HEIGHT [--font FONT] [--cjk FONT[:FACE]]";
    if (args.size() < 2) return Fail(usage);
    const int height = std::atoi(args[1].c_str());
    std::string fontName = kDefaultEnglishFont, cjkName = kDefaultCjkFont;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--font" && i + 1 < args.size()) {
            fontName = args[++i];
        } else if (args[i] == "--cjk" && i + 1 < args.size()) {
            cjkName = args[++i];
        } else {
            return Fail(usage);
        }
    }
    if (height < 6 || height > text::kLatinMaxHeight) return Fail("the height must be 6 to 40");
    text::LatinFontFile font;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!BuildLatin(height, fontName, cjkName, &font, &error) ||
        !text::WriteLatinFont(font, &bytes, &error)) {
        return Fail(args[0] + ": " + error);
    }
    // The written bytes are read back with the game's reader, and nothing is written to disk if
    // the reader rejects them.
    text::LatinFontFile back;
    if (!text::ReadLatinFont(bytes.data(), bytes.size(), &back, &error)) {
        return Fail(args[0] + ": does not read back: " + error);
    }
    if (!WriteFile(args[0], bytes)) return Fail("cannot write " + args[0]);
    return 0;
}

VTOOL_COMMAND(latin, "latin", "OUT.lfn HEIGHT [--font FONT] [--cjk FONT[:FACE]]",
              "renders the English font that goes beside the game font of that cell height",
              RunLatin);

// Every argument is a source pattern. Each line shows the character, then its two GBK bytes in
// hex, lead byte first.
int RunExtChars(const Args& args) {
    std::vector<ExtraChar> extras;
    std::string error;
    if (!CollectExtraChars(args, &extras, &error)) return Fail(error);
    for (const ExtraChar& e : extras) {
        const char gbk[3] = {static_cast<char>(e.code & 0xFF), static_cast<char>(e.code >> 8), 0};
        std::cout << Display(gbk) << "  " << Hex(reinterpret_cast<const uint8_t*>(gbk), 2) << "\n";
    }
    std::cout << extras.size() << " characters outside GB2312\n";
    return 0;
}

VTOOL_COMMAND(extchars, "extchars", "SOURCE...",
              "lists the characters outside GB2312 used by UTF-8 texts (patterns allowed)",
              RunExtChars);

// --- drawing a text with the game's code

bool ParseColour(const std::string& text, int rgb[3]) {
    // Succeeds only when all three comma-separated integers are read.
    return std::sscanf(text.c_str(), "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) == 3;
}

int RunText(const Args& args) {
    const char* usage =
        "usage: vtool text FONT TEXT OUT.png [--colour R,G,B] [--background R,G,B] [--scale N] "
        "[--latin FONT.lfn] [--width N]";
    if (args.size() < 3) return Fail(usage);
    int colour[3] = {0, 0, 0}, background[3] = {255, 255, 255};
    int scale = 1;
    std::vector<uint8_t> latin;
    int wrapWidth = 0;
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--width" && i + 1 < args.size()) {
            // A width below 1 is raised to 1, because 0 means no wrapping.
            wrapWidth = std::max(1, std::atoi(args[++i].c_str()));
            continue;
        }
        if (args[i] == "--latin" && i + 1 < args.size()) {
            if (!ReadFile(args[++i], &latin)) return Fail("cannot read " + args[i]);
            continue;
        }
        if (args[i] == "--scale" && i + 1 < args.size()) {
            scale = std::clamp(std::atoi(args[++i].c_str()), 1, 8);
            continue;
        }
        // A --colour or --background value that does not parse falls through to the usage failure.
        if (args[i] == "--colour" && i + 1 < args.size() && ParseColour(args[i + 1], colour)) {
            ++i;
        } else if (args[i] == "--background" && i + 1 < args.size() &&
                   ParseColour(args[i + 1], background)) {
            ++i;
        } else {
            return Fail(usage);
        }
    }
    const bool system = args[0] == "system";
    std::vector<uint8_t> bytes;
    if (!system && !ReadFile(args[0], &bytes)) return Fail("cannot read " + args[0]);
    // The game's text code works on GBK, so the UTF-8 argument is converted before it is measured
    // or drawn.
    std::string gbk = Utf8ToGbk(args[1]);

    text::InstallCanvasFontHooks();
    constexpr int kSlot = 0, kMargin = 8;
    int width = 0, height = 0;
    if (system) {
        // The system font has no measuring pass: 8 pixels a Latin character, 16 a Chinese one.
        for (size_t i = 0; i < gbk.size(); ++i) {
            // A byte of 0x80 or above is a lead byte: its trail byte is skipped and the character
            // is 16 wide. "A中" measures 8 + 16 = 24.
            width += static_cast<uint8_t>(gbk[i]) >= 0x80 ? (++i, 16) : 8;
        }
        height = 18;
    } else {
        // Both checks are needed before measuring, since drawing and measuring go through slot 0.
        if (!text::LoadFontFromMemory(kSlot, bytes.data(), bytes.size()) ||
            !text::FontLoaded(kSlot)) {
            return Fail(args[0] + ": not a valid MIXCC font");
        }
        if (!latin.empty() && !text::LoadLatinFontFromMemory(kSlot, latin.data(), latin.size())) {
            return Fail("not a valid English font");
        }
        if (wrapWidth > 0) {
            // The wrapped text from the layout replaces the input, so measuring and drawing both
            // see the text as the game would wrap it.
            const text::TextLayout layout = text::WrapText(kSlot, wrapWidth, gbk.c_str());
            if (!layout.Fits()) std::cerr << "vtool: the text does not fit " << wrapWidth << "\n";
            gbk = layout.text;
        }
        text::MeasureText(kSlot, &width, &height, gbk.c_str());
    }
    graphics::Canvas555 canvas;
    // An 8-pixel margin is added on every side of the measured text.
    if (!canvas.Create(width + 2 * kMargin, height + 2 * kMargin)) {
        return Fail("the picture would be too large");
    }
    canvas.Clear(canvas.MakeColour(background[0], background[1], background[2]));
    const graphics::Pixel ink = canvas.MakeColour(colour[0], colour[1], colour[2]);
    if (system) {
        text::SetTextColour(canvas, ink, 0, 0);
        text::DrawSystemText(canvas, kMargin, kMargin, gbk.c_str());
    } else {
        text::DrawText(canvas, kSlot, kMargin, kMargin, gbk.c_str(), ink);
        text::FreeFont(kSlot);
    }
    // Enlarged pixel for pixel, for looking at small fonts.
    std::vector<graphics::Pixel> pixels(static_cast<size_t>(canvas.Width()) * scale *
                                        canvas.Height() * scale);
    // Nearest-neighbour enlargement: output pixel (x, y) copies source pixel (x / scale, y /
    // scale), so with scale 3 output column 7 comes from column 2.
    for (int y = 0; y < canvas.Height() * scale; ++y) {
        for (int x = 0; x < canvas.Width() * scale; ++x) {
            pixels[static_cast<size_t>(y) * canvas.Width() * scale + x] =
                canvas.Pixels()[static_cast<size_t>(y / scale) * canvas.Width() + x / scale];
        }
    }
    if (!platform::WritePng(args[2], pixels.data(), canvas.Width() * scale, canvas.Height() * scale,
                            canvas.Format())) {
        return Fail("cannot write " + args[2]);
    }
    return 0;
}

VTOOL_COMMAND(text, "text",
              "FONT TEXT OUT.png [--colour R,G,B] [--background R,G,B] [--scale N] "
              "[--latin FONT.lfn] [--width N]",
              "draws a UTF-8 text with mark-up in a MIXCC font (or \"system\") into a picture",
              RunText);

// --- vtool info for MIXCC fonts

bool DetectMixcc(const InfoInput& input) {
    // sizeof kTag - 1 leaves out the terminating NUL, so only the ten tag characters are compared.
    static const char kTag[] = "iMIXCCVER=";
    return input.bytes.size() >= sizeof kTag - 1 &&
           std::memcmp(input.bytes.data(), kTag, sizeof kTag - 1) == 0;
}

// A cell counts as used when any byte of its glyph is non-zero, so a glyph left blank counts as
// unused.
bool CellUsed(const MixccFontFile& font, int cell) {
    const uint8_t* glyph = font.glyphs.data() + static_cast<size_t>(cell) * font.GlyphBytes();
    return std::any_of(glyph, glyph + font.GlyphBytes(), [](uint8_t b) { return b != 0; });
}

int PrintMixcc(const InfoInput& input, bool json, std::ostream& out) {
    ByteReader in(input.bytes);
    MixccFontFile font;
    std::string error;
    if (!text::ReadMixccFont(in, &font, &error)) {
        if (json) {
            out << "{\"format\": \"mixcc\", \"valid\": false, \"error\": " << JsonString(error)
                << "}\n";
        } else {
            out << input.path << ": MIXCC font, invalid: " << error << "\n";
        }
        return 1;
    }
    int gb2312 = 0, latin = 0;
    // Walks the same GB2312 rows BuildMixcc fills, skipping rows 0xAA to 0xAF.
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        if (lead >= 0xAA && lead <= 0xAF) continue;
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            gb2312 += CellUsed(
                font, text::Gb2312Cell(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)));
        }
    }
    // Counts Latin cells for codes 1 to 0x7F, which also covers cells below '!' that mixcc leaves
    // blank.
    for (int c = 1; c < 0x80; ++c) latin += CellUsed(font, text::kMixccLatinCell + c);
    std::string extras;
    for (uint16_t code : font.extChars) {
        const char gbk[3] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8), 0};
        extras += Display(gbk);
    }
    // Bytes the reader did not consume after the glyph table are reported, not treated as an
    // error.
    const int64_t trailing = in.Remaining();
    if (json) {
        out << "{\"format\": \"mixcc\", \"valid\": true, \"version\": " << font.version
            << ", \"width\": " << font.width << ", \"height\": " << font.height
            << ", \"glyphBytes\": " << font.GlyphBytes() << ", \"extChars\": " << JsonString(extras)
            << ", \"formatString\": "
            << (font.hasFormat ? JsonString(Display(font.format)) : "null")
            << ", \"gb2312Glyphs\": " << gb2312 << ", \"latinGlyphs\": " << latin
            << ", \"trailingBytes\": " << trailing << "}\n";
    } else {
        out << input.path << ": MIXCC font version " << font.version << "\n"
            << "  cell " << font.width << " x " << font.height << ", " << font.GlyphBytes()
            << " bytes a glyph, Latin characters " << font.width / 2 << " wide\n"
            << "  " << gb2312 << " GB2312 glyphs drawn, " << latin << " Latin glyphs\n"
            << "  " << font.extChars.size() << " extra characters" << (extras.empty() ? "" : ": ")
            << extras << "\n";
        if (font.hasFormat) out << "  format string: " << Display(font.format) << "\n";
        if (trailing) out << "  " << trailing << " bytes after the glyph table\n";
    }
    return 0;
}

VTOOL_INFO_FORMAT(mixcc, "mixcc", 20, DetectMixcc, PrintMixcc);

// --- vtool check-data: the four fonts named by the game settings exist in Font/ and read.

void CheckFonts(CheckReport& report) {
    // A missing or unreadable settings table makes this check return quietly; the comment on the
    // next line says where that is reported.
    const std::string settings = report.Find("User/gameset.gda");
    GdaFile table;
    if (settings.empty() || !table.LoadFile(settings)) return;  // the table check reports it
    for (const char* key : {"Font_Small", "Font_Middle", "Font_Large", "Font_Huge"}) {
        // A size key that the table lacks is skipped without a report.
        if (table.IndexOf(key) < 0) continue;
        const std::string name = table.CellText(table.IndexOf(key), 1);
        const std::string relative = "Font/" + name;
        const std::string path = report.Find(relative);
        // Counted before the existence test, so a missing font still counts as checked.
        report.Checked();
        if (name.empty() || path.empty()) {
            report.Missing(relative + " (" + key + ")");
            continue;
        }
        std::vector<uint8_t> bytes;
        MixccFontFile font;
        std::string error;
        ByteReader in(bytes);
        if (!ReadFile(path, &bytes)) {
            report.Problem(relative + " does not read");
            continue;
        }
        in = ByteReader(bytes);
        if (!text::ReadMixccFont(in, &font, &error)) {
            report.Problem(relative + " is not a valid font: " + error);
        } else if (font.height > 20 && std::string(key) == "Font_Huge") {
            report.Problem(relative + " is higher than 20 pixels");
        }
        // The English font beside it, as high as its cells.
        const std::string latinRelative = "Font/" + text::LatinFontName(name);
        const std::string latinPath = report.Find(latinRelative);
        report.Checked();
        text::LatinFontFile latin;
        if (latinPath.empty()) {
            report.Missing(latinRelative + " (the English font of " + key + ")");
        } else if (!ReadFile(latinPath, &bytes) ||
                   !text::ReadLatinFont(bytes.data(), bytes.size(), &latin, &error)) {
            report.Problem(latinRelative + " is not a valid English font: " + error);
        } else if (latin.height != font.height || !latin.Glyph('a') || !latin.Glyph('~')) {
            report.Problem(latinRelative + " does not match " + relative +
                           " or lacks printable letters");
        }
    }
}

VTOOL_DATA_CHECK(fonts, "fonts", CheckFonts);

}  // namespace

}  // namespace velmora::vtool
