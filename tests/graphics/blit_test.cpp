// The blending and blit modes in both formats: exact numbers for the edge cases, every mode against
// a per-channel reference written from the mode's definition (clipped on each edge of the clip
// rectangle, every row length), the 24-bit and scaled blits, remapping and darkening.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "graphics_test_util.h"

namespace velmora::graphics::test {
namespace {

// Source pixels equal to this key are skipped by every keyed mode; Noise turns each random pixel
// divisible by 5 into it, so every keyed picture has some.
constexpr Pixel kKey = 0x1F;  // pure blue in both formats

// Channel value v scaled by level k / 16, as the brightness table defines it.
int Scale(int k, int v) {
    // Each level is a sum or difference of right-shifted copies of v, so every term truncates on
    // its own and the result can differ from v * k / 16: level 11 on 31 gives 15 + 3 + 1 = 19,
    // where 31 * 11 / 16 would give 21.
    switch (k) {
        case 0:
            return 0;
        case 1:
            return v >> 4;
        case 2:
            return v >> 3;
        case 3:
            return (v >> 3) + (v >> 4);
        case 4:
            return v >> 2;
        case 5:
            return (v >> 2) + (v >> 4);
        case 6:
            return (v >> 2) + (v >> 3);
        case 7:
            // Level 7 is the one level built by subtraction here: 31 gives 15 - 1 = 14, as
            // BrightnessTableForEveryLevel checks.
            return (v >> 1) - (v >> 4);
        case 8:
            return v >> 1;
        case 9:
            return (v >> 1) + (v >> 4);
        case 10:
            return (v >> 1) + (v >> 3);
        case 11:
            return (v >> 1) + (v >> 3) + (v >> 4);
        case 12:
            return (v >> 1) + (v >> 2);
        case 13:
            return (v >> 1) + (v >> 2) + (v >> 4);
        case 14:
            // Levels 14 and 15 subtract from v instead of adding shifts: 63 at level 14 gives 63 -
            // 7 = 56.
            return v - (v >> 3);
        case 15:
            return v - (v >> 4);
    }
    // Any other level, 16 included, returns v unchanged; the blit references treat levels outside
    // 0 to 15 as leaving the destination instead.
    return v;
}

// Per-channel reference of every mode, from the definitions, never from whole-pixel masks.
template <class C>
struct Ref {
    // 63 means the 565 layout and 31 the 555 one; the green branches in Alpha, Index and
    // RandomPixel all test it.
    static constexpr int kGreenMax = FormatOf<C>::kGreenMax;
    // Each channel is halved separately with truncation, the darkening the shade key asks for:
    // (30, 63, 20) becomes (15, 31, 10).
    static Pixel Halve(Pixel d) { return Px<C>(R<C>(d) >> 1, G<C>(d) >> 1, B(d) >> 1); }
    // One level is applied to all three channels, green on its own 5- or 6-bit scale.
    static Pixel Bright(Pixel s, int k) {
        return Px<C>(Scale(k, R<C>(s)), Scale(k, G<C>(s)), Scale(k, B(s)));
    }
    // In 565 green is dropped to five bits, blended and shifted back, so its low bit comes out 0
    // at every level; that is why level 32, taken as 0, still clears the low green bit in
    // AlphaNumbersAndThe565LowGreenBit.
    static Pixel Alpha(Pixel s, Pixel d, int n) {
        const int g = kGreenMax == 63 ? AlphaBlend(n, G<C>(s) >> 1, G<C>(d) >> 1) << 1
                                      : AlphaBlend(n, G<C>(s), G<C>(d));
        return Px<C>(AlphaBlend(n, R<C>(s), R<C>(d)), g, AlphaBlend(n, B(s), B(d)));
    }
    // Source plus destination minus half the channel maximum, clamped to [0, max]: on five bits s
    // + d = 30 gives 30 - 15 = 15, and any sum from 47 up gives 31.
    static int ContrastChannel(int s, int d, int max) {
        return std::clamp(s + d - max / 2, 0, max);
    }
    // Green uses its own maximum, so in 565 the midpoint taken off green is 63 / 2 = 31 instead of
    // 15.
    static Pixel Contrast(Pixel s, Pixel d) {
        return Px<C>(ContrastChannel(R<C>(s), R<C>(d), 31),
                     ContrastChannel(G<C>(s), G<C>(d), kGreenMax), ContrastChannel(B(s), B(d), 31));
    }
    // A saturating per-channel sum: a black source leaves the destination, and in 565 green
    // saturates at 63, not 31.
    static Pixel Additive(Pixel s, Pixel d) {
        return Px<C>(std::min(R<C>(s) + R<C>(d), 31), std::min(G<C>(s) + G<C>(d), kGreenMax),
                     std::min(B(s) + B(d), 31));
    }
    // The 15-bit 5-5-5 index of a pixel.
    static int Index(Pixel p) {
        // In 565 the low green bit is dropped so the index fits 15 bits: (1, 2, 3) in 565 gives (1
        // << 10) | (1 << 5) | 3, while in 555 it gives (1 << 10) | (2 << 5) | 3.
        const int g = kGreenMax == 63 ? G<C>(p) >> 1 : G<C>(p);
        return (R<C>(p) << 10) | (g << 5) | B(p);
    }
    static Pixel RandomPixel() {
        // Draws from the shared seeded generator, so a test that calls SeedRandom first gets the
        // same pixels on every run.
        const Pixel p = Random16();
        // In 555 the top bit is cleared so generated pixels are 15-bit values; 565 uses all 16
        // bits.
        return kGreenMax == 63 ? p : static_cast<Pixel>(p & 0x7FFF);
    }
};

// Typed fixture instantiated once per canvas type in CanvasTypes; each instantiation selects its
// own pixel format in SetUp, so every check compares against the Ref of the same format.
template <class C>
class BlitTest : public ::testing::Test {
  protected:
    using Reference = Ref<C>;
    static constexpr int kGreenMax = FormatOf<C>::kGreenMax;
    // The keyed-shade and remap modes halve the destination where the source equals this value;
    // Noise plants it in random pixels divisible by 7 but not by 5.
    static constexpr Pixel kShade = FormatOf<C>::kCode == 3 ? 0x4010 : 0x8010;  // 128, 0, 128

