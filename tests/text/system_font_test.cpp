// The system font pair and the text colour rows.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

#include "text/canvas_text.h"
#include "text/system_font_data.h"
#include "text_test_util.h"

namespace velmora::text::test {
namespace {

// GNU Unifont's "A" (U+0041), 8 x 16.
constexpr uint8_t kUnifontA[16] = {0x00, 0x00, 0x00, 0x00, 0x18, 0x24, 0x24, 0x42,
                                   0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x00, 0x00};

TEST(SystemFontData, HoldsUnifontLaidOutByCode) {
    EXPECT_EQ(std::memcmp(kSystemLatinFont + 16 * 'A', kUnifontA, 16), 0);
    // Control codes are blank; the Chinese cell of 中 (0xD6 0xD0) has ink, the blank row 0xAA none.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kSystemLatinFont[16 * 0x07 + i], 0);
    const auto cellInk = [](int lead, int trail) {
        const uint8_t* g = kSystemChineseFont + 32 * ((lead - 0xA1) * 94 + (trail - 0xA1));
        int bits = 0;
        for (int i = 0; i < 32; ++i) bits += __builtin_popcount(g[i]);
        return bits;
    };
    EXPECT_GT(cellInk(0xD6, 0xD0), 20);
    EXPECT_EQ(cellInk(0xAA, 0xA1), 0);
    // 中 is symmetric about its vertical stroke: columns 7 or 8 are set in every middle row.
    const uint8_t* zhong = kSystemChineseFont + 32 * ((0xD6 - 0xA1) * 94 + (0xD0 - 0xA1));
    for (int r = 1; r < 15; ++r) EXPECT_TRUE((zhong[2 * r] & 1) || (zhong[2 * r + 1] & 0x80)) << r;
}

TEST_F(TextTest, SystemCharactersPlotRowRInTextColourR) {
    Pixel rows[16];
    for (int r = 0; r < 16; ++r) rows[r] = static_cast<Pixel>(r + 1);
    std::copy(rows, rows + 16, canvas_->textColours);
    DrawSystemChar(*canvas_, 30, 40, 'A');
    for (int r = 0; r < 16; ++r) {
        for (int b = 0; b < 8; ++b) {
            const bool set = kUnifontA[r] & (0x80 >> b);
            EXPECT_EQ(At(30 + b, 40 + r), set ? rows[r] : kWhite555) << r << "," << b;
        }
    }
}

TEST_F(TextTest, SystemTextPlacesLatinTwoPixelsLowerAndAdvances8Or16) {
    SetTextColour(*canvas_, 0, 0, 0);
    EXPECT_EQ(DrawSystemText(*canvas_, 10, 20,
                             "A\xD6\xD0"
                             "A"),
              42);
    // A's top ink row is its row 4, drawn at y 20 + 2 + 4.
    EXPECT_EQ(At(13, 26), 0);
    EXPECT_EQ(At(13, 25), kWhite555);
    EXPECT_EQ(At(37, 26), 0);  // the second A at x 34
    EXPECT_EQ(DrawSystemTextVertical(*canvas_, 100, 0, "A\xD6\xD0"), 32);
}

TEST_F(TextTest, SystemTextSkipsCodesWithoutGlyphsAndStopsAtALoneLeadByte) {
    SetTextColour(*canvas_, 0, 0, 0);
    // Trail bytes 0xFF and 0x40, and lead 0xF9 (past the 88 rows), draw nothing and advance 16.
    EXPECT_EQ(DrawSystemText(*canvas_, 0, 0, "\xD6\xFF\xD6\x40\xF9\xA1"), 48);
    EXPECT_TRUE(Painted().empty());
    EXPECT_EQ(DrawSystemText(*canvas_, 0, 0, "ab\xD6"), 16);
    EXPECT_EQ(DrawSystemTextVertical(*canvas_, 0, 0, "\xD6"), 0);
}

TEST_F(TextTest, SystemTextDoesNothingWhileTheFontsAreUnloaded) {
    FreeSystemFont();
    EXPECT_EQ(DrawSystemText(*canvas_, 5, 6, "abc"), 5);
    EXPECT_EQ(DrawSystemTextVertical(*canvas_, 5, 6, "abc"), 6);
    EXPECT_TRUE(Painted().empty());
}

TEST_F(TextTest, SetTextColourHasThreeCases) {
    graphics::Canvas& c = *canvas_;
    const Pixel red = c.MakeColour(248, 0, 0), blue = c.MakeColour(0, 0, 248);
    const Pixel white = c.MakeColour(248, 248, 248);

    SetTextColour(c, red, 0, 0);
    for (Pixel p : c.textColours) EXPECT_EQ(p, red);

    SetTextColour(c, red, blue, 0);
    EXPECT_EQ(c.textColours[0], red);
    EXPECT_EQ(c.textColours[15], blue);
    // Row 5: 248 + (0 - 248) * 5 / 15 = 166 -> 160 after the 5-bit channel.
    EXPECT_EQ(c.textColours[5], c.MakeColour(166, 0, 82));

    // A zero middle colour with a third colour makes a gradient through black.
    SetTextColour(c, white, 0, red);
    EXPECT_EQ(c.textColours[0], white);
    EXPECT_EQ(c.textColours[7], 0);
    EXPECT_EQ(c.textColours[15], red);
    EXPECT_EQ(c.textColours[11], c.MakeColour(248 * 4 / 8, 0, 0));
}

std::string Format(size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string Format(size_t size, const char* format, ...) {
    std::vector<char> buffer(size, '#');
    va_list args;
    va_start(args, format);
    const size_t n = FormatBounded(buffer.data(), size, format, args);
    va_end(args);
    EXPECT_EQ(n, std::strlen(buffer.data()));
    return std::string(buffer.data(), n);
}

TEST(FormatBounded, CutsLongTextsAtACharacterBoundary) {
    EXPECT_EQ(Format(16, "%d-%s", 12, "ab"), "12-ab");
    EXPECT_EQ(Format(6, "ab%s", "\xD6\xD0\xD6\xD0"), "ab\xD6\xD0");  // 6 bytes need 7
    EXPECT_EQ(Format(5, "a%s", "\xD6\xD0\xD6\xD0"), "a\xD6\xD0");    // would split the second
    EXPECT_EQ(Format(1, "%s", "abc"), "");
    // A trail byte that looks like a lead byte does not fool the cut.
    EXPECT_EQ(Format(4, "%s", "\xD6\xD6\xD6\xD0"), "\xD6\xD6");
}

TEST_F(TextTest, FormattedSystemTextIsBoundedToTheBuffer) {
    SetTextColour(*canvas_, 0, 0, 0);
    const std::string longText(5000, '.');
    EXPECT_EQ(DrawSystemTextF(*canvas_, 0, 0, "%s", longText.c_str()),
              8 * static_cast<int>(kFormatBufferSize - 1));
}

}  // namespace
}  // namespace velmora::text::test
