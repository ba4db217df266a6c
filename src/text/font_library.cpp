/*
 * Keeps one process-wide font library, made lazily on first use: numbered slots of two-byte fonts
 * with a matching Latin font per slot, named in-memory font resources, the default slot choices
 * and a flag for the system font. A two-byte font comes either from a registered resource, whose
 * glyph bytes the slot borrows in place, or from a data file, whose glyphs the slot owns. Drawing
 * finds a GB2312 cell or an extra character code and blends 4-bit pixels into the canvas.
 * InstallCanvasFontHooks ties the system-font flag to the first canvas and frees every font when
 * the last canvas goes.
 */
#include "text/font_library.h"

#include <array>
#include <cstdio>
#include <map>

#include "data/byte_io.h"
#include "data/fatal.h"
#include "data/paths.h"
#include "graphics/graphics_state.h"
#include "text/mixcc_file.h"

namespace velmora::text {

namespace {

// Only the pointer is kept, so the registered bytes must outlive every slot that borrows glyphs
// from them.
struct FontResource {
    const uint8_t* bytes;
    size_t size;
};

struct FontLibraryState {
    bool systemLoaded = false;
    std::array<MixccFont, kFontSlots> slots;
    std::array<LatinFontFile, kFontSlots> latin;  // height 0: none
    std::map<std::string, FontResource> resources;
    DefaultFonts defaults;
};

// A function-local static, so the state exists before any first call that needs it.
FontLibraryState& State() {
    static FontLibraryState state;
    return state;
}

// Fills a slot from a parsed file; the glyph table is either moved in or points at borrowed bytes.
void FillSlot(MixccFont& font, MixccFontFile& file, const uint8_t* borrowedGlyphs) {
    font.m_FontWidth = file.width;
    font.m_FontHeight = file.height;
    font.glyphBytes = file.GlyphBytes();
    // The count comes from the parsed file; drawing later searches only these entries.
    font.m_ExtCharNum = static_cast<int32_t>(file.extChars.size());
    for (size_t i = 0; i < file.extChars.size(); ++i) font.m_ExtChar[i] = file.extChars[i];
    font.format = file.format;
    // Borrowed glyphs point into memory the library does not own; otherwise the table is moved
    // into the slot.
    if (borrowedGlyphs) {
        font.glyphs = borrowedGlyphs;
        font.borrowed = true;
    } else {
        font.owned = std::move(file.glyphs);
        // This pointer stays valid until FreeFont clears the owned vector.
        font.glyphs = font.owned.data();
        font.borrowed = false;
    }
    font.loaded = true;
}

// Loads bytes in place (resources and memory fonts). Invalid content leaves the slot empty.
void LoadInPlace(MixccFont& font, const uint8_t* bytes, size_t size) {
    ByteReader reader(bytes, size);
    MixccFontFile file;
    int64_t glyphOffset = 0;
    // glyphOffset is where the glyph table starts within bytes. On a failed parse the slot stays
    // as its caller's FreeFont left it, empty.
    if (ReadMixccFont(reader, &file, nullptr, &glyphOffset))
        FillSlot(font, file, bytes + glyphOffset);
}

// Blends the pixels of one glyph row: count pixels from the row's bytes, high nibble first.
inline void BlendRow(Canvas& canvas, int x, int y, const uint8_t* row, int pixels, Pixel colour) {
    // Two pixels per byte. A nibble n blends with weight 2n+3 and zero is skipped: byte 0xF3 gives
    // weights 33 and 9.
    for (int k = 0; k < pixels; k += 2) {
        const uint8_t b = row[k / 2];
        if (b >> 4) canvas.BlendPixel(x + k, y, colour, 2 * (b >> 4) + 3);
        // With an odd pixel count the low nibble of the last byte is left undrawn.
        if ((b & 0x0F) && k + 1 < pixels)
            canvas.BlendPixel(x + k + 1, y, colour, 2 * (b & 0x0F) + 3);
    }
}

void DrawCell(const MixccFont& font, Canvas& canvas, int x, int y, int cell, int pixels,
              Pixel colour) {
    // Cells are packed back to back, glyphBytes each, so cell c starts c times glyphBytes in.
    const uint8_t* glyph = font.glyphs + static_cast<size_t>(cell) * font.glyphBytes;
    // Width 16 gives 8 bytes per row.
    const int rowBytes = font.m_FontWidth / 2;
    for (int j = 0; j < font.m_FontHeight; ++j) {
        BlendRow(canvas, x, y + j, glyph + static_cast<size_t>(j) * rowBytes, pixels, colour);
    }
}

void OnFirstCanvas() {
    LoadSystemFont();
}

// Unlike ResetFontLibrary, this keeps the registered resources and the default slots.
void OnLastCanvas() {
    FreeSystemFont();
    FreeAllFonts();
}

}  // namespace

// Only a flag is set; nothing is read here.
bool LoadSystemFont() {
    State().systemLoaded = true;
    return true;
}

void FreeSystemFont() {
    State().systemLoaded = false;
}

bool SystemFontLoaded() {
    return State().systemLoaded;
}

// FreeFont runs first, also dropping the slot's Latin font, so invalid content leaves the slot
// empty. The result is false only for a bad slot or a missing file, not for content that fails to
// parse.
bool LoadFont(int slot, const std::string& name) {
    if (slot < 0 || slot >= kFontSlots) return false;
    FontLibraryState& state = State();
    FreeFont(slot);
    MixccFont& font = state.slots[static_cast<size_t>(slot)];
    // A registered resource of the same name wins over the data file.
    auto resource = state.resources.find(name);
    if (resource != state.resources.end()) {
        LoadInPlace(font, resource->second.bytes, resource->second.size);
        return true;
    }
    DataFile in;
    if (!OpenDataFile(kDataFont, name, &in, OpenMode::kRead)) {
        FatalError("Font %s Not find!", name.c_str());
        return false;
    }
    MixccFontFile file;
    if (ReadMixccFont(in, &file, nullptr)) FillSlot(font, file, nullptr);
    return true;
}

bool LoadFontFromMemory(int slot, const uint8_t* bytes, size_t size) {
    if (slot < 0 || slot >= kFontSlots) return false;
    FreeFont(slot);
    LoadInPlace(State().slots[static_cast<size_t>(slot)], bytes, size);
    return true;
}

void FreeFont(int slot) {
    if (slot < 0 || slot >= kFontSlots) return;
    FreeLatinFont(slot);
    MixccFont& font = State().slots[static_cast<size_t>(slot)];
    font.owned.clear();
    font.owned.shrink_to_fit();
    font.glyphs = nullptr;
    font.m_ExtCharNum = 0;
    font.m_ExtChar[0] = 0;
    font.format.clear();
    font.borrowed = false;
    font.loaded = false;
}

void FreeAllFonts() {
    for (int slot = 0; slot < kFontSlots; ++slot) FreeFont(slot);
}

int GetFontHeight(int slot) {
    const MixccFont* font = GetFont(slot);
    return font && font->loaded ? font->m_FontHeight : -1;
}

const MixccFont* GetFont(int slot) {
    if (slot < 0 || slot >= kFontSlots) return nullptr;
    return &State().slots[static_cast<size_t>(slot)];
}

bool FontLoaded(int slot) {
    const MixccFont* font = GetFont(slot);
    return font && font->loaded;
}

void RegisterFontResource(const std::string& name, const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) {
        // Null bytes or a zero size unregister the name; slots already borrowing from it keep
        // their pointers.
        State().resources.erase(name);
    } else {
        State().resources[name] = FontResource{bytes, size};
    }
}

