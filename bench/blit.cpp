// Full-screen blits on a 640 x 480 canvas in both pixel formats, in pixels per second, and a plain
// memcpy of the same 614,400 bytes to compare the opaque blit with.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/graphics_state.h"
#include "platform/random.h"

namespace {

using velmora::graphics::Canvas;
using velmora::graphics::Canvas555;
using velmora::graphics::Canvas565;
using velmora::graphics::Pixel;

// The screen size every benchmark here uses; at two bytes a pixel, 640 x 480 = 307,200 pixels make
// the 614,400 bytes each pass moves.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPixels = kWidth * kHeight;
// The keys handed to the keyed, shaded and remapped blits; MakePicture plants both in its pictures
// so those blits meet both cases.
constexpr Pixel kKey = 0x7C1F;
constexpr Pixel kShadeKey = 0x4010;

// A picture with every colour spread over it and about one pixel in eight a key or shade key.
std::vector<Pixel> MakePicture() {
    std::vector<Pixel> picture(kPixels);
    // Seeding at the start of every call makes each picture come from the same fixed seed, not
    // from whatever state earlier draws left the generator in.
    velmora::SeedRandom(12345);
    for (Pixel& p : picture) {
        p = static_cast<Pixel>((velmora::Random() << 1) ^ velmora::Random());
        // A value that is 0 mod 8 becomes the key and one that is 1 mod 8 the shade key; the key
        // is 0x7C1F = 31775, which is 7 mod 8, so the next test never turns a planted key into a
        // shade key.
        if (p % 8 == 0) p = kKey;
        if (p % 8 == 1) p = kShadeKey;
    }
    return picture;
}

template <class C>
struct Setup {
    // All of this runs before the timed loop in Run: the source picture, an alpha picture for
    // BlitAlphaMap, and a canvas filled with a background so blending blits read real pixels.
    Setup() : picture(MakePicture()), alpha(MakePicture()) {
        canvas.Create(kWidth, kHeight);
        const std::vector<Pixel> background = MakePicture();
        std::memcpy(canvas.Pixels(), background.data(), kPixels * sizeof(Pixel));
        std::vector<Pixel> identity(velmora::graphics::kColourTableEntries);
        // Entry i holds i XOR 0x1234, so entry 0 holds 0x1234 and entry 1 holds 0x1235; the table
        // is installed under index 0.
        for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<Pixel>(i ^ 0x1234);
        velmora::graphics::SetColourTable(0, identity.data());
    }
    // The constructor changes shared graphics state through SetColourTable; resetting it on
    // destruction keeps one benchmark's table from staying in place for the next.
    ~Setup() { velmora::graphics::ResetGraphicsState(); }
    C canvas;
    std::vector<Pixel> picture;
    std::vector<Pixel> alpha;
};

void Report(benchmark::State& state) {
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPixels,
                                                  benchmark::Counter::kIsRate);
    // Counts two bytes for each pixel of a full-screen pass, the same figure for every blit and
    // for the memcpy, so their byte rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 2);
}

template <class C, class Draw>
void Run(benchmark::State& state, Draw draw) {
    Setup<C> s;
    for (auto _ : state) {
        draw(s.canvas, s.picture.data(), s.alpha.data());
        // Both calls keep the compiler from treating the canvas writes as dead and dropping or
        // merging passes.
        benchmark::DoNotOptimize(s.canvas.Pixels());
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<Pixel> src = MakePicture(), dst(kPixels);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kPixels * sizeof(Pixel));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_Memcpy);

template <class C>
void BM_Opaque(benchmark::State& state) {
    Run<C>(state,
           [](Canvas& c, const Pixel* p, const Pixel*) { c.Blit(0, 0, p, kWidth, kHeight); });
}
template <class C>
void BM_Keyed(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel* p, const Pixel*) {
        c.BlitKeyed(0, 0, p, kWidth, kHeight, kKey);
    });
}
template <class C>
void BM_KeyedShade(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel* p, const Pixel*) {
        c.BlitKeyedShade(0, 0, p, kWidth, kHeight, kKey, kShadeKey);
    });
}
template <class C>
void BM_Alpha(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel* p, const Pixel*) {
        c.BlitAlpha(0, 0, p, kWidth, kHeight, 12);
    });
}
template <class C>
void BM_AlphaMap(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel* p, const Pixel* a) {
        c.BlitAlphaMap(0, 0, p, a, kWidth, kHeight);
    });
}
template <class C>
void BM_Brightness(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel* p, const Pixel*) {
        c.BlitBrightness(0, 0, p, kWidth, kHeight, 11);
    });
}
template <class C>
void BM_Remapped(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel* p, const Pixel*) {
        c.BlitRemapped(0, 0, 0, p, kWidth, kHeight, kKey, kShadeKey);
    });
}
template <class C>
void BM_Additive(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel* p, const Pixel*) {
        c.BlitAdditive(0, 0, p, kWidth, kHeight);
    });
}
template <class C>
void BM_Contrast(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel* p, const Pixel*) {
        c.BlitKeyedContrast(0, 0, p, kWidth, kHeight, kKey);
    });
}
template <class C>
void BM_Darken(benchmark::State& state) {
    Run<C>(state, [](Canvas& c, const Pixel*, const Pixel*) {
        // The far corner is passed as 639, 479; this draw reads no picture and only works on the
        // canvas.
        c.DarkenRect(0, 0, kWidth - 1, kHeight - 1, 15);
    });
}

// Registers a benchmark once for each pixel format, so every draw is reported for both Canvas555
// and Canvas565.
#define VELMORA_BENCH_BOTH(name)         \
    BENCHMARK_TEMPLATE(name, Canvas555); \
    BENCHMARK_TEMPLATE(name, Canvas565)

VELMORA_BENCH_BOTH(BM_Opaque);
VELMORA_BENCH_BOTH(BM_Keyed);
VELMORA_BENCH_BOTH(BM_KeyedShade);
VELMORA_BENCH_BOTH(BM_Alpha);
VELMORA_BENCH_BOTH(BM_AlphaMap);
VELMORA_BENCH_BOTH(BM_Brightness);
VELMORA_BENCH_BOTH(BM_Remapped);
VELMORA_BENCH_BOTH(BM_Additive);
VELMORA_BENCH_BOTH(BM_Contrast);
VELMORA_BENCH_BOTH(BM_Darken);

}  // namespace

BENCHMARK_MAIN();
