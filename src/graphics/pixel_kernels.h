// Inner loops of the blits, shared by both pixel formats. Every blend works on whole pixels with
// masks, eight pixels at a time in a 16-byte vector (GCC and Clang vector extensions, which become
// SSE2 on x86-64 and NEON on ARM), so no loop depends on the optimiser's cost model. A row's last
// partial group goes through the same kernel in a padded buffer, so every pixel gets the same
// arithmetic.
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/pixel_format.h"

namespace velmora::graphics {

// Per-format constants.
struct Format555Traits {
    static constexpr int kCode = kFormat555;
    static constexpr int kRedShift = 10;
    static constexpr int kGreenBits = 5;
    static constexpr Pixel kGreenMax = 31;
    // Whole-pixel masks that keep channels apart after a shift right by 1, 2, 3 and 4.
    static constexpr Pixel kShift1 = 0x3DEF, kShift2 = 0x1CE7, kShift3 = 0x0C63, kShift4 = 0x0421;
};

struct Format565Traits {
    static constexpr int kCode = kFormat565;
    static constexpr int kRedShift = 11;
    static constexpr int kGreenBits = 6;
    static constexpr Pixel kGreenMax = 63;
    static constexpr Pixel kShift1 = 0x7BEF, kShift2 = 0x39E7, kShift3 = 0x18E3, kShift4 = 0x0861;
};

namespace kernels {

inline constexpr int kLanes = 8;
using Vec = uint16_t __attribute__((vector_size(16)));
using SVec = int16_t __attribute__((vector_size(16)));

inline Vec Load(const Pixel* p) {
    Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(Pixel* p, Vec v) {
    std::memcpy(p, &v, sizeof v);
}
inline Vec Splat(Pixel x) {
    return Vec{} + x;
}
// Lanes of a where mask is all ones, of b where it is zero.
inline Vec Select(Vec mask, Vec a, Vec b) {
    return (mask & a) | (~mask & b);
}
inline Vec Equal(Vec a, Vec b) {
    return reinterpret_cast<Vec>(a == b);
}
// Minimum and maximum of lanes that hold small values (below 0x8000).
inline Vec MinSmall(Vec a, Vec b) {
    return Select(reinterpret_cast<Vec>(reinterpret_cast<SVec>(a) < reinterpret_cast<SVec>(b)), a,
                  b);
}
inline Vec MaxSmall(Vec a, Vec b) {
    return Select(reinterpret_cast<Vec>(reinterpret_cast<SVec>(a) > reinterpret_cast<SVec>(b)), a,
                  b);
}

// Channel fields of a pixel as small numbers, and back.
template <class F>
inline Vec Red(Vec p) {
    return (p >> F::kRedShift) & 31;
}
template <class F>
inline Vec Green(Vec p) {
    return (p >> 5) & F::kGreenMax;
}
inline Vec Blue(Vec p) {
    return p & 31;
}
template <class F>
inline Vec Compose(Vec r, Vec g, Vec b) {
    return (r << F::kRedShift) | (g << 5) | b;
}

// dst[i] = kernel(src[i], dst[i]) for a row of count pixels.
template <class Kernel>
inline void BlendRow(const Pixel* src, Pixel* dst, int count, const Kernel& kernel) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) Store(dst + i, kernel(Load(src + i), Load(dst + i)));
    if (i < count) {
        Pixel s[kLanes] = {}, d[kLanes] = {};
        const size_t bytes = static_cast<size_t>(count - i) * sizeof(Pixel);
        std::memcpy(s, src + i, bytes);
        std::memcpy(d, dst + i, bytes);
        Store(d, kernel(Load(s), Load(d)));
        std::memcpy(dst + i, d, bytes);
    }
}

// dst[i] = kernel(src[i], src2[i], dst[i]).
template <class Kernel>
inline void BlendRow2(const Pixel* src, const Pixel* src2, Pixel* dst, int count,
                      const Kernel& kernel) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Store(dst + i, kernel(Load(src + i), Load(src2 + i), Load(dst + i)));
    }
    if (i < count) {
        Pixel s[kLanes] = {}, s2[kLanes] = {}, d[kLanes] = {};
        const size_t bytes = static_cast<size_t>(count - i) * sizeof(Pixel);
        std::memcpy(s, src + i, bytes);
        std::memcpy(s2, src2 + i, bytes);
        std::memcpy(d, dst + i, bytes);
        Store(d, kernel(Load(s), Load(s2), Load(d)));
        std::memcpy(dst + i, d, bytes);
    }
}

// dst[i] = kernel(dst[i]).
template <class Kernel>
inline void ModifyRow(Pixel* dst, int count, const Kernel& kernel) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) Store(dst + i, kernel(Load(dst + i)));
    if (i < count) {
        Pixel d[kLanes] = {};
        const size_t bytes = static_cast<size_t>(count - i) * sizeof(Pixel);
        std::memcpy(d, dst + i, bytes);
        Store(d, kernel(Load(d)));
        std::memcpy(dst + i, d, bytes);
    }
}

// Copy, skipping source pixels equal to the key.
struct Keyed {
    Vec key;
    Vec operator()(Vec s, Vec d) const { return Select(Equal(s, key), d, s); }
};

// Key skipped, shade key halves the destination, other pixels copied.
template <class F>
struct KeyedShade {
    Vec key, shade;
    Vec operator()(Vec s, Vec d) const {
        const Vec halved = (d >> 1) & F::kShift1;
        return Select(Equal(s, key), d, Select(Equal(s, shade), halved, s));
    }
};

