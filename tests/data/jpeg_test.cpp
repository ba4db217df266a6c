#include "data/jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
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

// The screenshots' encoder takes 8-bit RGB rows: the colours come back from the decoder close to
// what went in (at 5 bits a channel), in the right places; buffers that do not hold the picture
// are refused before anything is encoded.
TEST(Jpeg, RgbPicturesEncodeAndWrongSizesAreRefused) {
    const int w = 32, h = 16;
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = colours[x / 8];
            std::copy(c, c + 3, rgb.begin() + (static_cast<size_t>(y) * w + x) * 3);
        }
    }
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpegRgb(rgb, w, h, 95, &jpeg));
    std::vector<uint16_t> pixels;
    int gw = 0, gh = 0;
    ASSERT_TRUE(DecodeJpeg555(jpeg, &pixels, &gw, &gh));
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    for (int block = 0; block < 4; ++block) {
        const uint16_t p = pixels[static_cast<size_t>(h / 2) * w + block * 8 + 4];
        const int got[3] = {(p >> 10) & 31, (p >> 5) & 31, p & 31};
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(got[channel], colours[block][channel] >> 3, 2)
                << "block " << block << " channel " << channel;
        }
    }

    struct Case {
        const char* what;
        size_t bytes;
        int width, height;
    };
    const Case wrong[] = {
        {"a row short", static_cast<size_t>(w) * (h - 1) * 3, w, h},
        {"no width", rgb.size(), 0, h},
        {"negative height", rgb.size(), w, -1},
        {"wider than JPEG allows", rgb.size(), 70000, 1},
    };
    for (const Case& c : wrong) {
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(EncodeJpegRgb(std::span(rgb.data(), c.bytes), c.width, c.height, 90, &out))
            << c.what;
    }
}

}  // namespace
}  // namespace velmora
