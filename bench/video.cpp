// One frame of a video as the players show it: read from the file's bytes and drawn on a 640 x 480
// display canvas, for a 320 x 240 24-bit frame (line-doubled, as the start-up logo) and a 16-bit
// frame drawn additively (as the battle's flash). Frames per second are what matter: the videos
// play at 10 to 15.
#include <benchmark/benchmark.h>

#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "media/avi_file.h"
#include "media/video.h"

namespace {

using namespace velmora;

std::vector<uint8_t> MakeVideo(int bits, int width, int height, int frames) {
    media::AviContent c;
    c.video = {15, 1, 0, width, height, bits};
    const size_t pitch = bits == 16 ? width * 2 : media::AviRowBytes(width, 24);
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> frame(pitch * height);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + f);
        c.frames.push_back(frame);
    }
    return media::EncodeAvi(c);
}

void BM_FullScreenFrame24(benchmark::State& state) {
    media::AviFile file;
    file.OpenBytes(MakeVideo(24, 320, 240, 8));
    graphics::Canvas555 canvas;
    canvas.Create(640, 480);
    int n = 0;
    for (auto _ : state) {
        uint8_t* frame = file.GetFrame(n++ % file.FrameCount());
        media::DrawFullScreenFrame(canvas, file.Video(), frame);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullScreenFrame24);

void BM_ClipFrameAdditive16(benchmark::State& state) {
    graphics::ResetGraphicsState();
    media::AviFile file;
    file.OpenBytes(MakeVideo(16, 160, 120, 8));
    graphics::Canvas555 canvas;
    canvas.Create(640, 480);
    int n = 0;
    for (auto _ : state) {
        auto* frame = reinterpret_cast<graphics::Pixel*>(file.GetFrame(n++ % file.FrameCount()));
        canvas.BlitAdditive(240, 180, frame, 160, 120);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipFrameAdditive16);

}  // namespace
BENCHMARK_MAIN();
