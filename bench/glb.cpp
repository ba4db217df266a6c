// Image libraries: loading and decoding a 640 x 480 JPEG picture (a background) from a library
// file on disk, as the first draw of a screen does; and drawing it once loaded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "platform/random.h"

namespace {

using namespace velmora::graphics;

// A background-like picture: smooth shading with a little noise.
std::vector<Pixel> Background() {
    // Rows go top to bottom, so pixel (x, y) lands at index y * 640 + x, 307,200 pixels in all.
    velmora::SeedRandom(5);
    std::vector<Pixel> pixels;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Red steps up every 21 columns and green every 16 rows, each kept to five bits (x =
            // 639 gives 30, y = 479 gives 29); blue is 8 plus Random() % 4, packed as red << 10 |
            // green << 5 | blue.
            int r = (x / 21) & 31, g = (y / 16) & 31, b = 8 + velmora::Random() % 4;
            pixels.push_back(static_cast<Pixel>(r << 10 | g << 5 | b));
        }
    }
    return pixels;
}

// The library files, written once for the whole run and removed at its end.
struct Files {
    // One slot per JPEG quality, indexed 0 to 100; an empty string marks a quality whose file is
    // not yet written.
    std::string paths[101];
    ~Files() {
        for (const std::string& path : paths) {
            // The only instance is a function-level static, so this runs at program exit and
            // removes only the files that were written.
            if (!path.empty()) std::filesystem::remove(path);
        }
    }
};

const std::string& LibraryPath(int quality) {
    static Files files;
    auto& paths = files.paths;
    // The quality indexes the array directly, so it must lie in 0 to 100.
    std::string& path = paths[quality];
    if (path.empty()) {
        GlbImage image;
        image.name = "IDG_BACKGROUND";
        image.width = 640;
        image.height = 480;
        image.kind = kStorageJpeg;
        image.jpegQuality = quality;
        image.pixels = Background();
        std::vector<uint8_t> bytes;
        WriteGlb({image}, &bytes);
        path =
            (std::filesystem::temp_directory_path() /
             ("velmora-bench-" + std::to_string(getpid()) + "-" + std::to_string(quality) + ".glb"))
                .string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    return path;
}

void BM_LoadJpeg640x480(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    ImageLibrary library(LibraryPath(quality));
    if (!library.Ok()) {
        state.SkipWithError("library not readable");
        return;
    }
    for (auto _ : state) {
        // Unloading before each load makes every pass decode the picture again instead of finding
        // it already in memory.
        library.UnloadImage(0);
        if (!library.LoadImage(0)) {
            state.SkipWithError("picture does not load");
            return;
        }
        benchmark::DoNotOptimize(library.FramePixels(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadJpeg640x480)->Arg(70)->Arg(90)->Unit(benchmark::kMillisecond);

void BM_DrawLoaded640x480(benchmark::State& state) {
    GlbImage image;
    image.name = "IDG_BACKGROUND";
    image.width = 640;
    image.height = 480;
    image.pixels = Background();
    std::vector<uint8_t> bytes;
    WriteGlb({image}, &bytes);
    ImageLibrary library("bench.glb", bytes);
    Canvas555 canvas;
    canvas.Create(640, 480);
    // Loaded once before the loop, so the timing covers only the draw.
    library.LoadImage(0);
    for (auto _ : state) {
        library.Draw(canvas, 0, 0, 0, 0);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_DrawLoaded640x480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