    // The format must be set before SetColourTable: the stored entries come out in the current
    // format (RemappedAndRemapRect checks the 565 conversion), so setting it afterwards would
    // leave them in the other layout.
    void SetUp() override {
        ResetGraphicsState();
        SetPixelFormat(FormatOf<C>::kCode);
        // The 12 x 10 size is what the clip cases and every 12 * 10 pixel loop assume.
        ASSERT_TRUE(canvas.Create(12, 10));
        std::vector<Pixel> table(kColourTableEntries);
        for (int i = 0; i < kColourTableEntries; ++i) {
            // Entry i is 7i + 3 kept to 15 bits; RemappedAndRemapRect recomputes this formula to
            // check a lookup.
            table[i] = static_cast<Pixel>((i * 7 + 3) & 0x7FFF);
        }
        // Only slot 7 is filled; slot 8 stays empty, and RemappedAndRemapRect relies on that to
        // check that an empty slot draws nothing.
        SetColourTable(7, table.data());
    }
    // Resetting again here keeps one test's format, clip and colour tables out of the next.
    void TearDown() override { ResetGraphicsState(); }

    // A picture of random pixels with keys and shade keys scattered in it.
    std::vector<Pixel> Noise(int count, bool withKeys = true) {
        std::vector<Pixel> v(count);
        for (Pixel& p : v) {
            p = Reference::RandomPixel();
            // Pixels divisible by 5 become the transparent key.
            if (withKeys && p % 5 == 0) p = kKey;
            // Those divisible by 7 but not by 5 become the shade key; a pixel just turned into
            // kKey is 0x1F, which 7 does not divide, so it stays a key.
            if (withKeys && p % 7 == 0) p = kShade;
        }
        return v;
    }

    // Pairs how a mode draws with its per-pixel reference, so one loop in each of the clip,
    // row-length and empty-picture tests covers every mode.
    struct Mode {
        std::string name;
        // Draws the bottom-up picture (and alpha picture) at origin-relative (x, y).
        std::function<void(Canvas&, int, int, const Pixel*, const Pixel*, int, int)> draw;
        // The new destination pixel from source, alpha and old destination.
        std::function<Pixel(Pixel, Pixel, Pixel)> ref;
    };