int DrawMixccGlyph(int slot, Canvas& canvas, int x, int y, uint8_t lead, uint8_t trail,
                   Pixel colour) {
    const MixccFont* font = GetFont(slot);
    if (!font || !font->loaded) return x;
    // A negative cell means no GB2312 glyph; the extra codes are then searched with the trail byte
    // high, so lead 0x81 with trail 0x40 looks for 0x4081.
    int cell = Gb2312Cell(lead, trail);
    if (cell < 0) {
        const uint16_t code = static_cast<uint16_t>(trail << 8 | lead);
        for (int i = 0; i < font->m_ExtCharNum; ++i) {
            if (font->m_ExtChar[i] == code) {
                cell = kMixccExtCell + i;
                break;
            }
        }
    }
    // Odd cell widths: a row holds width / 2 bytes, so only the pixels of whole bytes are drawn.
    if (cell >= 0) DrawCell(*font, canvas, x, y, cell, font->m_FontWidth / 2 * 2, colour);
    // The pen advances by the full width even when no glyph was found.
    return x + font->m_FontWidth;
}

int DrawMixccChar(int slot, Canvas& canvas, int x, int y, uint8_t c, Pixel colour) {
    const MixccFont* font = GetFont(slot);
    if (!font || !font->loaded) return x;
    // Zero and bytes of 0x80 or above draw nothing but still advance half the width, 8 for a
    // 16-wide font.
    if (c >= 0x01 && c <= 0x7F) {
        DrawCell(*font, canvas, x, y, kMixccLatinCell + c, font->m_FontWidth / 2, colour);
    }
    return x + font->m_FontWidth / 2;
}

