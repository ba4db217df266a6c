// Drawing the gallery screen: every control, the list, grids, scroll bars, effects and snow, one
// frame at a time on a headless 640 x 480 display.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/gallery_screen.h"
#include "graphics/canvas.h"
#include "platform/headless/headless_platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"

namespace {

using namespace velmora;

class BenchWindow : public MainWindow {};

void BM_DrawGallery(benchmark::State& state) {
    platform::HeadlessOptions options;
    options.quitWhenScriptEnds = false;
    options.quiet = true;
    platform::Install(std::make_unique<platform::HeadlessPlatform>(options));
    auto window = std::make_unique<BenchWindow>();
    MainWindow::SetAppActive(true);
    if (!window->CreateDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    // Run from the data tree (build/data) so that fonts and pictures are found.
    text::InstallCanvasFontHooks();
    text::LoadGameFonts("S12.mix", "S14.mix", "S16.mix", "S20.mix");
    window->Enter<GalleryScreen>(nullptr);
    for (auto _ : state) {
        window->RunFrame();
    }
    window.reset();
    MainWindow::SetAppActive(false);
    platform::Uninstall();
}
BENCHMARK(BM_DrawGallery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