    // Built afresh on each call and reads colour table 7 through a captured pointer, so it must
    // run after SetUp has filled that slot.
    std::vector<Mode> Modes() {
        using R = Reference;
        const Pixel* table = ColourTable(7);
        // Wraps a reference so a source equal to kKey keeps the destination; the key test comes
        // before any shade test or table lookup.
        const auto keyed = [](auto f) {
            return [f](Pixel s, Pixel a, Pixel d) { return s == kKey ? d : f(s, a, d); };
        };
        std::vector<Mode> modes = {
            {"Blit",
             [](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w, int h) {
                 c.Blit(x, y, s, w, h);
             },
             [](Pixel s, Pixel, Pixel) { return s; }},
            {"BlitKeyed",
             [](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w, int h) {
                 c.BlitKeyed(x, y, s, w, h, kKey);
             },
             keyed([](Pixel s, Pixel, Pixel) { return s; })},
            {"BlitKeyedShade",
             [](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w, int h) {
                 // Shade pixels halve the destination under them; every other non-key pixel is
                 // copied as it is.
                 c.BlitKeyedShade(x, y, s, w, h, kKey, kShade);
             },
             keyed([](Pixel s, Pixel, Pixel d) { return s == kShade ? R::Halve(d) : s; })},
            {"BlitContrast",
             [](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w, int h) {
                 c.BlitContrast(x, y, s, w, h);
             },
             [](Pixel s, Pixel, Pixel d) { return R::Contrast(s, d); }},
            {"BlitKeyedContrast",
             [](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w, int h) {
                 c.BlitKeyedContrast(x, y, s, w, h, kKey);
             },
             keyed([](Pixel s, Pixel, Pixel d) { return R::Contrast(s, d); })},
            {"BlitAdditive",
             [](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w, int h) {
                 c.BlitAdditive(x, y, s, w, h);
             },
             [](Pixel s, Pixel, Pixel d) { return R::Additive(s, d); }},
            {"BlitAlphaMap",
             [](Canvas& c, int x, int y, const Pixel* s, const Pixel* a, int w, int h) {
                 // Only the low five bits of each alpha pixel give the level, and level 0 keeps
                 // the destination, so an alpha of 32, bit 5 alone, also keeps it.
                 c.BlitAlphaMap(x, y, s, a, w, h);
             },
             [](Pixel s, Pixel a, Pixel d) { return (a & 31) == 0 ? d : R::Alpha(s, d, a & 31); }},
            {"BlitRemapped",
             [](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w, int h) {
                 // Non-key, non-shade pixels are looked up in table 7 by their 15-bit index, and
                 // the entry is drawn as stored, already in the canvas format.
                 c.BlitRemapped(7, x, y, s, w, h, kKey, kShade);
             },
             keyed([table](Pixel s, Pixel, Pixel d) {
                 return s == kShade ? R::Halve(d) : table[R::Index(s)];
             })},
        };
        // The reference wraps levels with & 31, so 32 acts as 0 and 45 as 13, while 16 and 31
        // cover the middle and the top of the range.
        for (int level : {0, 1, 13, 16, 31, 32, 45}) {
            modes.push_back(
                {"BlitAlpha" + std::to_string(level),
                 [level](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w, int h) {
                     c.BlitAlpha(x, y, s, w, h, level);
                 },
                 [level](Pixel s, Pixel, Pixel d) { return R::Alpha(s, d, level & 31); }});
        }
        // Runs from -1 to 17 so both sides of the range 0 to 15 are drawn; outside it the
        // reference keeps the destination.
        for (int level = -1; level <= 17; ++level) {
            modes.push_back({"BlitBrightness" + std::to_string(level),
                             [level](Canvas& c, int x, int y, const Pixel* s, const Pixel*, int w,
                                     int h) { c.BlitBrightness(x, y, s, w, h, level); },
                             [level](Pixel s, Pixel, Pixel d) {
                                 return level < 0 || level > 15 ? d : R::Bright(s, level);
                             }});
        }
        return modes;
    }

