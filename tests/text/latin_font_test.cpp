// The English fonts: their file, and proportional Latin letters in the mark-up text beside the
// MIXCC font of a slot.
#include "text/latin_font.h"

#include <gtest/gtest.h>

#include <functional>

#include "text/font_library.h"
#include "text/rich_text.h"
#include "text_test_util.h"

namespace velmora::text {
namespace {

using test::kInk;

// A font of height 4 for ' ' to 'j', where 'i', 'j' and 'W' have pictures: each picture a column of
// opaque pixels at its first column, so every letter leaves a vertical stroke at pen + left.
LatinFontFile StrokeFont() {
    LatinFontFile font;
    font.height = 4;
    font.first = ' ';
    auto add = [&](uint8_t advance, uint8_t width, int8_t left) {
        LatinGlyph g{advance, width, left, static_cast<uint32_t>(font.pixels.size())};
        for (int row = 0; row < font.height; ++row) {
            for (int col = 0; col < width; ++col) font.pixels.push_back(col == 0 ? 15 : 0);
        }
        font.glyphs.push_back(g);
    };
    for (int c = ' '; c <= 'j'; ++c) {
        if (c == 'i') {
            add(2, 1, 0);
        } else if (c == 'j') {
            add(2, 2, -1);  // reaches back under the letter before it
        } else if (c == 'W') {
            add(9, 8, 0);
        } else {
            add(c == ' ' ? 3 : 5, 0, 0);
        }
    }
    return font;
}

std::vector<uint8_t> Bytes(const LatinFontFile& font) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WriteLatinFont(font, &bytes, &error)) << error;
    return bytes;
}

TEST(LatinFontFile, ReadsBackWhatWasWritten) {
    const LatinFontFile font = StrokeFont();
    LatinFontFile back;
    std::string error;
    const std::vector<uint8_t> bytes = Bytes(font);
    ASSERT_TRUE(ReadLatinFont(bytes.data(), bytes.size(), &back, &error)) << error;
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.glyphs.size(), font.glyphs.size());
    EXPECT_EQ(back.pixels, font.pixels);
    ASSERT_NE(back.Glyph('j'), nullptr);
    EXPECT_EQ(back.Glyph('j')->left, -1);
    EXPECT_EQ(back.Glyph('k'), nullptr);   // past the last character
    EXPECT_EQ(back.Glyph(0x1F), nullptr);  // before the first
}

