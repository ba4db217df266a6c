/*
 * Exercises the global colour-table slots. SetColourTable copies a caller's table into a slot and
 * registers the copy with the current pixel format. Switching to format 4 converts registered
 * tables, and tables set later are converted as well. BuildTintTable builds a table that recolours
 * colours near a key colour, and FreeColourTable and FreeAllColourTables drop both the table and
 * its registration. The fixture clears the global state before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/colour_table.h"
#include "graphics/graphics_state.h"

namespace velmora::graphics {
namespace {

class ColourTableTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetGraphicsState(); }
    void TearDown() override { ResetGraphicsState(); }
};

// Entry i holds 0x7FFF - i, so entry 0 is 0x7FFF and entry 0x7FFF is 0. Those two ends show
// whether the table was converted.
std::vector<Pixel> Ramp() {
    std::vector<Pixel> t(kColourTableEntries);
    for (int i = 0; i < kColourTableEntries; ++i) t[i] = static_cast<Pixel>(0x7FFF - i);
    return t;
}

TEST_F(ColourTableTest, SetColourTableCopiesAndRegisters) {
    std::vector<Pixel> source = Ramp();
    EXPECT_EQ(ColourTable(5), nullptr);
    SetColourTable(5, source.data());
    const Pixel* table = ColourTable(5);
    ASSERT_NE(table, nullptr);
    // The slot holds its own copy, not the caller's buffer.
    EXPECT_NE(table, source.data());
    EXPECT_EQ(table[0], 0x7FFF);
    EXPECT_EQ(table[0x7FFF], 0);
    EXPECT_EQ(RegisteredPixelFormat(table), 3);
    EXPECT_EQ(RegisteredPixelBufferCount(), 1u);
}

TEST_F(ColourTableTest, TablesFollowThePixelFormat) {
    std::vector<Pixel> source = Ramp();
    SetColourTable(0, source.data());
    SetPixelFormat(4);
    // Converting 0x7FFF gives 0xFFDF: five-bit green 31 becomes six-bit 62, whose low bit is
    // clear.
    EXPECT_EQ(ColourTable(0)[0], 0xFFDF);
    SetColourTable(1, source.data());  // set while the format is already 565
    EXPECT_EQ(ColourTable(1)[0], 0xFFDF);
}

TEST_F(ColourTableTest, ReplacingAndFreeing) {
    std::vector<Pixel> source = Ramp();
    SetColourTable(63, source.data());
    // Setting the same slot twice replaces the table and keeps a single registration.
    SetColourTable(63, source.data());
    EXPECT_EQ(RegisteredPixelBufferCount(), 1u);
    FreeColourTable(63);
    EXPECT_EQ(ColourTable(63), nullptr);
    EXPECT_EQ(RegisteredPixelBufferCount(), 0u);
    // Freeing a slot that is already empty must do nothing.
    FreeColourTable(63);  // an empty slot
    for (int slot = 0; slot < 10; ++slot) SetColourTable(slot, source.data());
    FreeAllColourTables();
    for (int slot = 0; slot < kColourTableSlots; ++slot) EXPECT_EQ(ColourTable(slot), nullptr);
    EXPECT_EQ(RegisteredPixelBufferCount(), 0u);
}

TEST_F(ColourTableTest, SlotsOutsideTheRangeAreIgnored) {
    std::vector<Pixel> source = Ramp();
    // Slot 64 and slot -1 are both outside the accepted range, so nothing is stored or registered.
    SetColourTable(64, source.data());
    SetColourTable(-1, source.data());
    BuildTintTable(64, 0, 0, 10);
    FreeColourTable(-1);
    EXPECT_EQ(ColourTable(64), nullptr);
    EXPECT_EQ(ColourTable(-1), nullptr);
    EXPECT_EQ(RegisteredPixelBufferCount(), 0u);
}

// The flag tables: key 0x0C7E (channels 3, 3, 30, i.e. 24, 24, 240), tolerance 40.
TEST_F(ColourTableTest, BuildTintTableRecoloursColoursNearTheKey) {
    const Pixel tint = 16 << 10;  // red 128
    // BuildTintTable takes slot, key colour, tint colour and tolerance. Each entry near the key
    // gets the tint scaled by that entry's brightness.
    BuildTintTable(0, 0x0C7E, tint, 40);
    const Pixel* t = ColourTable(0);
    ASSERT_NE(t, nullptr);
    // The key itself: l = trunc(sqrt(24^2 + 24^2 + 240^2)) = 242; red 128 * 242 / 255 = 121.
    EXPECT_EQ(t[0x0C7E], 15 << 10);
    // Black is within the tolerance and has brightness 0.
    EXPECT_EQ(t[0], 0);
    // Red and green 64, 64: differences exactly 40 are still near; l = 90, red 45.
    EXPECT_EQ(t[(8 << 10) | (8 << 5)], 5 << 10);
    // Red 72 is 48 away: the entry is the colour itself. Blue is never compared.
    EXPECT_EQ(t[(9 << 10) | (3 << 5) | 5], (9 << 10) | (3 << 5) | 5);
    EXPECT_EQ(t[(3 << 10) | (9 << 5)], (3 << 10) | (9 << 5));
    // White is far from the key in red and green, so it maps to itself.
    EXPECT_EQ(t[0x7FFF], 0x7FFF);
    EXPECT_EQ(RegisteredPixelFormat(t), 3);
}

TEST_F(ColourTableTest, BuildTintTableClampsEachChannelAt255) {
    // White tint on red 64, green 64, blue 248: l = 264, 248 * 264 / 255 = 256 -> 255.
    BuildTintTable(2, 0x0C7E, 0x7FFF, 40);
    EXPECT_EQ(ColourTable(2)[(8 << 10) | (8 << 5) | 31], 0x7FFF);
    // Red and green 24, blue 248: l = 250, 248 * 250 / 255 = 243 -> channel 30.
    EXPECT_EQ(ColourTable(2)[(3 << 10) | (3 << 5) | 31], (30 << 10) | (30 << 5) | 30);
}

TEST_F(ColourTableTest, BuildTintTableIn565IsConverted) {
    SetPixelFormat(4);
    BuildTintTable(3, 0x0C7E, 16 << 10, 40);
    EXPECT_EQ(ColourTable(3)[0x0C7E], Convert555To565(15 << 10));
    EXPECT_EQ(ColourTable(3)[0x7FFF], 0xFFDF);
}

TEST_F(ColourTableTest, AlphaTableEntries) {
    for (int n = 0; n < 32; ++n) {
        for (int s = 0; s < 32; ++s) {
            for (int d = 0; d < 32; ++d) {
                // The table is indexed n * 1024 + s * 32 + d, and each entry is the truncated
                // weighted mean of s and d with weight n out of 32.
                ASSERT_EQ(AlphaTable()[n * 1024 + s * 32 + d], (s * n + d * (32 - n)) / 32);
            }
        }
    }
    // AlphaBlend(n, s, d): 31 * 16 / 32 = 15.5 truncates to 15, and weight 0 returns d unchanged.
    EXPECT_EQ(AlphaBlend(16, 31, 0), 15);
    EXPECT_EQ(AlphaBlend(0, 31, 7), 7);
}

}  // namespace
}  // namespace velmora::graphics