    // The 12 x 10 canvas of the fixture's type, created in SetUp.
    C canvas;
};
// CanvasNames gives each instantiation a readable name in the test output.
TYPED_TEST_SUITE(BlitTest, CanvasTypes, CanvasNames);

// --- Exact numbers ---

TYPED_TEST(BlitTest, BlendPixelLevels) {
    Canvas& c = this->canvas;
    const Pixel dst = Px<TypeParam>(4, 8, 12), col = Px<TypeParam>(31, 20, 0);
    FillAll(c, dst);
    // Level 0 leaves the pixel, while 31, 32 and 1000 all give the colour outright, so BlendPixel
    // saturates large levels instead of wrapping them as the BlitAlpha reference does.
    c.BlendPixel(0, 0, col, 0);
    EXPECT_EQ(At(c, 0, 0), dst);
    c.BlendPixel(1, 0, col, 31);
    EXPECT_EQ(At(c, 1, 0), col);
    c.BlendPixel(2, 0, col, 32);
    EXPECT_EQ(At(c, 2, 0), col);
    c.BlendPixel(3, 0, col, 1000);
    EXPECT_EQ(At(c, 3, 0), col);
    // Level 16: (31 * 16 + 4 * 16) / 32 = 17, (20 + 8) / 2 = 14, 12 / 2 = 6.
    c.BlendPixel(4, 0, col, 16);
    EXPECT_EQ(At(c, 4, 0), Px<TypeParam>(17, 14, 6));
    // Level 30: (31 * 30 + 4 * 2) / 32 = 29, (600 + 16) / 32 = 19, 24 / 32 = 0.
    c.BlendPixel(5, 0, col, 30);
    EXPECT_EQ(At(c, 5, 0), Px<TypeParam>(29, 19, 0));
    c.BlendPixel(6, 0, col, -5);  // negative levels leave the pixel
    EXPECT_EQ(At(c, 6, 0), dst);
    // Clip [0, 3) x [0, 3): pixel (5, 1) lies outside it, so BlendPixel must keep to the clip.
    c.SetClip(0, 0, 3, 3);
    c.BlendPixel(5, 1, col, 31);
    EXPECT_EQ(At(c, 5, 1), dst);
}

TYPED_TEST(BlitTest, BlendPixelUsesTheWholeGreenChannel) {
    Canvas& c = this->canvas;
    const int gmax = this->kGreenMax;
    FillAll(c, Px<TypeParam>(0, gmax, 0));
    c.BlendPixel(0, 0, 0, 1);
    // Blending black at level 1 over full green gives 63 * 31 / 32 = 61 in 565 and 30 in 555; a
    // blend that dropped green's low bit would give 60 in 565.
    EXPECT_EQ(G<TypeParam>(At(c, 0, 0)), gmax * 31 / 32);
}

TYPED_TEST(BlitTest, BrightnessTableForEveryLevel) {
    Canvas& c = this->canvas;
    const int gmax = this->kGreenMax;
    // Hand-checked points of the table.
    EXPECT_EQ(Scale(15, 31), 30);
    EXPECT_EQ(Scale(7, 31), 14);
    EXPECT_EQ(Scale(14, 63), 56);
    EXPECT_EQ(Scale(11, 31), 19);  // 15 + 3 + 1
    EXPECT_EQ(Scale(3, 16), 3);
    const std::vector<int> values = {0, 1, 2, 3, 7, 8, 15, 16, 17, 24, 30, 31};
    std::vector<Pixel> src;
    // Red runs through the listed values, green follows it on its own scale and blue mirrors it as
    // 31 - v, so a channel mix-up changes the result.
    for (int v : values) src.push_back(Px<TypeParam>(v, v * gmax / 31, 31 - v));
    const int n = static_cast<int>(src.size());
    // Level 16 is drawn too: BlitBrightness must leave the background there, unlike Scale's
    // default.
    for (int level = 0; level <= 16; ++level) {
        SCOPED_TRACE(level);
        const Pixel background = Px<TypeParam>(9, 9, 9);
        FillAll(c, background);
        c.BlitBrightness(0, 0, src.data(), n, 1, level);
        for (int i = 0; i < n; ++i) {
            const Pixel got = At(c, i, 0);
            if (level == 16) {
                EXPECT_EQ(got, background);
                continue;
            }
            EXPECT_EQ(R<TypeParam>(got), Scale(level, R<TypeParam>(src[i])));
            EXPECT_EQ(G<TypeParam>(got), Scale(level, G<TypeParam>(src[i])));
            EXPECT_EQ(B(got), Scale(level, B(src[i])));
        }
        // DarkenRect scales the canvas in place by the same table.
        for (int i = 0; i < n; ++i) SetAt(c, i, 1, src[i]);
        // DarkenRect takes inclusive corners, so (0, 1) to (n - 1, 1) covers exactly the n pixels
        // of row 1.
        c.DarkenRect(0, 1, n - 1, 1, level);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(At(c, i, 1), level == 16 ? src[i] : Ref<TypeParam>::Bright(src[i], level));
        }
    }
}

TYPED_TEST(BlitTest, DarkenRectSixteenLeavesZeroBlackens) {
    Canvas& c = this->canvas;
    SeedRandom(9);
    std::vector<Pixel> before(12 * 10);
    for (Pixel& p : before) p = Ref<TypeParam>::RandomPixel();
    std::copy(before.begin(), before.end(), c.Pixels());
    // Levels 16, 200 and -1 must all leave every pixel as it was.
    c.DarkenRect(0, 0, 11, 9, 16);
    c.DarkenRect(0, 0, 11, 9, 200);
    c.DarkenRect(0, 0, 11, 9, -1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), c.Pixels()));
    c.DarkenRect(10, 8, 2, 3, 0);  // corners in either order
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x <= 10 && y >= 3 && y <= 8;
            // The pixel buffer holds rows bottom-up, so canvas row y is buffer row 9 - y.
            ASSERT_EQ(At(c, x, y), inside ? 0 : before[(9 - y) * 12 + x]) << x << "," << y;
        }
    }
}

TYPED_TEST(BlitTest, BlitBrightnessFifteenIsFifteenSixteenths) {
    Canvas& c = this->canvas;
    const Pixel white = Px<TypeParam>(31, this->kGreenMax, 31);
    c.BlitBrightness(0, 0, &white, 1, 1, 15);
    // Scale(15, 31) = 31 - 1 = 30 and Scale(15, 63) = 63 - 3 = 60.
    EXPECT_EQ(At(c, 0, 0), Px<TypeParam>(30, this->kGreenMax == 63 ? 60 : 30, 30));
}

TYPED_TEST(BlitTest, KeyedShadeOverABrightBackground) {
    Canvas& c = this->canvas;
    const Pixel bright = Px<TypeParam>(30, this->kGreenMax, 20);
    FillAll(c, bright);
    // The third pixel is neither key nor shade, so it must be copied unchanged.
    const Pixel src[3] = {kKey, this->kShade, 0x0421};
    c.BlitKeyedShade(0, 0, src, 3, 1, kKey, this->kShade);
    EXPECT_EQ(At(c, 0, 0), bright);
    EXPECT_EQ(At(c, 1, 0), Px<TypeParam>(15, this->kGreenMax / 2, 10));
    EXPECT_EQ(At(c, 2, 0), 0x0421);
}