void PutU16(std::vector<uint8_t>* b, size_t at, uint16_t v) {
    (*b)[at] = static_cast<uint8_t>(v);
    (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(LatinFontFile, DamagedFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = Bytes(StrokeFont());
    const size_t glyphs = 12, count = 'j' - ' ' + 1, pixelCount = glyphs + count * 8;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>*)> damage;
    };
    const Case cases[] = {
        {"empty", [](auto* b) { b->clear(); }},
        {"cut in the header", [](auto* b) { b->resize(11); }},
        {"another magic", [](auto* b) { (*b)[3] = 'X'; }},
        {"another version", [](auto* b) { PutU16(b, 4, 2); }},
        {"height 0", [](auto* b) { PutU16(b, 6, 0); }},
        {"height 41", [](auto* b) { PutU16(b, 6, 41); }},
        {"a first code of 0", [](auto* b) { PutU16(b, 8, 0); }},
        {"codes past 0x7F", [](auto* b) { PutU16(b, 8, 0x70); }},
        {"a count past the table", [](auto* b) { PutU16(b, 10, 0x7F); }},
        {"a huge count", [](auto* b) { PutU16(b, 10, 0xFFFF); }},
        {"a glyph wider than 40", [&](auto* b) { (*b)[glyphs + 1] = 41; }},
        {"a glyph far to the left", [&](auto* b) { (*b)[glyphs + 2] = static_cast<uint8_t>(-9); }},
        {"a spare byte set", [&](auto* b) { (*b)[glyphs + 3] = 1; }},
        {"a picture past the pixels", [&](auto* b) { PutU32(b, glyphs + 4, 0xFFFFFFF0u); }},
        {"a pixel count past the end", [&](auto* b) { PutU32(b, pixelCount, 0xFFFFFFFFu); }},
        {"one pixel missing", [](auto* b) { b->pop_back(); }},
        {"a coverage above 15", [](auto* b) { b->back() = 16; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(&bytes);
        LatinFontFile font;
        std::string error;
        EXPECT_FALSE(ReadLatinFont(bytes.data(), bytes.size(), &font, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(font.height, 0) << c.what;
    }
}

class LatinText : public test::TextTest {
  protected:
    void SetUp() override {
        test::TextTest::SetUp();
        Load(kFontSlotS, test::MarkerFont(8, 4));
        latin_ = Bytes(StrokeFont());
    }
    void LoadLatin() {
        ASSERT_TRUE(LoadLatinFontFromMemory(kFontSlotS, latin_.data(), latin_.size()));
    }
    int Width(const char* text) {
        int width = 0, height = 0;
        MeasureText(kFontSlotS, &width, &height, text);
        return width;
    }
    std::vector<uint8_t> latin_;
};

TEST_F(LatinText, LettersTakeTheirOwnWidthsOnlyWhileTheSlotHasAnEnglishFont) {
    // Without it every Latin letter is half a cell: 4 pixels.
    EXPECT_EQ(Width("iiW"), 12);
    LoadLatin();
    EXPECT_EQ(Width("iiW"), 2 + 2 + 9);
    EXPECT_EQ(Width("W i"), 9 + 3 + 2);
    // Chinese characters keep the MIXCC cell; characters the English font lacks keep half a cell.
    EXPECT_EQ(Width("i\xB0\xA1i"), 2 + 8 + 2);
    EXPECT_EQ(Width("iz"), 2 + 4);
    // Mark-up works on the new widths: a line break takes the widest line.
    EXPECT_EQ(Width("WW@rii"), 18);
    // Another slot is untouched.
    Load(kFontSlotM, test::MarkerFont(8, 4));
    int width = 0, height = 0;
    MeasureText(kFontSlotM, &width, &height, "iiW");
    EXPECT_EQ(width, 12);
}

TEST_F(LatinText, DrawingPutsEachPictureAtThePenPlusItsLeftEdge) {
    LoadLatin();
    DrawText(*canvas_, kFontSlotS, 10, 20, "ijW\xB0\xA1", kInk);
    // i at 10 (a stroke of 4 rows), j one pixel back from 12, W at 14, the Chinese marker at 23.
    std::vector<std::pair<int, int>> want;
    for (int y = 20; y < 24; ++y) {
        for (int x : {10, 11, 14}) want.emplace_back(x, y);
        if (y == 20) want.emplace_back(23, y);
    }
    std::sort(want.begin(), want.end(), [](auto a, auto b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    EXPECT_EQ(Painted(), want);
    EXPECT_EQ(At(10, 20), kInk);  // coverage 15 is opaque
}

TEST_F(LatinText, TheEnglishFontGoesWithTheSlotsFont) {
    LoadLatin();
    EXPECT_TRUE(LatinFontLoaded(kFontSlotS));
    // A new MIXCC font in the slot frees the English one: it is loaded after.
    Load(kFontSlotS, test::MarkerFont(8, 4));
    EXPECT_FALSE(LatinFontLoaded(kFontSlotS));
    EXPECT_EQ(Width("iiW"), 12);
    LoadLatin();
    FreeAllFonts();
    EXPECT_FALSE(LatinFontLoaded(kFontSlotS));
    // A damaged file leaves the slot without one; slots outside 0..15 are refused.
    Load(kFontSlotS, test::MarkerFont(8, 4));
    std::vector<uint8_t> bad = latin_;
    bad[0] = 'X';
    EXPECT_FALSE(LoadLatinFontFromMemory(kFontSlotS, bad.data(), bad.size()));
    EXPECT_FALSE(LatinFontLoaded(kFontSlotS));
    EXPECT_FALSE(LoadLatinFontFromMemory(16, latin_.data(), latin_.size()));
    EXPECT_FALSE(LoadLatinFontFromMemory(-1, latin_.data(), latin_.size()));
}

TEST(LatinFontName, TakesTheGameFontsNameWithItsOwnExtension) {
    EXPECT_EQ(LatinFontName("S12.mix"), "S12.lfn");
    EXPECT_EQ(LatinFontName("fonts.d/S12"), "fonts.d/S12.lfn");
    EXPECT_EQ(LatinFontName("a.b/c.mix"), "a.b/c.lfn");
    EXPECT_EQ(LatinFontName(""), ".lfn");
}

}  // namespace
}  // namespace velmora::text
