// The font library: the process-wide store of bitmap fonts from which all text is drawn.
//
// - The system font pair (8 x 16 Latin, 16 x 16 GB2312, one bit a pixel) is compiled into the
//   program; it is "loaded" while canvases live, for diagnostic text and as the last fallback.
// - 16 MIXCC font slots hold anti-aliased fonts (4-bit coverage, cells up to 40 x 40) with the
//   GB2312 characters, a half-width Latin set and up to 128 extra characters. Slots 2 to 5 are the
//   game's roles S, M, L and H, filled at start-up from the game settings.
//
// The first canvas constructed loads the system pair and the last one destroyed frees it together
// with every MIXCC slot (InstallCanvasFontHooks connects this to the canvas count).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "text/latin_font.h"

namespace velmora::text {

using graphics::Canvas;
using graphics::Pixel;

inline constexpr int kFontSlots = 16;

// Slots of the role letters of the mark-up: T 1, S 2, M 3, L 4, H 5.
inline constexpr int kFontSlotT = 1;
inline constexpr int kFontSlotS = 2;
inline constexpr int kFontSlotM = 3;
inline constexpr int kFontSlotL = 4;
inline constexpr int kFontSlotH = 5;

// One MIXCC font slot.
struct MixccFont {
    const uint8_t* glyphs = nullptr;  // glyph table, kMixccCells * glyphBytes bytes
    bool borrowed = false;            // the table lies in a font resource and is not freed
    int32_t m_ExtCharNum = 0;
    uint16_t m_ExtChar[128] = {};
    bool loaded = false;
    int32_t glyphBytes = 0;
    std::string format;  // the file's FormatStrData text; kept, not used for drawing
    int32_t m_FontWidth = 0;
    int32_t m_FontHeight = 0;
    std::vector<uint8_t> owned;  // the table when it was read from a file
};

// --- system fonts

// Marks the compiled-in pair loaded; always succeeds (a second call does nothing).
bool LoadSystemFont();
// Marks the pair unloaded; nothing else to free, the tables are part of the program.
void FreeSystemFont();
bool SystemFontLoaded();

// --- MIXCC fonts

// Loads a font into a slot (0 to 15; any other slot fails at once and touches nothing). A font
// resource of that name (see RegisterFontResource) is used in place; otherwise the file is looked
// up as a font data file, and when it is not found "Font %s Not find!" is reported through
// FatalError and the result is false. A font with invalid content leaves the slot empty and still
// gives true. Any font already in the slot is freed first.
bool LoadFont(int slot, const std::string& name);
// Loads a font from bytes in memory that outlive the slot (used in place, never freed).
bool LoadFontFromMemory(int slot, const uint8_t* bytes, size_t size);
void FreeFont(int slot);
void FreeAllFonts();
// m_FontHeight of a loaded slot, else -1 (also for slots outside 0..15).
int GetFontHeight(int slot);
// The slot, or nullptr for a slot outside 0..15. Loaded or not.
const MixccFont* GetFont(int slot);
bool FontLoaded(int slot);

// Makes the bytes of a font file available under a name, as if the program carried it as a
// resource: LoadFont finds it before any file. The bytes must outlive every use. An empty span
// removes the name.
void RegisterFontResource(const std::string& name, const uint8_t* bytes, size_t size);

// Draws a two-byte character (lead, trail) in a MIXCC font: a GB2312 cell or an extra character,
// each pixel blended in colour at level 2 * coverage + 3 of 32. Returns the x of the next
// character: x + m_FontWidth, also when the code has no glyph; x unchanged for an empty slot.
int DrawMixccGlyph(int slot, Canvas& canvas, int x, int y, uint8_t lead, uint8_t trail,
                   Pixel colour);
// Draws a Latin character (0x01 to 0x7F) in the left half of the cell; returns x + m_FontWidth / 2.
int DrawMixccChar(int slot, Canvas& canvas, int x, int y, uint8_t c, Pixel colour);

// --- English fonts: proportional Latin letters beside a slot's MIXCC font (text/latin_font.h).
// While a slot has one, the mark-up text draws and measures the slot's Latin characters with it
// (characters it lacks keep their MIXCC cells); Chinese characters stay with the MIXCC font. They
// are chosen with the English language only, so Chinese drawing is untouched. Freeing or loading
// the slot's MIXCC font frees its English font: load it after the MIXCC one.

// Loads a ".lfn" font file of the Font folder into a slot (0 to 15). False, with the reason on
// standard error, when it is missing or damaged; the slot then keeps its MIXCC Latin cells.
bool LoadLatinFont(int slot, const std::string& name);
// The same from bytes (copied).
bool LoadLatinFontFromMemory(int slot, const uint8_t* bytes, size_t size);
void FreeLatinFont(int slot);
bool LatinFontLoaded(int slot);
// The glyph of a Latin character in the slot's English font, or nullptr (no font, no glyph).
const LatinGlyph* GetLatinGlyph(int slot, uint8_t c);
// Draws a character with the slot's English font, each pixel blended at level 2 * coverage + 3
// of 32 as in the MIXCC fonts; returns x + its advance (x when there is no such glyph).
int DrawLatinChar(int slot, Canvas& canvas, int x, int y, uint8_t c, Pixel colour);
// The English font that goes with a MIXCC font file: the same name with ".lfn" in place of its
// extension ("S12.mix" gives "S12.lfn").
std::string LatinFontName(const std::string& mixccName);
// Loads the English fonts of the four game fonts into slots S, M, L and H (after LoadGameFonts).
bool LoadGameLatinFonts(const std::string& small, const std::string& middle,
                        const std::string& large, const std::string& huge);

// --- default fonts set at start-up: tooltips S, large L, huge H.
struct DefaultFonts {
    int tooltip = kFontSlotS;
    int large = kFontSlotL;
    int huge = kFontSlotH;
};
DefaultFonts& GetDefaultFonts();

// Loads the four game fonts into slots S, M, L and H in that order and sets the default fonts.
// False when a font could not be found (already reported through FatalError).
bool LoadGameFonts(const std::string& small, const std::string& middle, const std::string& large,
                   const std::string& huge);

// Connects the font library to the canvas count: the first canvas loads the system pair, the last
// one frees it and every MIXCC slot. Loads the system pair now when canvases already live.
void InstallCanvasFontHooks();

// Empties every slot, forgets the resources and the default fonts and unloads the system pair;
// for tests.
void ResetFontLibrary();

}  // namespace velmora::text