TYPED_TEST(BlitTest, ContrastNumbers) {
    Canvas& c = this->canvas;
    struct Case {
        int s, d, expected;
    };
    // 5-bit channels: 0 up to t = 15, t - 15 up to t = 46, 31 from t = 47.
    for (const Case& k : std::vector<Case>{
             {5, 10, 0}, {8, 8, 1}, {10, 20, 15}, {20, 26, 31}, {16, 31, 31}, {31, 31, 31}}) {
        SCOPED_TRACE(k.s * 100 + k.d);
        // Red and blue get the same values and green stays 0 on both sides, so each case checks
        // both 5-bit channels at once; green gets its own cases below.
        SetAt(c, 0, 0, Px<TypeParam>(k.d, 0, k.d));
        const Pixel s = Px<TypeParam>(k.s, 0, k.s);
        c.BlitContrast(0, 0, &s, 1, 1);
        EXPECT_EQ(R<TypeParam>(At(c, 0, 0)), k.expected);
        EXPECT_EQ(B(At(c, 0, 0)), k.expected);
    }
    // Green: 5 bits in 555 as above; 6 bits in 565: 0 up to 31, t - 31 up to 94, 63 from 95.
    const std::vector<Case> green =
        this->kGreenMax == 63
            ? std::vector<Case>{{10, 21, 0}, {16, 16, 1}, {40, 40, 49}, {40, 54, 63}, {63, 63, 63}}
            : std::vector<Case>{{5, 10, 0}, {10, 20, 15}, {20, 27, 31}};
    // In 565, 40 + 40 - 31 = 49 and 16 + 16 - 31 = 1; in 555, 20 + 27 - 15 = 32 clamps to 31.
    for (const Case& k : green) {
        SCOPED_TRACE(k.s * 100 + k.d);
        SetAt(c, 0, 0, Px<TypeParam>(0, k.d, 0));
        const Pixel s = Px<TypeParam>(0, k.s, 0);
        c.BlitContrast(0, 0, &s, 1, 1);
        EXPECT_EQ(At(c, 0, 0), Px<TypeParam>(0, k.expected, 0));
    }
}

TYPED_TEST(BlitTest, AdditiveNumbers) {
    Canvas& c = this->canvas;
    const int gmax = this->kGreenMax;
    SetAt(c, 0, 0, Px<TypeParam>(20, gmax == 63 ? 40 : 20, 3));
    const Pixel s = Px<TypeParam>(20, gmax == 63 ? 30 : 5, 4);
    c.BlitAdditive(0, 0, &s, 1, 1);
    // In 565 red 20 + 20 clamps to 31, green 40 + 30 clamps to 63 and blue 3 + 4 = 7; in 555 green
    // is 20 + 5 = 25.
    EXPECT_EQ(At(c, 0, 0), Px<TypeParam>(31, gmax == 63 ? 63 : 25, 7));
    if (gmax == 63) {
        SetAt(c, 1, 0, Px<TypeParam>(0, 20, 0));
        const Pixel g = Px<TypeParam>(0, 30, 0);
        c.BlitAdditive(1, 0, &g, 1, 1);
        EXPECT_EQ(At(c, 1, 0), Px<TypeParam>(0, 50, 0));  // green is not cut at 31
    }
    // A black source leaves the destination.
    const Pixel black = 0, d = Px<TypeParam>(31, gmax, 17);
    SetAt(c, 2, 0, d);
    c.BlitAdditive(2, 0, &black, 1, 1);
    EXPECT_EQ(At(c, 2, 0), d);
}

TYPED_TEST(BlitTest, AlphaNumbersAndThe565LowGreenBit) {
    Canvas& c = this->canvas;
    const int gmax = this->kGreenMax;
    const Pixel d = Px<TypeParam>(0, gmax, 31), s = Px<TypeParam>(31, gmax, 0);
    SetAt(c, 0, 0, d);
    c.BlitAlpha(0, 0, &s, 1, 1, 16);
    // Red (31 * 16) / 32 = 15, blue 15, green (31 * 16 + 31 * 16) / 32 = 31 on five bits.
    EXPECT_EQ(At(c, 0, 0), Px<TypeParam>(15, gmax == 63 ? 62 : 31, 15));
    // Level 32 is level 0: the destination stays, except the low green bit in 565.
    SetAt(c, 1, 0, d);
    c.BlitAlpha(1, 0, &s, 1, 1, 32);
    EXPECT_EQ(At(c, 1, 0), gmax == 63 ? Px<TypeParam>(0, 62, 31) : d);
    if (gmax == 63) {
        // Every source and destination pixel gets the low green bit 0x20 set, and after one blit
        // at each level from 0 to 31 none of them may still carry it.
        SeedRandom(3);
        std::vector<Pixel> src(12 * 10), dst(12 * 10);
        for (Pixel& p : src) p = Random16() | 0x20;
        for (Pixel& p : dst) p = Random16() | 0x20;
        std::copy(dst.begin(), dst.end(), c.Pixels());
        for (int level = 0; level < 32; ++level) c.BlitAlpha(0, 0, src.data(), 12, 10, level);
        for (int i = 0; i < 12 * 10; ++i) ASSERT_EQ(c.Pixels()[i] & 0x20, 0) << i;
    }
}

