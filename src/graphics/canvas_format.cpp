// The operations of Canvas555 and Canvas565, written once over the format traits.
#include <algorithm>

#include "graphics/canvas.h"
#include "graphics/pixel_kernels.h"

namespace velmora::graphics {

namespace {

// Constexpr so each format's branch can be chosen at compile time with if constexpr; every format
// other than kFormat565 takes the 5-5-5 path.
constexpr bool Is565(int code) {
    return code == kFormat565;
}

}  // namespace

template <class F>
FormatCanvas<F>::FormatCanvas() : Canvas(F::kCode, F::kShift1) {}

template <class F>
template <class Kernel>
void FormatCanvas<F>::BlendBlit(int x, int y, const Pixel* src, int w, int h,
                                const Kernel& kernel) {
    // Every blend blit goes through here: ForEachBlitRow supplies a source row, a destination row
    // and a pixel count, and the kernel mixes that run with kernels::BlendRow.
    ForEachBlitRow(x, y, src, w, h, [&kernel](const Pixel* s, Pixel* d, int n) {
        kernels::BlendRow(s, d, n, kernel);
    });
}

template <class F>
Pixel FormatCanvas<F>::MakeColour(int r, int g, int b) const {
    // Each channel is first cut to its low 8 bits, so 256 becomes 0 and -1 becomes 255.
    r &= 0xFF;
    g &= 0xFF;
    b &= 0xFF;
    // 5-6-5 keeps six bits of green: r=255, g=128, b=0 gives (31 << 11) | (32 << 5) = 0xFC00,
    // while the 5-5-5 branch gives (31 << 10) | (16 << 5) = 0x7E00.
    if constexpr (Is565(F::kCode)) {
        return static_cast<Pixel>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    } else {
        return static_cast<Pixel>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }
}

template <class F>
int FormatCanvas<F>::RedOf(Pixel p) const {
    // Returns the red field scaled back to 0..248 with its low bits zero; a 5-6-5 pixel 0xF800
    // gives 248.
    return Is565(F::kCode) ? (p >> 8) & 0xF8 : (p >> 7) & 0xF8;
}

template <class F>
int FormatCanvas<F>::GreenOf(Pixel p) const {
    return Is565(F::kCode) ? (p >> 3) & 0xFC : (p >> 2) & 0xF8;
}

template <class F>
void FormatCanvas<F>::BlendPixel(int x, int y, Pixel colour, int level) {
    // The origin and position are added in 64 bits so a large offset cannot wrap before the clip
    // test.
    const int64_t ax = int64_t{OriginX()} + x, ay = int64_t{OriginY()} + y;
    if (!Pixels() || !InClip(ax, ay) || level < 0) return;
    Pixel* p = RowAddress(static_cast<int>(ax), static_cast<int>(ay));
    // Levels 31 and above write the colour unchanged; level 0 leaves the destination as it was.
    if (level > 30) {
        *p = colour;
        return;
    }
    // Each channel becomes (c * level + d * (32 - level)) / 32, so level 16 blending red 31 over
    // red 0 gives 15; green is masked with F::kGreenMax and blue with 31.
    const int n = level, m = 32 - level, d = *p;
    const auto mix = [n, m](int c, int v) { return (c * n + v * m) / 32; };
    constexpr int rs = F::kRedShift, gmax = F::kGreenMax;
    *p = static_cast<Pixel>((mix((colour >> rs) & 31, (d >> rs) & 31) << rs) |
                            (mix((colour >> 5) & gmax, (d >> 5) & gmax) << 5) |
                            mix(colour & 31, d & 31));
}

template <class F>
void FormatCanvas<F>::RemapRect(int l, int t, int r, int b, int tableSlot) {
    // Only 5-5-5 canvases are remapped, since their pixels are the 15-bit index the table expects;
    // a 5-6-5 canvas leaves the rectangle untouched.
    if constexpr (!Is565(F::kCode)) {
        const Pixel* table = ColourTable(tableSlot);
        // An empty or out-of-range slot changes nothing.
        if (!table) return;
        ForEachRectRow(l, t, r, b, [table](Pixel* d, int n) {
            for (int i = 0; i < n; ++i) d[i] = table[d[i] & 0x7FFF];
        });
    } else {
        (void)l, (void)t, (void)r, (void)b, (void)tableSlot;
    }
}

template <class F>
void FormatCanvas<F>::DarkenRect(int l, int t, int r, int b, int level) {
    // Levels outside 0..15 draw nothing.
    if (level < 0 || level >= 16) return;
    const kernels::Brightness<F> kernel(level);
    ForEachRectRow(l, t, r, b, [&kernel](Pixel* d, int n) { kernels::ModifyRow(d, n, kernel); });
}

template <class F>
void FormatCanvas<F>::BlitRGB24(int x, int y, const uint8_t* src, int w, int h, int srcPitch,
                                int rowStep) {
    // Picture row j lands at ay + j * rowStep, so a rowStep of 2 fills every other destination row
    // and leaves the rows between untouched.
    if (!src || !Pixels() || w <= 0 || h <= 0 || rowStep < 1) return;
    // The 5-5-5 conversion works on pairs of pixels: an odd last column is not drawn.
    const int columns = Is565(F::kCode) ? w : w & ~1;
    const int64_t ax = int64_t{OriginX()} + x, ay = int64_t{OriginY()} + y;
    const int64_t x0 = std::max<int64_t>(ax, ClipLeft());
    const int64_t x1 = std::min<int64_t>(ax + columns, ClipRight());
    if (x0 >= x1) return;
    const int count = static_cast<int>(x1 - x0);
    // First picture row at or below the clip rectangle's top.
    int64_t j = 0;
    // Rounds up to the first j whose row is inside: ay = -5, top 0 and rowStep 2 give j = 3 and
    // destination row 1.
    if (ay < ClipTop()) j = (ClipTop() - ay + rowStep - 1) / rowStep;
    for (; j < h; ++j) {
        const int64_t dy = ay + j * rowStep;
        if (dy >= ClipBottom()) break;
        // Source rows are read bottom-up, with picture row j taken from stored row h - 1 - j,
        // offset by the clipped-off left columns at 3 bytes each in blue, green, red order.
        const uint8_t* s = src + (static_cast<ptrdiff_t>(h - 1 - j) * srcPitch + (x0 - ax) * 3);
        Pixel* d = RowAddress(static_cast<int>(x0), static_cast<int>(dy));
        for (int i = 0; i < count; ++i, s += 3) {
            const int b = s[0], g = s[1], r = s[2];
            if constexpr (Is565(F::kCode)) {
                d[i] = static_cast<Pixel>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            } else {
                d[i] = static_cast<Pixel>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            }
        }
    }
}

template <class F>
void FormatCanvas<F>::BlitKeyedShade(int x, int y, const Pixel* src, int w, int h, Pixel key,
                                     Pixel shadeKey) {
    BlendBlit(x, y, src, w, h,
              kernels::KeyedShade<F>{kernels::Splat(key), kernels::Splat(shadeKey)});
}

template <class F>
void FormatCanvas<F>::BlitAlpha(int x, int y, const Pixel* src, int w, int h, int level) {
    // Only the low five bits of level are used, so 33 acts as 1.
    BlendBlit(x, y, src, w, h, kernels::Alpha<F>{kernels::Splat(static_cast<Pixel>(level & 31))});
}

template <class F>
void FormatCanvas<F>::BlitAlphaMap(int x, int y, const Pixel* src, const Pixel* alpha, int w,
                                   int h) {
    const kernels::AlphaMap<F> kernel;
    ForEachBlitRow2(x, y, src, alpha, w, h,
                    [&kernel](const Pixel* s, const Pixel* a, Pixel* d, int n) {
                        kernels::BlendRow2(s, a, d, n, kernel);
                    });
}

template <class F>
void FormatCanvas<F>::BlitContrast(int x, int y, const Pixel* src, int w, int h) {
    BlendBlit(x, y, src, w, h, kernels::Contrast<F>{});
}

template <class F>
void FormatCanvas<F>::BlitKeyedContrast(int x, int y, const Pixel* src, int w, int h, Pixel key) {
    BlendBlit(x, y, src, w, h, kernels::KeyedContrast<F>{kernels::Splat(key)});
}

template <class F>
void FormatCanvas<F>::BlitBrightness(int x, int y, const Pixel* src, int w, int h, int level) {
    if (level < 0 || level >= 16) return;
    BlendBlit(x, y, src, w, h, kernels::Brightness<F>(level));
}

template <class F>
void FormatCanvas<F>::BlitRemapped(int tableSlot, int x, int y, const Pixel* src, int w, int h,
                                   Pixel key, Pixel shadeKey) {
    const Pixel* table = ColourTable(tableSlot);
    // An empty slot draws nothing at all.
    if (!table) return;
    BlendBlit(x, y, src, w, h,
              kernels::Remapped<F>{table, kernels::Splat(key), kernels::Splat(shadeKey)});
}

template <class F>
void FormatCanvas<F>::BlitAdditive(int x, int y, const Pixel* src, int w, int h) {
    BlendBlit(x, y, src, w, h, kernels::Additive<F>{});
}

// The member templates are defined only in this file, so these two instantiations are the
// FormatCanvas types other files can link against.
template class FormatCanvas<Format555Traits>;
template class FormatCanvas<Format565Traits>;

}  // namespace velmora::graphics
