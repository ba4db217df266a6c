// Velmora: starts the platform (a window, or headless for scripted runs) and the game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "app/game_app.h"
#include "battle/battle_runner.h"
#include "data/language.h"
#include "platform/audio.h"
#include "platform/gbk.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/script.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_platform.h"
#include "simulation/campaign.h"
#include "text/rich_text.h"

namespace {

const char kUsage[] =
    "usage: velmora [options]\n"
    "  --window              play in a window (Alt+Enter toggles; remembered)\n"
    "  --fullscreen          play full screen (the default; remembered)\n"
    "  --integer-scale       scale the picture by whole numbers only, crisp pixels (remembered)\n"
    "  --smooth-scale        scale the picture as large as the screen allows (the default)\n"
    "  --pixel-format 565    use the 5-6-5 display format\n"
    "  --config FILE         settings file (default ~/.config/velmora/settings.ini)\n"
    "  --data DIR            one more folder to look for the game's data in\n"
    "  --seed N              seed of the random generator (default: the clock)\n"
    "  --lang zh|en          the game's language, Chinese or English (remembered; the first\n"
    "                        start follows the desktop's LANG, scripted runs Chinese)\n"
    "  --check-text          report on standard error every text drawn cut by its box's\n"
    "                        right or bottom edge (for checking a translation)\n"
    "  --gallery             show the gallery of interface controls instead of the game\n"
    "  --campaign S K        start scenario S (0..3) as King K (0: the first) on the map\n"
    "  --no-intro            start without the logo videos (--intro plays them, the default)\n"
    "  --demo                show the demonstration screen of the shell instead of the game\n"
    "  --headless            run without a display, driven by a script:\n"
    "    --script FILE       the script (see docs/architecture.md)\n"
    "    --shots DIR         where pictures and state dumps of the script go\n"
    "    --frame-ms N        game time of one frame (default 16)\n"
    "    --timeout S         real seconds before a run counts as hung (default 120)\n"
    "    --monkey S          after the script, play at random for S real seconds; fails on a\n"
    "                        broken invariant, dialogs nested too deep, a hang or leaving the\n"
    "                        game, and writes its actions to DIR/monkey-SEED.vscript (--shots)\n"
    "    --monkey-depth N    the deepest nesting of dialogs allowed (default 4)\n"
    "    --monkey-actions N  stop well after N actions (the same ones on every machine)\n"
    "    --monkey-until TEXT end the random play well once the state description holds TEXT\n"
    "    --monkey-refuse TEXT  answer message boxes holding TEXT with Escape (repeatable)\n"
    "  --simulate SCENARIO   play scenario 0..3 with computer rulers only, no display:\n"
    "    --years N           game years to play (default 30)\n"
    "    --report FILE       the yearly summary as CSV\n"
    "    --ambitious         planning computer rulers who play to hold every town; adds a\n"
    "                        line a decade\n"
    "  --battle              fight a battle with computer rules on both sides, no display:\n"
    "    --map NAME          the war map (default: one of the four at random)\n"
    "    --scenario S        the scenario whose two strongest rulers fight (default 0)\n"
    "    --battle-seconds N  battle time after which the battle counts as undecided\n"
    "  --battle-screen       play such a battle on screen, leading the stronger side (with\n"
    "                        --map and --scenario)\n"
    "  --version             print the version\n"
    "Saves and screenshots: $XDG_DATA_HOME/velmora (~/.local/share/velmora); settings:\n"
    "$XDG_CONFIG_HOME/velmora/settings.ini (~/.config/velmora/settings.ini).\n";

// The texts drawn so far: whether each was ever drawn whole, and where it was last cut.
std::map<std::string, std::pair<bool, velmora::text::CutText>>& DrawnTexts() {
    static std::map<std::string, std::pair<bool, velmora::text::CutText>> drawn;
    return drawn;
}

// At the end, tells of each text that was never drawn whole, in UTF-8, with where it was drawn.
void TellCutTexts() {
    for (const auto& [text, seen] : DrawnTexts()) {
        if (seen.first) continue;
        const velmora::text::CutText& cut = seen.second;
        std::fprintf(stderr, "velmora: text cut: \"%s\" at %d,%d size %dx%d, box ends at %d,%d\n",
                     velmora::GbkToUtf8(text).c_str(), cut.x, cut.y, cut.width, cut.height,
                     cut.clipRight, cut.clipBottom);
    }
}

void WatchCutTexts() {
    velmora::text::SetCutTextWatch([](const velmora::text::CutText& drawn) {
        auto [entry, fresh] = DrawnTexts().try_emplace(drawn.text, !drawn.cut, drawn);
        if (!fresh && !drawn.cut) entry->second.first = true;
        if (drawn.cut) entry->second.second = drawn;
    });
    // The table is made before the handler is registered, so it outlives the handler's run.
    DrawnTexts();
    std::atexit(TellCutTexts);
}

bool ParseNumber(const char* text, uint32_t* out) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 10);
    if (!*text || *end || v > 0xFFFFFFFFul) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora;
    LaunchOptions options;
    std::optional<platform::MonkeyOptions> monkey;
    std::string replayArgs;  // the options that replay a monkey run, without the monkey's own
    std::optional<battle::BattleRunOptions> battleRun;
    std::string battleMap;
    int battleScenario = 0;
    uint32_t battleSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const int first = i;  // the option's own word; i moves on past its values
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velmora: %s needs %s\n%s", arg.c_str(), what, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        // A file or folder option: an empty name would mean the working directory's parent or
        // the root of the file system once a file name is added to it.
        auto path = [&](const char* what) -> const char* {
            const char* given = value(what);
            if (!*given) {
                std::fprintf(stderr, "velmora: %s needs %s, not an empty name\n", arg.c_str(),
                             what);
                std::exit(2);
            }
            return given;
        };
        if (arg == "--window" || arg == "--fullscreen") {
            options.windowed = arg == "--window" ? 1 : 0;
        } else if (arg == "--integer-scale" || arg == "--smooth-scale") {
            options.integerScale = arg == "--integer-scale" ? 1 : 0;
        } else if (arg == "--version") {
            std::printf("velmora %s\n", VELMORA_VERSION);
            return 0;
        } else if (arg == "--pixel-format") {
            std::string f = value("555 or 565");
            if (f != "555" && f != "565") {
                std::fprintf(stderr, "velmora: --pixel-format takes 555 or 565\n");
                return 2;
            }
            options.force565 = f == "565";
        } else if (arg == "--config") {
            options.configPath = path("a file");
        } else if (arg == "--data") {
            options.dataDir = path("a folder");
        } else if (arg == "--seed") {
            if (!ParseNumber(value("a number"), &options.seed)) {
                std::fprintf(stderr, "velmora: --seed takes a number\n");
                return 2;
            }
            options.haveSeed = true;
        } else if (arg == "--lang") {
            options.language = ParseLanguage(value("zh or en"));
            if (!options.language) {
                std::fprintf(stderr, "velmora: --lang takes zh or en\n");
                return 2;
            }
        } else if (arg == "--check-text") {
            WatchCutTexts();
        } else if (arg == "--gallery") {
            options.gallery = true;
        } else if (arg == "--intro" || arg == "--no-intro") {
            options.intro = arg == "--intro";
        } else if (arg == "--campaign") {
            uint32_t scenario = 0, king = 0;
            if (!ParseNumber(value("a scenario"), &scenario) || scenario > 3 ||
                !ParseNumber(value("a King id"), &king) || king > 255) {
                std::fprintf(stderr, "velmora: --campaign takes a scenario 0..3 and a King id\n");
                return 2;
            }
            options.campaignScenario = static_cast<int>(scenario);
            options.campaignKing = static_cast<int>(king);
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--script") {
            options.script = path("a file");
        } else if (arg == "--shots") {
            options.shotsDir = path("a folder");
        } else if (arg == "--frame-ms") {
            if (!ParseNumber(value("a number"), &options.frameMs) || options.frameMs == 0) {
                std::fprintf(stderr, "velmora: --frame-ms takes a positive number\n");
                return 2;
            }
        } else if (arg == "--timeout") {
            if (!ParseNumber(value("a number"), &options.timeoutSeconds)) {
                std::fprintf(stderr, "velmora: --timeout takes a number of seconds\n");
                return 2;
            }
        } else if (arg == "--monkey" || arg == "--monkey-depth" || arg == "--monkey-until" ||
                   arg == "--monkey-refuse" || arg == "--monkey-actions") {
            if (!monkey) monkey.emplace();
            const bool isText = arg == "--monkey-until" || arg == "--monkey-refuse";
            const char* text = value(isText ? "a text" : "a number");
            uint32_t number = 0;
            if (arg == "--monkey-until") {
                monkey->untilText = text;
            } else if (arg == "--monkey-refuse") {
                monkey->refuse.push_back(text);
            } else if (!ParseNumber(text, &number) || number == 0 || number > 1000000) {
                std::fprintf(stderr, "velmora: %s takes a number from 1 to 1000000\n", arg.c_str());
                return 2;
            } else if (arg == "--monkey") {
                monkey->seconds = number;
            } else if (arg == "--monkey-actions") {
                monkey->maxActions = number;
            } else {
                monkey->maxDepth = static_cast<int>(number);
            }
            continue;
        } else if (arg == "--simulate") {
            uint32_t scenario = 0;
            if (!ParseNumber(value("a scenario"), &scenario) || scenario > 3) {
                std::fprintf(stderr, "velmora: --simulate takes a scenario 0..3\n");
                return 2;
            }
            options.simulateScenario = static_cast<int>(scenario);
        } else if (arg == "--years") {
            if (!ParseNumber(value("a number"), &options.simulateYears) ||
                options.simulateYears == 0 || options.simulateYears > 10000) {
                std::fprintf(stderr, "velmora: --years takes a number from 1 to 10000\n");
                return 2;
            }
        } else if (arg == "--report") {
            options.reportPath = path("a file");
        } else if (arg == "--battle") {
            battleRun.emplace();
        } else if (arg == "--battle-screen") {
            options.battleScreen = true;
        } else if (arg == "--map") {
            battleMap = value("a war map");
            if (battleMap.empty() || battleMap.find('/') != std::string::npos ||
                battleMap.find('\\') != std::string::npos) {
                std::fprintf(stderr, "velmora: --map takes the file name of a war map\n");
                return 2;
            }
        } else if (arg == "--scenario") {
            uint32_t scenario = 0;
            if (!ParseNumber(value("a scenario"), &scenario) || scenario > 3) {
                std::fprintf(stderr, "velmora: --scenario takes 0..3\n");
                return 2;
            }
            battleScenario = static_cast<int>(scenario);
        } else if (arg == "--battle-seconds") {
            if (!ParseNumber(value("a number"), &battleSeconds) || battleSeconds == 0 ||
                battleSeconds > 100000) {
                std::fprintf(stderr, "velmora: --battle-seconds takes a number from 1 to 100000\n");
                return 2;
            }
        } else if (arg == "--ambitious") {
            options.ambitious = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "velmora: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        // A monkey's log replays with the game's own options, with their values; the run's own
        // ones are left out (the monkey's options end their turn above with continue).
        if (arg != "--headless" && arg != "--script" && arg != "--shots" && arg != "--timeout" &&
            arg != "--config") {
            for (int k = first; k <= i; ++k)
                replayArgs += (replayArgs.empty() ? "" : " ") + std::string(argv[k]);
        }
    }

    options.battleScenario = battleScenario;
    options.battleMap = battleMap;
    // The runners need neither a window nor sound: they run before any platform exists.
    if (battleRun) {
        battleRun->scenario = battleScenario;
        battleRun->seed = options.haveSeed ? options.seed : 1;
        battleRun->map = battleMap;
        battleRun->dataDir = options.dataDir;
        if (battleSeconds > 0) battleRun->maxSeconds = static_cast<int>(battleSeconds);
        return battle::RunBattle(*battleRun, stdout);
    }
    if (options.simulateScenario >= 0) {
        CampaignOptions campaign;
        campaign.scenario = options.simulateScenario;
        campaign.years = static_cast<int>(options.simulateYears);
        campaign.seed = options.haveSeed ? options.seed : 1;
        campaign.reportPath = options.reportPath;
        campaign.ambitious = options.ambitious;
        campaign.dataDir = options.dataDir;
        return RunCampaign(campaign, stdout);
    }

    if (options.headless) {
        platform::HeadlessOptions headless;
        if (!options.script.empty()) {
            std::ifstream in(options.script);
            if (!in) {
                std::fprintf(stderr, "velmora: cannot read the script %s\n",
                             options.script.c_str());
                return 2;
            }
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            if (!platform::ParseScript(text.str(), &headless.script, &error)) {
                std::fprintf(stderr, "velmora: %s: %s\n", options.script.c_str(), error.c_str());
                return 2;
            }
        }
        headless.shotsDir = options.shotsDir;
        headless.frameMs = options.frameMs;
        headless.force565 = options.force565;
        headless.realTimeoutMs = uint64_t{options.timeoutSeconds} * 1000;
        if (monkey) {
            // Random play is replayable: the game and the monkey draw from the same seed.
            if (!options.haveSeed) {
                options.haveSeed = true;
                options.seed = 1;
                replayArgs += " --seed 1";
            }
            monkey->seed = options.seed;
            headless.monkey = monkey;
            headless.monkeyLogPath =
                options.shotsDir + "/monkey-" + std::to_string(monkey->seed) + ".vscript";
            headless.monkeyReplayArgs = replayArgs;
        }
        platform::Install(std::make_unique<platform::HeadlessPlatform>(std::move(headless)));
        // Sound plays on the virtual clock, so scripted runs hear what a player would.
        platform::InstallAudio(std::make_unique<platform::HeadlessAudio>(
            22050, [] { return platform::Get().Milliseconds(); }));
    } else {
        platform::SdlOptions sdl;
        sdl.windowed = options.windowed;
        sdl.integerScale = options.integerScale;
        sdl.force565 = options.force565;
        platform::Install(platform::CreateSdlPlatform(sdl));
        // Without a sound device the game stays silent.
        if (auto audio = platform::SdlAudio::Open(44100)) platform::InstallAudio(std::move(audio));
    }

    int code;
    {
        GameApp app(options);
        if (!app.InitInstance()) return 1;
        code = app.Run();
    }
    // The headless sound output reads the platform's clock: it goes first.
    platform::UninstallAudio();
    platform::Uninstall();
    return code;
}