TYPED_TEST(BlitTest, AlphaMapLevelZeroLeavesTheDestination) {
    Canvas& c = this->canvas;
    const Pixel d = Px<TypeParam>(3, this->kGreenMax, 5);  // 565: low green bit set
    FillAll(c, d);
    const Pixel src[3] = {0x7FFF, 0x7FFF, 0x7FFF};
    const Pixel alpha[3] = {0, 32, 0x7FE0 | 31};  // levels 0, 0 (bit 5 only), 31
    c.BlitAlphaMap(0, 0, src, alpha, 3, 1);
    EXPECT_EQ(At(c, 0, 0), d);
    EXPECT_EQ(At(c, 1, 0), d);
    // Level 31 must match the same reference BlitAlpha is checked against.
    EXPECT_EQ(At(c, 2, 0), Ref<TypeParam>::Alpha(0x7FFF, d, 31));
}

TYPED_TEST(BlitTest, RemappedAndRemapRect) {
    Canvas& c = this->canvas;
    const Pixel* table = ColourTable(7);
    const Pixel bg = Px<TypeParam>(20, 20, 20);
    FillAll(c, bg);
    const Pixel src[4] = {kKey, this->kShade, 0, Px<TypeParam>(1, 2, 3)};
    c.BlitRemapped(7, 0, 0, src, 4, 1, kKey, this->kShade);
    EXPECT_EQ(At(c, 0, 0), bg);
    // The shade key halves the (20, 20, 20) background to (10, 10, 10).
    EXPECT_EQ(At(c, 1, 0), Px<TypeParam>(10, 10, 10));
    EXPECT_EQ(At(c, 2, 0), table[0]);
    // The 565 index drops green's low bit, 2 >> 1 = 1, while 555 keeps green 2.
    const int index = this->kGreenMax == 63 ? (1 << 10) | (1 << 5) | 3 : (1 << 10) | (2 << 5) | 3;
    EXPECT_EQ(At(c, 3, 0), table[index]);
    // 7 * index + 3 in 555, converted for 565.
    const Pixel raw = static_cast<Pixel>((index * 7 + 3) & 0x7FFF);
    EXPECT_EQ(table[index], this->kGreenMax == 63 ? Convert555To565(raw) : raw);

    // An empty slot draws nothing.
    c.BlitRemapped(8, 0, 1, src, 4, 1, kKey, this->kShade);
    EXPECT_EQ(At(c, 2, 1), bg);

    // RemapRect: 555 through table[p & 0x7FFF]; 565 leaves the canvas.
    SetAt(c, 5, 5, 0x8000 | 0x0123);
    c.RemapRect(5, 5, 6, 5, 7);
    if (this->kGreenMax == 31) {
        EXPECT_EQ(At(c, 5, 5), table[0x0123]);
        // (6, 5) still holds bg, which in 555 serves as its own 15-bit index.
        EXPECT_EQ(At(c, 6, 5), table[bg]);
    } else {
        EXPECT_EQ(At(c, 5, 5), 0x8123);
        EXPECT_EQ(At(c, 6, 5), bg);
    }
    // Slot 8 is empty, so this RemapRect must leave row 9 untouched.
    c.RemapRect(0, 9, 11, 9, 8);
    EXPECT_EQ(At(c, 0, 9), bg);
}

// --- Every mode against its reference ---

struct ClipCase {
    const char* name;
    int x, y;  // origin-relative placement of the 5 x 4 picture
};

// Clip rectangle [2, 9) x [1, 7) of the 12 x 10 canvas, origin at its corner.
const ClipCase kClipCases[] = {
    {"inside", 1, 1},       {"left edge", -3, 1},    {"right edge", 4, 1},
    {"top edge", 1, -2},    {"bottom edge", 1, 4},   {"top left", -3, -2},
    {"bottom right", 5, 4}, {"left of clip", -5, 0}, {"right of clip", 7, 0},
    {"above clip", 0, -4},  {"below clip", 0, 6},    {"far away", -100000, 2000000000},
};

