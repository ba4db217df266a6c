// Characters drawn per second with a 16-pixel game font: Chinese, Latin and mixed text with
// mark-up, drawn onto a 640 x 480 canvas, and the measuring pass alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "platform/gbk.h"
#include "text/font_library.h"
#include "text/mixcc_file.h"
#include "text/rich_text.h"

namespace {

using namespace velmora;

// A 16 x 16 font whose glyphs have the ink of a typical Chinese character: about 40% of the pixels
// covered, a quarter of them at partial coverage.
std::vector<uint8_t> MakeFont() {
    text::MixccFontFile file;
    file.width = file.height = 16;
    file.glyphs.resize(static_cast<size_t>(text::kMixccCells) * file.GlyphBytes());
    uint32_t seed = 1;
    for (uint8_t& b : file.glyphs) {
        seed = seed * 214013 + 2531011;
        const int r = (seed >> 16) % 100;
        b = r < 30 ? 0xFF : r < 40 ? 0x7A : r < 45 ? 0x0F : 0x00;
    }
    ByteWriter out;
    text::WriteMixccFont(&out, file, nullptr);
    return out.Bytes();
}

struct Setup {
    std::vector<uint8_t> font = MakeFont();
    graphics::Canvas555 canvas;
    Setup() {
        text::InstallCanvasFontHooks();
        canvas.Create(640, 480);
        text::LoadFontFromMemory(text::kFontSlotL, font.data(), font.size());
    }
};

Setup& Get() {
    static Setup setup;
    return setup;
}

void Run(benchmark::State& state, const std::string& text, int characters) {
    Setup& s = Get();
    for (auto _ : state) {
        text::DrawText(s.canvas, text::kFontSlotL, 8, 8, text.c_str(), 0x7FFF);
        benchmark::ClobberMemory();
    }
    state.counters["chars/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * characters,
                           benchmark::Counter::kIsRate);
}

// 36 Chinese characters a line, 12 lines.
void BM_DrawChinese(benchmark::State& state) {
    std::string line;
    for (int i = 0; i < 36; ++i) line += Utf8ToGbk("曹");
    std::string text;
    for (int i = 0; i < 12; ++i) text += line + "@r";
    Run(state, text, 36 * 12);
}
BENCHMARK(BM_DrawChinese);

void BM_DrawLatin(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += std::string(72, 'a') + "@r";
    Run(state, text, 72 * 12);
}
BENCHMARK(BM_DrawLatin);

void BM_DrawMixedMarkup(benchmark::State& state) {
    const std::string text =
        Utf8ToGbk("@RGB(250,250,10)兵力 12000@r@dx(20)粮草 3400 金 560@r@Font(L)武将：关羽、张飞");
    Run(state, text, 29);  // characters drawn, commands not counted
}
BENCHMARK(BM_DrawMixedMarkup);

void BM_Measure(benchmark::State& state) {
    Get();
    std::string text;
    for (int i = 0; i < 12; ++i) text += Utf8ToGbk("建安十三年秋曹操南下") + "1234@r";
    int w = 0, h = 0;
    for (auto _ : state) {
        text::MeasureText(text::kFontSlotL, &w, &h, text.c_str());
        benchmark::DoNotOptimize(w);
    }
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 14 * 12,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Measure);

}  // namespace

BENCHMARK_MAIN();
