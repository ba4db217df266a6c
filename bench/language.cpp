// What choosing English costs at start-up and while playing, against Chinese: the language's part
// of the start (the four game fonts, with English their English fonts, the text catalogue and, with
// English, the names) on the built data tree, with the heap it holds afterwards; a text lookup and
// a name lookup; a line of English drawn with the English font and with the game font's cells.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <string>

#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "graphics/canvas.h"
#include "platform/gbk.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace {

using namespace velmora;

const char* const kFonts[] = {"S12.mix", "S14.mix", "S16.mix", "S20.mix"};

void StartLanguage(Language language) {
    SetLanguage(language);
    text::LoadGameFonts(kFonts[0], kFonts[1], kFonts[2], kFonts[3]);
    if (language == Language::kEnglish) {
        text::LoadGameLatinFonts(kFonts[0], kFonts[1], kFonts[2], kFonts[3]);
    }
    LoadLanguageTexts();
}

// The game runs in its data folder (make run). Every data file is first looked for in the
// working directory, without regard to case, so a large working directory (the build folder)
// makes each lookup dearer in both languages, and English looks up five files more: the bench
// starts where the game does.
void SetUpPaths() {
    static bool done = [] {
        std::error_code ec;
        std::filesystem::current_path(VELMORA_BENCH_DATA, ec);
        AddDataRoots(VELMORA_BENCH_DATA);
        return true;
    }();
    (void)done;
}

// Argument 0: Chinese, 1: English.
void BM_StartLanguage(benchmark::State& state) {
    SetUpPaths();
    const Language language = state.range(0) ? Language::kEnglish : Language::kChinese;
    size_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        text::ResetFontLibrary();
        UnloadLanguageTexts();
        const size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        StartLanguage(language);
        state.PauseTiming();
        held = mallinfo2().uordblks - before;
        state.ResumeTiming();
    }
    state.counters["heap_bytes"] = static_cast<double>(held);
    text::ResetFontLibrary();
    UnloadLanguageTexts();
    SetLanguage(Language::kChinese);
}
BENCHMARK(BM_StartLanguage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LookUpText(benchmark::State& state) {
    SetUpPaths();
    SetLanguage(Language::kEnglish);
    LoadLanguageTexts();
    const TextCatalogue& catalogue = LanguageCatalogue();
    std::vector<std::string> keys;
    for (size_t i = 0; i < catalogue.Size(); ++i) keys.emplace_back(catalogue.Key(i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LanguageText(keys[i++ % keys.size()]));
    }
    UnloadLanguageTexts();
    SetLanguage(Language::kChinese);
}
BENCHMARK(BM_LookUpText);

void BM_DisplayName(benchmark::State& state) {
    SetUpPaths();
    SetLanguage(Language::kEnglish);
    LoadLanguageTexts();
    const std::string names[] = {Utf8ToGbk("诸葛亮"), Utf8ToGbk("洛阳"), Utf8ToGbk("赵壹")};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(DisplayName(names[i++ % 3]));
    UnloadLanguageTexts();
    SetLanguage(Language::kChinese);
}
BENCHMARK(BM_DisplayName);

// Argument 0: the game font's half-width cells, 1: the English font.
void BM_DrawEnglishLine(benchmark::State& state) {
    SetUpPaths();
    text::InstallCanvasFontHooks();
    graphics::Canvas555 canvas;
    canvas.Create(640, 480);
    text::LoadFont(text::kFontSlotM, kFonts[1]);
    if (state.range(0)) text::LoadLatinFont(text::kFontSlotM, text::LatinFontName(kFonts[1]));
    const std::string line = "Cao Cao marches on Luoyang with 12,000 soldiers and 3,400 food.";
    for (auto _ : state) {
        text::DrawText(canvas, text::kFontSlotM, 8, 8, line.c_str(), 0x7FFF);
        benchmark::ClobberMemory();
    }
    state.counters["chars/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * line.size(), benchmark::Counter::kIsRate);
    text::ResetFontLibrary();
}
BENCHMARK(BM_DrawEnglishLine)->Arg(0)->Arg(1);

// A report of 40 words wrapped into the 300 pixels of a message box, with the English font.
void BM_WrapEnglish(benchmark::State& state) {
    SetUpPaths();
    text::InstallCanvasFontHooks();
    graphics::Canvas555 canvas;  // the fonts live while a canvas does
    canvas.Create(8, 8);
    text::LoadFont(text::kFontSlotM, kFonts[1]);
    text::LoadLatinFont(text::kFontSlotM, text::LatinFontName(kFonts[1]));
    std::string report;
    for (int i = 0; i < 8; ++i) report += "Cao Cao @RGB(250,250,10)takes@RGB(0,0,0) Luoyang. ";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::WrapText(text::kFontSlotM, 300, report.c_str(), 200));
    }
    text::ResetFontLibrary();
}
BENCHMARK(BM_WrapEnglish);

}  // namespace

BENCHMARK_MAIN();