TYPED_TEST(BlitTest, EveryModeClippedOnEachEdge) {
    constexpr int kW = 5, kH = 4;
    SeedRandom(77);
    for (const auto& mode : this->Modes()) {
        for (const ClipCase& k : kClipCases) {
            SCOPED_TRACE(mode.name + " " + k.name);
            Canvas& c = this->canvas;
            // Each case starts from a fresh random background without keys and a fresh keyed
            // picture, so the keys appear only in the source.
            c.ResetClip();
            const std::vector<Pixel> background = this->Noise(12 * 10, false);
            std::copy(background.begin(), background.end(), c.Pixels());
            const std::vector<Pixel> top = this->Noise(kW * kH);
            const std::vector<Pixel> alphaTop = this->Noise(kW * kH, false);
            // Pictures are passed bottom-up while the reference indexes the top-down copy, so a
            // mode that reads rows in the wrong order fails.
            const std::vector<Pixel> src = BottomUp(top, kW, kH);
            const std::vector<Pixel> alpha = BottomUp(alphaTop, kW, kH);
            c.SetClip(2, 1, 9, 7);
            mode.draw(c, k.x, k.y, src.data(), alpha.data(), kW, kH);
            // The picture's canvas corner: placements are relative to the clip corner (2, 1), so
            // placement (1, 1) draws from canvas (3, 2).
            const int64_t ax = 2 + int64_t{k.x}, ay = 1 + int64_t{k.y};
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const Pixel d = background[(9 - y) * 12 + x];
                    Pixel expected = d;
                    const bool inClip = x >= 2 && x < 9 && y >= 1 && y < 7;
                    // A pixel takes the mode's reference only where it is both inside the clip and
                    // under the picture; everywhere else the background must survive.
                    if (inClip && x >= ax && x < ax + kW && y >= ay && y < ay + kH) {
                        const int i = static_cast<int>((y - ay) * kW + (x - ax));
                        expected = mode.ref(top[i], alphaTop[i], d);
                    }
                    ASSERT_EQ(At(c, x, y), expected) << "at " << x << "," << y;
                }
            }
        }
    }
}

// Widths 1 to 37 on a 40-wide canvas without a clip, two rows each, drawn at (1, 1), so the
// picture fills rows 1 and 2 and never goes past column 37.
TYPED_TEST(BlitTest, EveryModeOnEveryRowLength) {
    TypeParam c;
    ASSERT_TRUE(c.Create(40, 3));
    SeedRandom(5);
    for (const auto& mode : this->Modes()) {
        for (int w = 1; w <= 37; ++w) {
            SCOPED_TRACE(mode.name + " width " + std::to_string(w));
            const std::vector<Pixel> background = this->Noise(40 * 3, false);
            std::copy(background.begin(), background.end(), c.Pixels());
            const std::vector<Pixel> top = this->Noise(w * 2);
            const std::vector<Pixel> alphaTop = this->Noise(w * 2, false);
            const std::vector<Pixel> src = BottomUp(top, w, 2);
            const std::vector<Pixel> alpha = BottomUp(alphaTop, w, 2);
            mode.draw(c, 1, 1, src.data(), alpha.data(), w, 2);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 40; ++x) {
                    const Pixel d = background[(2 - y) * 40 + x];
                    Pixel expected = d;
                    // Row 0, column 0 and the columns past the picture must keep the background.
                    if (x >= 1 && x < 1 + w && y >= 1) {
                        const int i = (y - 1) * w + (x - 1);
                        expected = mode.ref(top[i], alphaTop[i], d);
                    }
                    ASSERT_EQ(At(c, x, y), expected) << "at " << x << "," << y;
                }
            }
        }
    }
}

TYPED_TEST(BlitTest, NullOrEmptyPicturesDrawNothing) {
    Canvas& c = this->canvas;
    const Pixel p[4] = {1, 2, 3, 4};
    for (const auto& mode : this->Modes()) {
        // A null source, a zero width and a negative height must each draw nothing, in every mode.
        mode.draw(c, 0, 0, nullptr, p, 2, 2);
        mode.draw(c, 0, 0, p, p, 0, 2);
        mode.draw(c, 0, 0, p, p, 2, -1);
    }
    // A null alpha map also draws nothing.
    c.BlitAlphaMap(0, 0, p, nullptr, 2, 2);
    // The canvas was never filled, so any stray write shows as a nonzero pixel.
    for (int i = 0; i < 12 * 10; ++i) ASSERT_EQ(c.Pixels()[i], 0);
}

// --- Scaled and 24-bit blits ---

TYPED_TEST(BlitTest, BlitScaledIsPlacedFromTheClipCorner) {
    Canvas& c = this->canvas;
    c.SetViewport(2, 1, 12, 10);
    c.SetClip(-3, -2, 8, 7);  // origin (-1, -1), clip [2, 10) x [1, 8)
    ASSERT_EQ(c.ClipLeft(), 2);
    ASSERT_EQ(c.ClipTop(), 1);
    constexpr int kW = 7, kH = 5;
    std::vector<Pixel> top(kW * kH);
    for (int i = 0; i < kW * kH; ++i) top[i] = static_cast<Pixel>(100 + i);
    const std::vector<Pixel> src = BottomUp(top, kW, kH);
    c.BlitScaled(1, 1, src.data(), kW, kH, 2);  // 3 x 2 output at canvas (3, 2)
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            Pixel expected = 0;
            // Output size is the picture size divided by the step, rounded down: 7 / 2 = 3 columns
            // and 5 / 2 = 2 rows, and output (x, y) reads top-down row 2(y - 2), column 2(x - 3).
            if (x >= 3 && x < 6 && y >= 2 && y < 4) expected = top[(y - 2) * 2 * kW + (x - 3) * 2];
            ASSERT_EQ(At(c, x, y), expected) << x << "," << y;
        }
    }
    // Cut by the clip's right and bottom edges: 2 of 3 columns, 2 rows.
    FillAll(c, 0);
    c.BlitScaled(6, 5, src.data(), kW, kH, 2);  // at canvas (8, 6)
    EXPECT_EQ(At(c, 8, 6), top[0]);
    // The second output row and column read source row 2, column 2.
    EXPECT_EQ(At(c, 9, 7), top[2 * kW + 2]);
    EXPECT_EQ(At(c, 10, 6), 0);
    EXPECT_EQ(At(c, 8, 8), 0);
    // Step 1 is a plain copy; steps below 1 draw nothing.
    FillAll(c, 0);
    c.BlitScaled(0, 0, src.data(), kW, kH, 0);
    c.BlitScaled(0, 0, src.data(), kW, kH, -2);
    for (int i = 0; i < 12 * 10; ++i) ASSERT_EQ(c.Pixels()[i], 0);
    c.BlitScaled(0, 0, src.data(), kW, kH, 1);
    // Step 1 at (0, 0) starts on the clip corner (2, 1) with the picture's first top-down pixel.
    EXPECT_EQ(At(c, 2, 1), top[0]);
    // Canvas (8, 5) is top-down row 4, column 6, the picture's last pixel.
    EXPECT_EQ(At(c, 8, 5), top[4 * kW + 6]);
}

