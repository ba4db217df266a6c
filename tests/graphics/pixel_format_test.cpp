/*
 * Tests the global pixel-format state: the formulas that turn a 16-bit pixel between the 555
 * layout (format 3, the starting one) and the 565 layout (format 4), and the registry of buffers
 * rewritten in place when the format changes. A buffer is registered with its address, byte length
 * and the format its data is in, and is converted at once if that differs from the current format.
 * Each later SetPixelFormat call converts every registered buffer. The fixture resets the state
 * before and after each test, because the registry and the format are shared by all tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/pixel_format.h"

namespace velmora::graphics {
namespace {

class PixelFormatTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetGraphicsState(); }
    void TearDown() override { ResetGraphicsState(); }
};

TEST_F(PixelFormatTest, StartsIn555) {
    EXPECT_EQ(CurrentPixelFormat(), 3);
}

TEST_F(PixelFormatTest, ConversionFormulas) {
    // 555 white: red and green move up a bit, the new low green bit is 0.
    EXPECT_EQ(Convert555To565(0x7FFF), 0xFFDF);
    // Red moves from bits 10..14 to 11..15: 0x7C00 becomes 0xF800.
    EXPECT_EQ(Convert555To565(0x7C00), 0xF800);
    // Green moves from bits 5..9 to 6..10, so 0x03E0 becomes 0x07C0 and bit 5 is left clear.
    EXPECT_EQ(Convert555To565(0x03E0), 0x07C0);
    // Blue keeps bits 0..4 in both layouts.
    EXPECT_EQ(Convert555To565(0x001F), 0x001F);
    EXPECT_EQ(Convert565To555(0xFFFF), 0x7FFF);
    EXPECT_EQ(Convert565To555(0x0020), 0x0000);  // only the low green bit set
    EXPECT_EQ(Convert565To555(0x07E0), 0x03E0);
}

TEST_F(PixelFormatTest, RoundTrip555Through565IsExact) {
    for (int p = 0; p < 0x8000; ++p) {
        // All 32768 values with bit 15 clear come back unchanged, so no 555 information is lost.
        ASSERT_EQ(Convert565To555(Convert555To565(static_cast<Pixel>(p))), p) << p;
    }
}

TEST_F(PixelFormatTest, RoundTrip565Through555LosesOnlyTheLowGreenBit) {
    for (int p = 0; p < 0x10000; ++p) {
        // Only bit 5, the extra green bit 565 has, is dropped: 0xFFFF comes back as 0xFFDF.
        ASSERT_EQ(Convert555To565(Convert565To555(static_cast<Pixel>(p))), p & ~0x20) << p;
    }
}

TEST_F(PixelFormatTest, RegisteringConvertsToTheCurrentFormat) {
    std::vector<Pixel> buf = {0x7FFF, 0x001F, 0x03E0};
    // The length is in bytes, two per pixel: three pixels are 6 bytes.
    ASSERT_TRUE(RegisterPixels(buf.data(), buf.size() * 2, 3));
    EXPECT_EQ(buf[0], 0x7FFF);  // already in the current format
    EXPECT_EQ(RegisteredPixelFormat(buf.data()), 3);

    // Switching to 565 rewrites the registered buffer in place and records its new format.
    SetPixelFormat(4);
    EXPECT_EQ(CurrentPixelFormat(), 4);
    EXPECT_EQ(buf, (std::vector<Pixel>{0xFFDF, 0x001F, 0x07C0}));
    EXPECT_EQ(RegisteredPixelFormat(buf.data()), 4);

    std::vector<Pixel> later = {0x7C00};
    // Data given in 555 while the current format is 565 is converted during registration.
    RegisterPixels(later.data(), 2, 3);
    EXPECT_EQ(later[0], 0xF800);
    EXPECT_EQ(RegisteredPixelFormat(later.data()), 4);
}

TEST_F(PixelFormatTest, A565BufferConvertedTo555AndBackLosesOnlyTheLowGreenBit) {
    SetPixelFormat(4);
    std::vector<Pixel> buf(0x10000), original(0x10000);
    for (int i = 0; i < 0x10000; ++i) buf[i] = original[i] = static_cast<Pixel>(i);
    RegisterPixels(buf.data(), buf.size() * 2, 4);
    // Going to 555 and back clears bit 5 of every pixel, as the round-trip test above predicts.
    SetPixelFormat(3);
    SetPixelFormat(4);
    for (int i = 0; i < 0x10000; ++i) ASSERT_EQ(buf[i], original[i] & ~0x20) << i;
}

TEST_F(PixelFormatTest, SettingTheSameFormatConvertsNothing) {
    std::vector<Pixel> buf = {0x1234};
    RegisterPixels(buf.data(), 2, 3);
    SetPixelFormat(3);
    EXPECT_EQ(buf[0], 0x1234);
}

TEST_F(PixelFormatTest, UnregisteredBuffersAreNotConverted) {
    std::vector<Pixel> a = {0x7FFF}, b = {0x7FFF}, c = {0x7FFF};
    RegisterPixels(a.data(), 2, 3);
    RegisterPixels(b.data(), 2, 3);
    RegisterPixels(c.data(), 2, 3);
    EXPECT_TRUE(UnregisterPixels(b.data()));
    // A second unregister of the same address finds nothing and returns false.
    EXPECT_FALSE(UnregisterPixels(b.data()));
    EXPECT_EQ(RegisteredPixelBufferCount(), 2u);
    SetPixelFormat(4);
    EXPECT_EQ(a[0], 0xFFDF);
    EXPECT_EQ(b[0], 0x7FFF);
    EXPECT_EQ(c[0], 0xFFDF);
}

TEST_F(PixelFormatTest, ManyMoreThan2048BuffersCanBeRegistered) {
    constexpr int kCount = 5000;
    std::vector<std::unique_ptr<Pixel[]>> buffers;
    for (int i = 0; i < kCount; ++i) {
        buffers.push_back(std::make_unique<Pixel[]>(4));
        for (int j = 0; j < 4; ++j) buffers.back()[j] = 0x7FFF;
        ASSERT_TRUE(RegisterPixels(buffers.back().get(), 8, 3));
    }
    EXPECT_EQ(RegisteredPixelBufferCount(), static_cast<size_t>(kCount));
    SetPixelFormat(4);
    for (const auto& b : buffers) ASSERT_EQ(b[3], 0xFFDF);
    // Every even-indexed buffer is dropped, leaving 2500 of the 5000.
    for (int i = 0; i < kCount; i += 2) UnregisterPixels(buffers[i].get());
    EXPECT_EQ(RegisteredPixelBufferCount(), static_cast<size_t>(kCount / 2));
    SetPixelFormat(3);
    // Buffer 0 was unregistered, so it keeps its 565 value while buffer 1 is converted back to
    // 0x7FFF.
    EXPECT_EQ(buffers[0][0], 0xFFDF);
    EXPECT_EQ(buffers[1][0], 0x7FFF);
}

TEST_F(PixelFormatTest, RegisteringTwiceDoesNotConvertTwice) {
    std::vector<Pixel> buf = {0x7FFF};
    RegisterPixels(buf.data(), 2, 3);
    RegisterPixels(buf.data(), 2, 3);
    // The duplicate adds no entry, so the switch converts the pixel once; a second conversion
    // would give a different value.
    EXPECT_EQ(RegisteredPixelBufferCount(), 1u);
    SetPixelFormat(4);
    EXPECT_EQ(buf[0], 0xFFDF);
}

TEST_F(PixelFormatTest, BadArgumentsAreRefused) {
    std::vector<Pixel> buf = {0x7FFF};
    EXPECT_FALSE(RegisterPixels(nullptr, 2, 3));
    // 5 is neither 3 nor 4, so the call is refused and nothing is registered.
    EXPECT_FALSE(RegisterPixels(buf.data(), 2, 5));
    EXPECT_EQ(RegisteredPixelBufferCount(), 0u);
    // An unknown format leaves the current one unchanged.
    SetPixelFormat(7);
    EXPECT_EQ(CurrentPixelFormat(), 3);
}

TEST_F(PixelFormatTest, AnOddByteCountConvertsWholePixelsOnly) {
    std::vector<Pixel> buf = {0x7FFF, 0x7FFF};
    // Three bytes hold one whole pixel, so only buf[0] is converted.
    RegisterPixels(buf.data(), 3, 3);
    SetPixelFormat(4);
    EXPECT_EQ(buf[0], 0xFFDF);
    EXPECT_EQ(buf[1], 0x7FFF);
}

TEST_F(PixelFormatTest, ResetForgetsEverything) {
    std::vector<Pixel> buf = {0x7FFF};
    RegisterPixels(buf.data(), 2, 3);
    SetPixelFormat(4);
    ResetGraphicsState();
    EXPECT_EQ(CurrentPixelFormat(), 3);
    EXPECT_EQ(RegisteredPixelBufferCount(), 0u);
}

}  // namespace
}  // namespace velmora::graphics
