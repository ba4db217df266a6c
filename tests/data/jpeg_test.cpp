#include "data/jpeg.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "jpeg_segments.h"

namespace velmora {
namespace {

// The Huffman tables a stream defines before its first scan, by class and number: the sixteen
// code counts followed by the symbols.
std::map<int, std::vector<uint8_t>> HuffmanTables(const std::vector<uint8_t>& jpeg) {
    std::map<int, std::vector<uint8_t>> tables;
    for (const test::JpegSegment& s : test::JpegSegmentsBeforeScan(jpeg)) {
        if (s.marker != 0xC4) continue;
        size_t at = s.at + 4;
        while (at + 17 <= s.at + s.size) {
            size_t symbols = 0;
            for (int i = 1; i <= 16; ++i) symbols += jpeg[at + i];
            tables[jpeg[at]].assign(jpeg.begin() + at + 1, jpeg.begin() + at + 17 + symbols);
            at += 17 + symbols;
        }
    }
    return tables;
}

// libjpeg's encoder writes the standard tables; a stream stripped of them gets the very same
// tables back, and decodes to the same picture.
TEST(Jpeg, StreamsWithoutHuffmanTablesGetTheStandardOnes) {
    const int w = 32, h = 16;
    std::vector<uint16_t> pixels(w * h);
    for (int i = 0; i < w * h; ++i) pixels[i] = static_cast<uint16_t>((i % w) * 0x0421 + i / w);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg555(pixels, w, h, 90, &jpeg));
    const auto standard = HuffmanTables(jpeg);
    ASSERT_EQ(standard.size(), 4u);

    const std::vector<uint8_t> bare = test::WithoutHuffmanTables(jpeg);
    ASSERT_TRUE(HuffmanTables(bare).empty());
    EXPECT_EQ(HuffmanTables(WithStandardHuffmanTables(bare)), standard);

    std::vector<uint16_t> want, got;
    int ww, wh, gw, gh;
    ASSERT_TRUE(DecodeJpeg555(jpeg, &want, &ww, &wh));
    std::string error;
    ASSERT_TRUE(DecodeJpeg555(bare, &got, &gw, &gh, &error)) << error;
    EXPECT_EQ(got, want);
}

TEST(Jpeg, StreamsThatHaveTablesOrCannotBeFollowedStayAsTheyAre) {
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg555(std::vector<uint16_t>(64, 0x7FFF), 8, 8, 80, &jpeg));
    const std::vector<std::vector<uint8_t>> cases = {
        jpeg,
        {},
        {0xFF, 0xD8},
        {0xFF, 0xD8, 0xFF, 0xE0, 0x00},        // a length cut short
        {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01},  // a length below its own two bytes
        {0xFF, 0xD8, 0x12, 0x34, 0xFF, 0xDA},  // not a marker where one belongs
        {0x89, 'P', 'N', 'G'},
    };
    for (const auto& c : cases) EXPECT_EQ(WithStandardHuffmanTables(c), c);
}

}  // namespace
}  // namespace velmora