struct Rgb24Case {
    const char* name;
    // rowStep draws each source row on every rowStep-th canvas row and leaves the rows between
    // untouched.
    int x, y, rowStep;
};

TYPED_TEST(BlitTest, BlitRGB24IsConvertedAndClipped) {
    constexpr int kW = 5, kH = 4, kPitch = 16;  // 15 bytes rounded up to a multiple of 4
    SeedRandom(11);
    std::vector<uint8_t> topDown(kH * kPitch);
    for (uint8_t& b : topDown) b = static_cast<uint8_t>(Random());
    std::vector<uint8_t> src(kH * kPitch);  // rows bottom-up
    // Random bytes fill each top-down row, padding included; the rows are then reversed into src
    // because BlitRGB24 reads them bottom-up.
    for (int j = 0; j < kH; ++j) {
        std::copy_n(&topDown[j * kPitch], kPitch, &src[(kH - 1 - j) * kPitch]);
    }
    // 555 converts pairs of pixels: the odd last column is not drawn.
    const int columns = this->kGreenMax == 63 ? kW : kW - 1;
    const Rgb24Case cases[] = {
        {"inside", 1, 1, 1},       {"left", -3, 1, 1},          {"right", 4, 1, 1},
        {"top", 1, -2, 1},         {"bottom", 1, 4, 1},         {"doubled", 0, 0, 2},
        {"doubled top", 1, -3, 2}, {"doubled bottom", 1, 2, 2}, {"outside", 20, 0, 1},
    };
    for (const Rgb24Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas& c = this->canvas;
        c.ResetClip();
        // Background 1 marks pixels the blit must not touch.
        FillAll(c, 1);
        c.SetClip(2, 1, 9, 7);
        c.BlitRGB24(k.x, k.y, src.data(), kW, kH, kPitch, k.rowStep);
        const int ax = 2 + k.x, ay = 1 + k.y;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                Pixel expected = 1;
                const bool inClip = x >= 2 && x < 9 && y >= 1 && y < 7;
                // With rowStep 2, canvas rows ay, ay + 2, and so on take source rows 0, 1, and so
                // on; the bound j < kH stops the check after the last source row.
                const int j = (y - ay) / k.rowStep;
                if (inClip && x >= ax && x < ax + columns && y >= ay && (y - ay) % k.rowStep == 0 &&
                    j < kH) {
                    const uint8_t* bgr = &topDown[j * kPitch + (x - ax) * 3];
                    // Each pixel's bytes run blue, green, red, so MakeColour gets them reversed.
                    expected = c.MakeColour(bgr[2], bgr[1], bgr[0]);
                }
                ASSERT_EQ(At(c, x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

TYPED_TEST(BlitTest, BlitRGB24Colours) {
    Canvas& c = this->canvas;
    const uint8_t src[8] = {0, 0, 255, /**/ 255, 128, 8, /**/ 0, 0};  // red, then (8, 128, 255)
    // Pitch 8 covers the two pixels' six bytes plus two padding bytes.
    c.BlitRGB24(0, 0, src, 2, 1, 8, 1);
    EXPECT_EQ(At(c, 0, 0), c.MakeColour(255, 0, 0));
    EXPECT_EQ(At(c, 1, 0), c.MakeColour(8, 128, 255));
    if (this->kGreenMax == 63) {
        // Each channel keeps its top bits: 8 becomes 1 on five bits, 128 becomes 32 on six bits or
        // 16 on five, and 255 becomes 31.
        EXPECT_EQ(At(c, 1, 0), (1 << 11) | (32 << 5) | 31);
    } else {
        EXPECT_EQ(At(c, 1, 0), (1 << 10) | (16 << 5) | 31);
    }
}

}  // namespace
}  // namespace velmora::graphics::test
