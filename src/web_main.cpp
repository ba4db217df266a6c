// Velmora in a web browser: the program the page starts (see docs/web.md). The data tree is in
// /data (what the main menu needs loaded before the game starts, the rest fetched when the game
// first opens it); the player's folder is /player, kept in the
// browser's storage. The page's address may add options: ?args=--seed%2042 (also --campaign S K,
// --no-intro, --battle-screen, --map NAME, --gallery, --pixel-format 565, for tests and
// benchmarks).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <emscripten.h>

#include "app/game_app.h"
#include "data/language.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_platform.h"

// The game's state as scripted runs see it ("current=MainMenu ..."), for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_state() {
    static std::string state;
    state = velmora::platform::DumpState();
    return state.c_str();
}

int main(int argc, char** argv) {
    using namespace velmora;
    // Saves, screenshots and settings go where the desktop puts them under the player's home.
    setenv("XDG_DATA_HOME", "/player/data", 1);
    setenv("XDG_CONFIG_HOME", "/player/config", 1);
    LaunchOptions options;
    options.dataDir = "/data";
    platform::WebOptions web;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            options.haveSeed = true;
            options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--pixel-format" && i + 1 < argc) {
            web.force565 = std::strcmp(argv[++i], "565") == 0;
        } else if (arg == "--lang" && i + 1 < argc) {
            // Without it the first visit follows the browser's language, as the desktop's does.
            options.language = ParseLanguage(argv[++i]);
        } else if (arg == "--no-intro") {
            options.intro = false;
        } else if (arg == "--gallery") {
            options.gallery = true;
        } else if (arg == "--campaign" && i + 2 < argc) {
            options.campaignScenario = std::clamp(std::atoi(argv[++i]), 0, 3);
            options.campaignKing = std::clamp(std::atoi(argv[++i]), 0, 255);
        } else if (arg == "--battle-screen") {
            options.battleScreen = true;
        } else if (arg == "--map" && i + 1 < argc) {
            // A file name of the data's war maps, never a path.
            options.battleMap = argv[++i];
            if (options.battleMap.find_first_of("/\\") != std::string::npos)
                options.battleMap.clear();
        } else {
            std::fprintf(stderr, "velmora: option %s is not taken in the browser\n", arg.c_str());
        }
    }
    platform::Install(platform::CreateWebPlatform(web));
    // Without Web Audio the game stays silent.
    if (auto audio = platform::WebAudio::Open()) platform::InstallAudio(std::move(audio));
    int code = 1;
    {
        GameApp app(options);
        if (app.InitInstance()) code = app.Run();
    }
    platform::SavePlayerFolder();
    platform::UninstallAudio();
    platform::Uninstall();
    // Emscripten's own end of the program is not reached when main returns after a wait (the
    // game waits all the time), so the page is told here: it stores the player's folder and
    // says that the game has ended, or the error it stopped on.
    EM_ASM(
        {
            if (Module['onGameEnd']) Module['onGameEnd']($0);
        },
        code);
    return code;
}
