// Helpers shared by the graphics tests: both canvas formats as a typed-test list, pixels composed
// from channel values, pictures written top-down and stored bottom-up, direct access to canvas
// pixels by absolute coordinates, random pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "platform/random.h"

namespace velmora::graphics::test {

template <class C>
struct FormatOf;
template <>
struct FormatOf<Canvas555> {
    static constexpr int kCode = 3;
    static constexpr int kRedShift = 10;
    static constexpr int kGreenMax = 31;
    static constexpr Pixel kHalvingMask = 0x3DEF;
};
template <>
struct FormatOf<Canvas565> {
    static constexpr int kCode = 4;
    static constexpr int kRedShift = 11;
    static constexpr int kGreenMax = 63;
    static constexpr Pixel kHalvingMask = 0x7BEF;
};

// A pixel from channel values: red and blue 0..31, green 0..31 (555) or 0..63 (565).
template <class C>
Pixel Px(int r, int g, int b) {
    return static_cast<Pixel>((r << FormatOf<C>::kRedShift) | (g << 5) | b);
}
template <class C>
int R(Pixel p) {
    return (p >> FormatOf<C>::kRedShift) & 31;
}
template <class C>
int G(Pixel p) {
    return (p >> 5) & FormatOf<C>::kGreenMax;
}
inline int B(Pixel p) {
    return p & 31;
}

// A picture given row by row from the top, stored bottom-up as the blits expect.
inline std::vector<Pixel> BottomUp(const std::vector<Pixel>& topDown, int w, int h) {
    std::vector<Pixel> out(topDown.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out[(h - 1 - y) * w + x] = topDown[y * w + x];
    }
    return out;
}

// Canvas pixel at absolute (x, y), y = 0 at the top.
inline Pixel At(const Canvas& c, int x, int y) {
    return c.Pixels()[(c.Height() - 1 - y) * c.Width() + x];
}
inline void SetAt(Canvas& c, int x, int y, Pixel p) {
    c.Pixels()[(c.Height() - 1 - y) * c.Width() + x] = p;
}
inline void FillAll(Canvas& c, Pixel p) {
    for (int i = 0; i < c.Width() * c.Height(); ++i) c.Pixels()[i] = p;
}

// 16 random bits from the game's generator (seed it with SeedRandom first).
inline Pixel Random16() {
    return static_cast<Pixel>((Random() << 1) ^ Random());
}

using CanvasTypes = ::testing::Types<Canvas555, Canvas565>;

class CanvasNames {
  public:
    template <class T>
    static std::string GetName(int) {
        return FormatOf<T>::kCode == 3 ? "555" : "565";
    }
};

}  // namespace velmora::graphics::test