// Key skipped, shade key halves the destination, other pixels become table[15-bit index]. The
// lookups are done lane by lane; the choice between the three outcomes is made on whole vectors.
template <class F>
struct Remapped {
    const Pixel* table;
    Vec key, shade;
    Vec operator()(Vec s, Vec d) const {
        const Vec index = F::kGreenBits == 6 ? ((s >> 1) & 0x7FE0) | (s & 0x1F) : s & 0x7FFF;
        Vec mapped;
        for (int i = 0; i < kLanes; ++i) mapped[i] = table[index[i]];
        const Vec halved = (d >> 1) & F::kShift1;
        return Select(Equal(s, key), d, Select(Equal(s, shade), halved, mapped));
    }
};

// Each channel (s * n + d * (32 - n)) / 32; 565 green on its upper five bits, low bit 0.
template <class F>
inline Vec AlphaBlend(Vec s, Vec d, Vec n) {
    const Vec m = 32 - n;
    const Vec r = ((Red<F>(s) * n + Red<F>(d) * m) >> 5) << F::kRedShift;
    const Vec b = (Blue(s) * n + Blue(d) * m) >> 5;
    constexpr int kG = F::kGreenBits == 6 ? 6 : 5;
    const Vec g = ((((s >> kG) & 31) * n + ((d >> kG) & 31) * m) >> 5) << kG;
    return r | g | b;
}

template <class F>
struct Alpha {
    Vec n;
    Vec operator()(Vec s, Vec d) const { return AlphaBlend<F>(s, d, n); }
};

// Per-pixel level from the low five bits of the alpha picture; level 0 leaves the destination.
template <class F>
struct AlphaMap {
    Vec operator()(Vec s, Vec a, Vec d) const {
        const Vec n = a & 31;
        return Select(Equal(n, Vec{}), d, AlphaBlend<F>(s, d, n));
    }
};

// Per channel clamp(s + d - half, 0, max) with half = max / 2 (15 or 31).
template <class F>
inline Vec ContrastBlend(Vec s, Vec d) {
    const auto channel = [](Vec cs, Vec cd, Pixel max) {
        const Vec t = cs + cd;
        return MinSmall(t - MinSmall(t, Splat(max / 2)), Splat(max));
    };
    return Compose<F>(channel(Red<F>(s), Red<F>(d), 31),
                      channel(Green<F>(s), Green<F>(d), F::kGreenMax),
                      channel(Blue(s), Blue(d), 31));
}

template <class F>
struct Contrast {
    Vec operator()(Vec s, Vec d) const { return ContrastBlend<F>(s, d); }
};

template <class F>
struct KeyedContrast {
    Vec key;
    Vec operator()(Vec s, Vec d) const { return Select(Equal(s, key), d, ContrastBlend<F>(s, d)); }
};

// Per channel min(s + d, max).
template <class F>
struct Additive {
    Vec operator()(Vec s, Vec d) const {
        return Compose<F>(MinSmall(Red<F>(s) + Red<F>(d), Splat(31)),
                          MinSmall(Green<F>(s) + Green<F>(d), Splat(F::kGreenMax)),
                          MinSmall(Blue(s) + Blue(d), Splat(31)));
    }
};

// Brightness level k in 0..15: each channel v scaled by k / 16 as a sum or difference of the
// shifted copies v, v >> 1, ..., v >> 4, computed on whole pixels with masks. The terms of a level
// are selected by all-ones or all-zero words, so one loop serves every level.
template <class F>
struct Brightness {
    Vec plus0, plus1, plus2, plus3, plus4, minus3, minus4;

    explicit Brightness(int level) {
        // Terms of each level: bit 0 = v, bits 1..4 = v >> 1..4 added; bits 8 and 9 = v >> 3 and
        // v >> 4 subtracted.
        static constexpr uint16_t kTerms[16] = {
            0,                         // 0
            1 << 4,                    // 1: v >> 4
            1 << 3,                    // 2: v >> 3
            1 << 3 | 1 << 4,           // 3: (v >> 3) + (v >> 4)
            1 << 2,                    // 4: v >> 2
            1 << 2 | 1 << 4,           // 5: (v >> 2) + (v >> 4)
            1 << 2 | 1 << 3,           // 6: (v >> 2) + (v >> 3)
            1 << 1 | 1 << 9,           // 7: (v >> 1) - (v >> 4)
            1 << 1,                    // 8: v >> 1
            1 << 1 | 1 << 4,           // 9: (v >> 1) + (v >> 4)
            1 << 1 | 1 << 3,           // 10: (v >> 1) + (v >> 3)
            1 << 1 | 1 << 3 | 1 << 4,  // 11
            1 << 1 | 1 << 2,           // 12: (v >> 1) + (v >> 2)
            1 << 1 | 1 << 2 | 1 << 4,  // 13
            1 << 0 | 1 << 8,           // 14: v - (v >> 3)
            1 << 0 | 1 << 9,           // 15: v - (v >> 4)
        };
        const uint16_t terms = kTerms[level & 15];
        const auto on = [terms](int bit) { return Splat((terms >> bit) & 1 ? 0xFFFF : 0); };
        plus0 = on(0);
        plus1 = on(1) & F::kShift1;
        plus2 = on(2) & F::kShift2;
        plus3 = on(3) & F::kShift3;
        plus4 = on(4) & F::kShift4;
        minus3 = on(8) & F::kShift3;
        minus4 = on(9) & F::kShift4;
    }
    Vec operator()(Vec p) const {
        const Vec s3 = p >> 3, s4 = p >> 4;
        return (p & plus0) + ((p >> 1) & plus1) + ((p >> 2) & plus2) + (s3 & plus3) + (s4 & plus4) -
               (s3 & minus3) - (s4 & minus4);
    }
    // The blit form: the source scaled replaces the destination.
    Vec operator()(Vec s, Vec) const { return (*this)(s); }
};

}  // namespace kernels
}  // namespace velmora::graphics