bool LoadLatinFontFromMemory(int slot, const uint8_t* bytes, size_t size) {
    if (slot < 0 || slot >= kFontSlots) return false;
    LatinFontFile& font = State().latin[static_cast<size_t>(slot)];
    std::string error;
    if (ReadLatinFont(bytes, size, &font, &error)) return true;
    std::fprintf(stderr, "velmora: an English font is damaged: %s\n", error.c_str());
    return false;
}

bool LoadLatinFont(int slot, const std::string& name) {
    if (slot < 0 || slot >= kFontSlots) return false;
    FreeLatinFont(slot);
    std::vector<uint8_t> bytes;
    // Files above 1 MiB are not read.
    if (!ReadDataFile(kDataFont, name, &bytes, size_t{1} << 20)) {
        std::fprintf(stderr, "velmora: the English font %s cannot be read\n", name.c_str());
        return false;
    }
    return LoadLatinFontFromMemory(slot, bytes.data(), bytes.size());
}

void FreeLatinFont(int slot) {
    if (slot < 0 || slot >= kFontSlots) return;
    // A default LatinFontFile has height 0, which LatinFontLoaded reads as no font.
    State().latin[static_cast<size_t>(slot)] = LatinFontFile{};
}

bool LatinFontLoaded(int slot) {
    return slot >= 0 && slot < kFontSlots && State().latin[static_cast<size_t>(slot)].height > 0;
}

const LatinGlyph* GetLatinGlyph(int slot, uint8_t c) {
    if (!LatinFontLoaded(slot)) return nullptr;
    return State().latin[static_cast<size_t>(slot)].Glyph(c);
}

int DrawLatinChar(int slot, Canvas& canvas, int x, int y, uint8_t c, Pixel colour) {
    const LatinGlyph* g = GetLatinGlyph(slot, c);
    if (!g) return x;
    const LatinFontFile& font = State().latin[static_cast<size_t>(slot)];
    const uint8_t* pixels = font.pixels.data() + g->offset;
    for (int row = 0; row < font.height; ++row) {
        for (int col = 0; col < g->width; ++col) {
            const uint8_t n = pixels[static_cast<size_t>(row) * g->width + col];
            // Same weights as BlendRow, but here each byte holds one pixel.
            if (n) canvas.BlendPixel(x + g->left + col, y + row, colour, 2 * n + 3);
        }
    }
    return x + g->advance;
}

std::string LatinFontName(const std::string& mixccName) {
    // The extension is replaced only when the last dot follows the last slash: "song.fnt" becomes
    // "song.lfn", "fonts.d/song" becomes "fonts.d/song.lfn".
    const size_t dot = mixccName.find_last_of('.');
    const size_t slash = mixccName.find_last_of("/\\");
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? mixccName.substr(0, dot) : mixccName) + ".lfn";
}

bool LoadGameLatinFonts(const std::string& small, const std::string& middle,
                        const std::string& large, const std::string& huge) {
    bool ok = true;
    const std::pair<int, const std::string*> fonts[] = {
        {kFontSlotS, &small}, {kFontSlotM, &middle}, {kFontSlotL, &large}, {kFontSlotH, &huge}};
    // Loading is placed before && ok so every slot is still tried after a failure.
    for (const auto& [slot, name] : fonts) ok = LoadLatinFont(slot, LatinFontName(*name)) && ok;
    return ok;
}

DefaultFonts& GetDefaultFonts() {
    return State().defaults;
}

bool LoadGameFonts(const std::string& small, const std::string& middle, const std::string& large,
                   const std::string& huge) {
    // The && chain stops at the first failing slot, leaving later slots as they were; the defaults
    // are set either way.
    const bool ok = LoadFont(kFontSlotS, small) && LoadFont(kFontSlotM, middle) &&
                    LoadFont(kFontSlotL, large) && LoadFont(kFontSlotH, huge);
    DefaultFonts& defaults = GetDefaultFonts();
    defaults.tooltip = kFontSlotS;
    defaults.large = kFontSlotL;
    defaults.huge = kFontSlotH;
    return ok;
}

void InstallCanvasFontHooks() {
    graphics::GraphicsState& graphicsState = graphics::GraphicsState::Get();
    graphicsState.firstCanvasHook = &OnFirstCanvas;
    graphicsState.lastCanvasHook = &OnLastCanvas;
    // If canvases already exist, their first-canvas hook ran before it was installed, so the flag
    // is set here.
    if (graphicsState.livingCanvases > 0) LoadSystemFont();
}

// Also forgets the registered resources and the default slots, which the last-canvas hook keeps.
void ResetFontLibrary() {
    FreeAllFonts();
    FontLibraryState& state = State();
    state.resources.clear();
    state.defaults = DefaultFonts{};
    state.systemLoaded = false;
}

}  // namespace velmora::text
