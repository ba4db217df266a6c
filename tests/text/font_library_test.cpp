// MIXCC fonts: which files are accepted, how glyph pixels are blended, where characters land and
// how far the pen moves, and the life of the slots.
#include <gtest/gtest.h>

#include "graphics/graphics_state.h"
#include "text_test_util.h"

namespace velmora::text::test {
namespace {

struct FileCase {
    const char* what;
    int width, height, extCount, version;
    bool loads;
};

class FontFileTest : public TextTest, public ::testing::WithParamInterface<FileCase> {};

// Each case is loaded into slot 2; a refused file must leave the slot empty, so its height reads
// as -1 rather than the case's height.
TEST_P(FontFileTest, LoadsOnlyFontsWithinTheLimits) {
    const FileCase& c = GetParam();
    Load(2, RawFont(c.width, c.height, c.extCount, c.version));
    EXPECT_EQ(FontLoaded(2), c.loads) << c.what;
    EXPECT_EQ(GetFontHeight(2), c.loads ? c.height : -1) << c.what;
}

// The cases sit on the edges: a side of 40 loads while 41, 0 and -2 are refused; 128 extra
// characters load while 129 and -1 are refused; version 100 loads and 101 is refused.
INSTANTIATE_TEST_SUITE_P(Limits, FontFileTest,
                         ::testing::Values(FileCase{"40 x 40", 40, 40, 0, 100, true},
                                           FileCase{"width 41", 41, 16, 0, 100, false},
                                           FileCase{"height 41", 16, 41, 0, 100, false},
                                           FileCase{"width 0", 0, 16, 0, 100, false},
                                           FileCase{"height -2", 16, -2, 0, 100, false},
                                           FileCase{"128 extra characters", 16, 16, 128, 100, true},
                                           FileCase{"129 extra characters", 16, 16, 129, 100,
                                                    false},
                                           FileCase{"negative extra count", 16, 16, -1, 100, false},
                                           FileCase{"version 101", 16, 16, 0, 101, false}));

// Two damaged copies of a good 12 x 12 font go into slot 3: one a single byte short, the other
// with its "datacheck" text altered.
TEST_F(TextTest, CutGlyphDataOrABadDatacheckLeavesTheSlotEmpty) {
    std::vector<uint8_t> bytes = MarkerFont(12, 12);
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    Load(3, cut);
    EXPECT_FALSE(FontLoaded(3));

    std::vector<uint8_t> damaged = MarkerFont(12, 12);
    const std::string check = "datacheck";
    // std::search finds the first place the text occurs, so only that copy is changed.
    auto at = std::search(damaged.begin(), damaged.end(), check.begin(), check.end());
    // Without the text in the written file the second load would test nothing, and writing through
    // the end iterator would be out of bounds.
    ASSERT_NE(at, damaged.end());
    *at = 'D';
    Load(3, damaged);
    EXPECT_FALSE(FontLoaded(3));
}

// The format string goes out through WriteMixccFont and comes back from the loader unchanged in
// the slot's font.
TEST_F(TextTest, TheOptionalFormatStringIsKept) {
    MixccFontFile file;
    file.width = file.height = 10;
    file.hasFormat = true;
    file.format = "ten pixels";
    // The glyph table must hold every cell, kMixccCells times GlyphBytes, even when all of it is
    // blank.
    file.glyphs.assign(static_cast<size_t>(kMixccCells) * file.GlyphBytes(), 0);
    ByteWriter out;
    ASSERT_TRUE(WriteMixccFont(&out, file, nullptr));
    Load(4, out.Bytes());
    ASSERT_TRUE(FontLoaded(4));
    EXPECT_EQ(GetFont(4)->format, "ten pixels");
}

// Coverage n is blended at level 2n + 3 of 32: 0 leaves the canvas, 1 is a 5/32 tint, 14 and 15
// are opaque. White under black ink: each 5-bit channel becomes 31 * (32 - level) / 32.
TEST_F(TextTest, CoverageNibblesBlendAtTwiceTheirValuePlusThree) {
    MixccFontFile file;
    file.width = file.height = 8;
    file.glyphs.assign(static_cast<size_t>(kMixccCells) * file.GlyphBytes(), 0);
    // The glyph is found by the GB2312 cell of lead 0xD6 and trail 0xD0; each cell takes
    // GlyphBytes bytes.
    uint8_t* glyph = &file.glyphs[static_cast<size_t>(Gb2312Cell(0xD6, 0xD0)) * file.GlyphBytes()];
    // The high nibble is the left pixel, so 0x01 gives pixel 0 coverage 0 and pixel 1 coverage 1.
    glyph[0] = 0x01;  // pixels 0, 1: coverage 0 and 1
    glyph[1] = 0xEF;  // pixels 2, 3: coverage 14 and 15
    // Pixel 4 is 31 * (32 - 17) / 32 = 465 / 32, which is 14 in integer division; pixel 5 takes
    // the low nibble 0 and stays white.
    glyph[2] = 0x70;  // pixel 4: coverage 7, level 17
    ByteWriter out;
    ASSERT_TRUE(WriteMixccFont(&out, file, nullptr));
    Load(2, out.Bytes());

    // Ink 0 is black; the returned pen is 10 plus the full width 8.
    EXPECT_EQ(DrawMixccGlyph(2, *canvas_, 10, 5, 0xD6, 0xD0, 0), 18);
    // A 555 pixel holds red, green and blue as three 5-bit fields at bits 10, 5 and 0, so grey
    // puts the same value in each.
    const auto grey = [](int c) { return static_cast<Pixel>(c << 10 | c << 5 | c); };
    EXPECT_EQ(At(10, 5), kWhite555);
    EXPECT_EQ(At(11, 5), grey(31 * 27 / 32));  // 26
    EXPECT_EQ(At(12, 5), 0);
    EXPECT_EQ(At(13, 5), 0);
    EXPECT_EQ(At(14, 5), grey(31 * 15 / 32));  // 14
    // Pixels with coverage 0, including the rest of the blank glyph, are never written.
    EXPECT_EQ(Painted().size(), 4u);
}

TEST_F(TextTest, LatinCharactersUseTheLeftHalfAndAdvanceByHalfTheWidth) {
    // Odd width 15: rows of 7 bytes; a Latin character draws 7 pixels and advances by 7.
    MixccFontFile file;
    file.width = 15;
    file.height = 4;
    file.glyphs.assign(static_cast<size_t>(kMixccCells) * file.GlyphBytes(), 0);
    // Single-byte codes index their cells from kMixccLatinCell.
    uint8_t* glyph = &file.glyphs[static_cast<size_t>(kMixccLatinCell + 'x') * file.GlyphBytes()];
    // RowBytes is 7 for width 15, so this row carries 14 coverage nibbles, twice what a Latin
    // character draws.
    std::fill(glyph, glyph + file.RowBytes(), 0xFF);  // the whole first row, 14 pixels
    ByteWriter out;
    ASSERT_TRUE(WriteMixccFont(&out, file, nullptr));
    Load(2, out.Bytes());

    // The pen starts at 20 and moves by 7, giving 27.
    EXPECT_EQ(DrawMixccChar(2, *canvas_, 20, 0, 'x', 0), 27);
    const auto dots = Painted();
    // Only pixels 20 to 26 appear, though the row's nibbles would cover 14 columns.
    ASSERT_EQ(dots.size(), 7u);
    EXPECT_EQ(dots.front(), std::make_pair(20, 0));
    EXPECT_EQ(dots.back(), std::make_pair(26, 0));
    int width = 0, height = 0;
    MeasureText(2, &width, &height, "x");
    EXPECT_EQ(width, 7);
}

struct CodeCase {
    const char* what;
    uint8_t lead, trail;
    bool drawn;
};

class TwoByteCodeTest : public TextTest, public ::testing::WithParamInterface<CodeCase> {};

// Only GB2312 codes and the listed extra characters have glyphs; every two-byte code advances by
// the full width. The font lists GBK 0x81 0x40 as its extra character.
TEST_P(TwoByteCodeTest, DrawsOnlyGb2312AndListedExtraCharacters) {
    const CodeCase& c = GetParam();
    // The listed code 0x4081 holds the lead 0x81 in its low byte and the trail 0x40 in its high
    // byte.
    Load(2, MarkerFont(16, 16, {0x4081}));
    // The pen moves 4 + 16 = 20 whether or not the code has a glyph.
    EXPECT_EQ(DrawMixccGlyph(2, *canvas_, 4, 4, c.lead, c.trail, kInk), 20) << c.what;
    EXPECT_EQ(Painted().size(), c.drawn ? 1u : 0u) << c.what;
}

// The edges of GB2312 are lead 0xA1 to 0xF7 and trail 0xA1 to 0xFE; a byte one step outside either
// range has no glyph.
INSTANTIATE_TEST_SUITE_P(Codes, TwoByteCodeTest,
                         ::testing::Values(CodeCase{"first GB2312 cell", 0xA1, 0xA1, true},
                                           CodeCase{"last GB2312 cell", 0xF7, 0xFE, true},
                                           CodeCase{"trail 0xFF is not GB2312", 0xF7, 0xFF, false},
                                           CodeCase{"trail 0xA0 is not GB2312", 0xD6, 0xA0, false},
                                           CodeCase{"lead 0xF8", 0xF8, 0xA1, false},
                                           CodeCase{"listed extra character", 0x81, 0x40, true},
                                           CodeCase{"unlisted GBK character", 0x81, 0x41, false}));

TEST_F(TextTest, ExtraCharactersUseTheCellsFrom1128) {
    // The marker of cell 1128 + 1 is replaced by a full first row to tell it apart.
    MixccFontFile file;
    file.width = file.height = 4;
    // The extra characters take cells in list order, so 0x4181, the second, uses kMixccExtCell +
    // 1.
    file.extChars = {0x4081, 0x4181};
    file.glyphs.assign(static_cast<size_t>(kMixccCells) * file.GlyphBytes(), 0);
    // At width 4 a row is two bytes, so these two 0xFF bytes fill the first row with four opaque
    // pixels.
    file.glyphs[static_cast<size_t>(kMixccExtCell + 1) * file.GlyphBytes()] = 0xFF;
    file.glyphs[static_cast<size_t>(kMixccExtCell + 1) * file.GlyphBytes() + 1] = 0xFF;
    ByteWriter out;
    ASSERT_TRUE(WriteMixccFont(&out, file, nullptr));
    Load(2, out.Bytes());
    DrawMixccGlyph(2, *canvas_, 0, 0, 0x81, 0x41, kInk);
    // Four dots show cell kMixccExtCell + 1 was drawn, since every other cell is blank.
    EXPECT_EQ(Painted().size(), 4u);
}

// Slot 7 holds no font, and 16 and -1 lie outside the table; each call returns the pen x of 9
// unchanged.
TEST_F(TextTest, EmptySlotsDrawNothingAndKeepThePen) {
    EXPECT_EQ(DrawMixccGlyph(7, *canvas_, 9, 9, 0xD6, 0xD0, kInk), 9);
    EXPECT_EQ(DrawMixccChar(7, *canvas_, 9, 9, 'a', kInk), 9);
    EXPECT_EQ(DrawMixccGlyph(16, *canvas_, 9, 9, 0xD6, 0xD0, kInk), 9);
    EXPECT_EQ(DrawMixccChar(-1, *canvas_, 9, 9, 'a', kInk), 9);
    EXPECT_TRUE(Painted().empty());
}

// Slot 15 is the last one in the table; the refused loads into 16 leave the font in 15 at height
// 12.
TEST_F(TextTest, SlotsOutsideTheTableAreRefusedWithoutTouchingAnySlot) {
    Load(15, MarkerFont(12, 12));
    const std::vector<uint8_t> font = MarkerFont(16, 16);
    EXPECT_FALSE(LoadFontFromMemory(16, font.data(), font.size()));
    EXPECT_FALSE(LoadFont(16, "S16.mix"));
    EXPECT_FALSE(LoadFont(-1, "S16.mix"));
    EXPECT_EQ(GetFontHeight(15), 12);
    EXPECT_EQ(GetFontHeight(16), -1);
}

// A missing file raises a fatal error carrying this exact message, and the slot stays empty.
TEST_F(TextTest, AFontNotFoundIsAFatalErrorAndLeavesTheSlotEmpty) {
    EXPECT_FALSE(LoadFont(2, "no-such-font.mix"));
    EXPECT_FALSE(FontLoaded(2));
    EXPECT_TRUE(FatalAborted());
    EXPECT_EQ(FatalErrorMessage(), "Font no-such-font.mix Not find!");
}

// A registered resource is loaded without a copy: its glyph pointer lies inside the caller's
// buffer and the font is marked borrowed.
TEST_F(TextTest, ResourceFontsAreUsedInPlaceAndNeverFreed) {
    const std::vector<uint8_t> bytes = MarkerFont(14, 14);
    RegisterFontResource("S14.mix", bytes.data(), bytes.size());
    ASSERT_TRUE(LoadFont(3, "S14.mix"));
    const MixccFont* font = GetFont(3);
    ASSERT_TRUE(font->loaded);
    EXPECT_TRUE(font->borrowed);
    EXPECT_GE(font->glyphs, bytes.data());
    EXPECT_LT(font->glyphs, bytes.data() + bytes.size());
    // Freeing a borrowed font only empties the slot; the buffer still holds what was registered.
    FreeFont(3);
    EXPECT_FALSE(FontLoaded(3));
    EXPECT_EQ(bytes[0], 'i');  // the resource is untouched
}

// Fonts live with the canvases: the first canvas loads the system pair and the last one destroyed
// frees every slot.
TEST_F(TextTest, TheLastCanvasFreesEveryFontAndTheFirstLoadsTheSystemPair) {
    Load(2, MarkerFont(12, 12));
    EXPECT_TRUE(SystemFontLoaded());
    // A count of 1 makes the fixture's canvas the last one, so resetting it must free the fonts.
    ASSERT_EQ(graphics::GraphicsState::Get().livingCanvases, 1);
    canvas_.reset();
    EXPECT_FALSE(FontLoaded(2));
    EXPECT_FALSE(SystemFontLoaded());
    graphics::Canvas555 next;
    EXPECT_TRUE(SystemFontLoaded());
}

// LoadGameFonts finds each name among the registered resources and fills the S, M, L and H slots;
// slot 0 and T stay empty.
TEST_F(TextTest, GameFontsGoToTheirRoleSlots) {
    const std::vector<uint8_t> a = MarkerFont(12, 12), b = MarkerFont(14, 14),
                               c = MarkerFont(16, 16), d = MarkerFont(20, 20);
    RegisterFontResource("a", a.data(), a.size());
    RegisterFontResource("b", b.data(), b.size());
    RegisterFontResource("c", c.data(), c.size());
    RegisterFontResource("d", d.data(), d.size());
    ASSERT_TRUE(LoadGameFonts("a", "b", "c", "d"));
    EXPECT_EQ(GetFontHeight(kFontSlotS), 12);
    EXPECT_EQ(GetFontHeight(kFontSlotM), 14);
    EXPECT_EQ(GetFontHeight(kFontSlotL), 16);
    EXPECT_EQ(GetFontHeight(kFontSlotH), 20);
    EXPECT_EQ(GetFontHeight(0), -1);
    EXPECT_EQ(GetFontHeight(kFontSlotT), -1);
    EXPECT_EQ(GetDefaultFonts().tooltip, kFontSlotS);
    EXPECT_EQ(GetDefaultFonts().large, kFontSlotL);
    EXPECT_EQ(GetDefaultFonts().huge, kFontSlotH);
}

}  // namespace
}  // namespace velmora::text::test
