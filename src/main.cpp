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
#include <vector>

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
#include "text/text_overlap.h"

namespace {

using velmora::LaunchOptions;

// The texts drawn so far: whether each was ever drawn whole, and where it was last cut.
std::map<std::string, std::pair<bool, velmora::text::CutText>>& DrawnTexts() {
    // A function-local static, made on first call. Keys are the texts as drawn (GBK bytes). The
    // flag is true once the text was drawn at least once without a cut, and the CutText holds the
    // placement of its latest cut drawing.
    static std::map<std::string, std::pair<bool, velmora::text::CutText>> drawn;
    return drawn;
}

// At the end, tells of each text that was never drawn whole, in UTF-8, with where it was drawn.
void TellCutTexts() {
    // The map is ordered by its key, so reports come out sorted by the GBK bytes of the text. A
    // text counts as cut only if no drawing of it was ever whole.
    for (const auto& [text, seen] : DrawnTexts()) {
        if (seen.first) continue;
        const velmora::text::CutText& cut = seen.second;
        // Texts are stored in GBK and converted only here, for the terminal.
        std::fprintf(stderr, "velmora: text cut: \"%s\" at %d,%d size %dx%d, box ends at %d,%d\n",
                     velmora::GbkToUtf8(text).c_str(), cut.x, cut.y, cut.width, cut.height,
                     cut.clipRight, cut.clipBottom);
    }
}

// The texts and widgets of the frame being drawn; at the start of the next one the frame's texts
// are checked for overlaps (with --check-text). A text in one place that overlaps a neighbour on
// every frame it is drawn there is told at the end (a box that unrolls or slides meets others for
// a moment). Scripted runs read the texts shown on the last frame drawn.
class OverlapWatch : public velmora::text::LayoutWatch {
  public:
    // Not an override: the cut-text handler set in WatchCutTexts calls it for every text drawn, so
    // texts are gathered only with --check-text.
    void Text(const velmora::text::CutText& drawn) { frameTexts_.push_back(drawn); }
    // Widget boxes are kept only for the current frame, as obstacles for the overlap check in
    // FrameStarts.
    void Widget(const velmora::text::WidgetBoxSeen& widget) override {
        frameWidgets_.push_back(widget);
    }
    // The first text shown after a frame start drops the earlier list. The list therefore always
    // holds the texts of the latest frame that showed any; a frame that shows none keeps the
    // previous one.
    void Shown(const char* text) override {
        if (shownStarts_) shown_.clear();
        shownStarts_ = false;
        shown_.emplace_back(text);
    }
    // Converts each shown text from GBK to UTF-8 for the scripts, which compare in UTF-8.
    std::vector<std::string> LastShown() const {
        std::vector<std::string> utf8;
        for (const std::string& t : shown_) utf8.push_back(velmora::GbkToUtf8(t));
        return utf8;
    }
    // Checks the texts and widgets gathered since the last call, then empties them. A frame is
    // therefore judged when the next one starts, and Tell judges the final one.
    void FrameStarts() override {
        // The last frame's texts stay until the next frame draws one.
        shownStarts_ = true;
        // One entry per text of the frame. An entry stays empty when the text runs into nothing.
        // When several overlaps name the same text, the last one found is kept.
        std::vector<std::string> overlapping(frameTexts_.size());
        for (const auto& o : velmora::text::FindTextOverlaps(frameTexts_, frameWidgets_)) {
            overlapping[o.text] = o.what;
        }
        for (size_t i = 0; i < frameTexts_.size(); ++i) {
            const velmora::text::CutText& t = frameTexts_[i];
            // The key ties the text to its place. For example, "OK" drawn at 120,40 becomes
            // "OK@120,40", so the same words elsewhere are judged on their own.
            const std::string key = t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y);
            // try_emplace only inserts on the first sighting of a place. The stored text and the
            // neighbour it ran into come from that first frame.
            auto [entry, fresh] = seen_.try_emplace(key, overlapping[i].empty(), t, overlapping[i]);
            // Once any frame draws the text there without an overlap, the place is clean for good.
            // Only places that overlapped on every frame are reported.
            if (overlapping[i].empty()) entry->second.clean = true;
        }
        frameTexts_.clear();
        frameWidgets_.clear();
    }
    // Calls FrameStarts first so that the last frame drawn, which no later frame start checked, is
    // included.
    void Tell() {
        FrameStarts();
        for (const auto& [key, seen] : seen_) {
            if (seen.clean) continue;
            const velmora::text::CutText& t = seen.text;
            std::fprintf(stderr,
                         "velmora: text overlaps: \"%s\" at %d,%d size %dx%d, runs into %s\n",
                         velmora::GbkToUtf8(t.text).c_str(), t.x, t.y, t.width, t.height,
                         velmora::GbkToUtf8(seen.what).c_str());
        }
    }

  private:
    // One text at one place. `clean` means at least one frame drew it there free of overlaps.
    // `what` describes the neighbour it met on its first frame.
    struct Seen {
        Seen(bool c, const velmora::text::CutText& t, std::string w)
            : clean(c), text(t), what(std::move(w)) {}
        bool clean;
        velmora::text::CutText text;
        std::string what;
    };
    std::vector<velmora::text::CutText> frameTexts_;
    std::vector<velmora::text::WidgetBoxSeen> frameWidgets_;
    std::map<std::string, Seen> seen_;
    std::vector<std::string> shown_;
    // Starts true so that the very first Shown call begins a fresh list.
    bool shownStarts_ = true;
};

// Constructed on first use. It serves both --check-text and headless runs, where it supplies the
// shown texts.
OverlapWatch& Overlaps() {
    static OverlapWatch watch;
    return watch;
}

// The exit handler reports cut texts first and overlaps second, then clears the layout watch.
void TellTextFaults() {
    TellCutTexts();
    Overlaps().Tell();
    velmora::text::SetLayoutWatch(nullptr);
}

// Run by --check-text. It installs the cut-text handler, registers the overlap watch and arranges
// the report at exit. Given twice, it registers the exit report twice.
void WatchCutTexts() {
    velmora::text::SetCutTextWatch([](const velmora::text::CutText& drawn) {
        // A first drawing creates the entry: whole is !cut, and the placement is this drawing's.
        // Later drawings only raise the whole flag or replace the cut placement. For example, a
        // text drawn cut and then whole is not reported; one only ever drawn cut reports its
        // latest cut placement.
        auto [entry, fresh] = DrawnTexts().try_emplace(drawn.text, !drawn.cut, drawn);
        if (!fresh && !drawn.cut) entry->second.first = true;
        if (drawn.cut) entry->second.second = drawn;
        Overlaps().Text(drawn);
    });
    // The tables are made before the handler is registered, so they outlive the handler's run.
    DrawnTexts();
    // The watch is also constructed here, before the atexit registration, so it still exists when
    // TellTextFaults runs.
    velmora::text::SetLayoutWatch(&Overlaps());
    // The handler runs at normal exit, including a return from main.
    std::atexit(TellTextFaults);
}

// Base-10 parse into 32 bits. For example, "42" gives 42, while "", "4x" and "4294967296" fail. On
// failure, *out is left untouched.
bool ParseNumber(const char* text, uint32_t* out) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 10);
    // A non-empty *end means characters followed the digits. The upper bound keeps the cast below
    // lossless.
    if (!*text || *end || v > 0xFFFFFFFFul) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// Everything the options set.
struct Choices {
    // The game's own launch settings. The other fields feed the monkey, the battle runner and the
    // battle screen.
    LaunchOptions options;
    // Set by the first --monkey... option. Its presence is what turns random play on in headless
    // runs.
    std::optional<velmora::platform::MonkeyOptions> monkey;
    // Present only after --battle. Its presence makes main run the headless battle instead of the
    // game.
    std::optional<velmora::battle::BattleRunOptions> battleRun;
    std::string battleMap;
    // Used both by the battle runner and, through LaunchOptions, by --battle-screen. It defaults
    // to scenario 0.
    int battleScenario = 0;
    // Zero means unset: the battle runner then keeps its own limit.
    uint32_t battleSeconds = 0;
};

// Applies an option with its values; false after printing why the values do not do.
using Apply = bool (*)(Choices& c, const char* name, const char* const* values);

// Prints the reason and yields false, so an option's handler can `return Fails(...)`.
bool Fails(const char* why) {
    std::fprintf(stderr, "velmora: %s\n", why);
    return false;
}

// One option: its name, what its values are (for "needs ..."; a path may not be empty), how it
// is shown in the usage (its line, nested under the option above when `nested`, and the
// explanation, lines parted by '\n'; no line for an option the usage does not show), whether a
// monkey's log replays it, and what it does.
struct Option {
    const char* name;
    // Zero, one or two words following the option; main reads exactly this many.
    int valueCount;
    // needs[k] describes value k in the "needs ..." message.
    const char* needs[2];
    // When true, main rejects an empty value.
    bool path;
    // Nested lines are indented four spaces instead of two, under the option above them.
    bool nested;
    const char* shown;  // the option as the usage writes it, with its values
    const char* help;   // null: not in the usage
    // True for options that main copies, with their values, into the monkey's replay arguments.
    bool replay;
    // Called once the values are read. Returning false makes main exit with status 2.
    Apply apply;
};

// Any monkey option creates the monkey settings, even when its number is then rejected. The
// accepted range is 1 to 1000000, and the error names the option as typed.
bool MonkeyNumber(Choices& c, const char* name, const char* text, uint32_t* number) {
    if (!c.monkey) c.monkey.emplace();
    if (!ParseNumber(text, number) || *number == 0 || *number > 1000000) {
        std::fprintf(stderr, "velmora: %s takes a number from 1 to 1000000\n", name);
        return false;
    }
    return true;
}

// Scenarios are 0..3. A parse failure or a larger number returns false.
bool Scenario(const char* text, uint32_t* scenario) {
    return ParseNumber(text, scenario) && *scenario <= 3;
}

// The order here is the usage's order, and nested options must follow the option they belong to.
// The handlers capture nothing, so they convert to the Apply function pointer. Each single-line
// handler uses the comma operator to set a field and return true.
const Option kOptions[] = {
    {"--window",
     0,
     {},
     false,
     false,
     "--window",
     "play in a window (Alt+Enter toggles; remembered)",
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.windowed = 1, true; }},
    {"--fullscreen",
     0,
     {},
     false,
     false,
     "--fullscreen",
     "play full screen (the default; remembered)",
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.windowed = 0, true; }},
    {"--integer-scale",
     0,
     {},
     false,
     false,
     "--integer-scale",
     "scale the picture by whole numbers only, crisp pixels (remembered)",
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.integerScale = 1, true; }},
    {"--smooth-scale",
     0,
     {},
     false,
     false,
     "--smooth-scale",
     "scale the picture as large as the screen allows (the default)",
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.integerScale = 0, true; }},
    {"--pixel-format",
     1,
     {"555 or 565"},
     false,
     false,
     "--pixel-format 565",
     "use the 5-6-5 display format",
     true,
     [](Choices& c, const char*, const char* const* v) {
         const std::string f = v[0];
         if (f != "555" && f != "565") return Fails("--pixel-format takes 555 or 565");
         // "555" sets the flag to false, so the last --pixel-format given wins.
         c.options.force565 = f == "565";
         return true;
     }},
    {"--config",
     1,
     {"a file"},
     true,
     false,
     "--config FILE",
     "settings file (default ~/.config/velmora/settings.ini)",
     false,
     [](Choices& c, const char*, const char* const* v) {
         // Not replayed, so a replay of a monkey run uses its default settings file.
         return c.options.configPath = v[0], true;
     }},
    {"--data",
     1,
     {"a folder"},
     true,
     false,
     "--data DIR",
     "one more folder to look for the game's data in",
     true,
     [](Choices& c, const char*, const char* const* v) { return c.options.dataDir = v[0], true; }},
    {"--seed",
     1,
     {"a number"},
     false,
     false,
     "--seed N",
     "seed of the random generator (default: the clock)",
     true,
     [](Choices& c, const char*, const char* const* v) {
         // The seed is parsed straight into the options. haveSeed tells a given seed, even 0, from
         // none.
         if (!ParseNumber(v[0], &c.options.seed)) return Fails("--seed takes a number");
         c.options.haveSeed = true;
         return true;
     }},
    {"--lang",
     1,
     {"zh or en"},
     false,
     false,
     "--lang zh|en",
     "the game's language, Chinese or English (remembered; the first\n"
     "start follows the desktop's LANG, scripted runs Chinese)",
     true,
     [](Choices& c, const char*, const char* const* v) {
         // The parsed language is tested for truth, and the option fails when the text names no
         // known language.
         c.options.language = velmora::ParseLanguage(v[0]);
         if (!c.options.language) return Fails("--lang takes zh or en");
         return true;
     }},
    {"--check-text",
     0,
     {},
     false,
     false,
     "--check-text",
     "report on standard error every text drawn cut by its box's\n"
     "right or bottom edge, and every text that runs into a widget\n"
     "or text beside it (for checking a translation)",
     true,
     [](Choices&, const char*, const char* const*) { return WatchCutTexts(), true; }},
    {"--gallery",
     0,
     {},
     false,
     false,
     "--gallery",
     "show the gallery of interface controls instead of the game",
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.gallery = true, true; }},
    {"--campaign",
     2,
     {"a scenario", "a King id"},
     false,
     false,
     "--campaign S K",
     "start scenario S (0..3) as King K (0: the first) on the map",
     true,
     [](Choices& c, const char*, const char* const* v) {
         // Both values must parse: the scenario 0..3 and the King 0..255. Otherwise nothing is
         // stored.
         uint32_t scenario = 0, king = 0;
         if (!Scenario(v[0], &scenario) || !ParseNumber(v[1], &king) || king > 255)
             return Fails("--campaign takes a scenario 0..3 and a King id");
         c.options.campaignScenario = static_cast<int>(scenario);
         c.options.campaignKing = static_cast<int>(king);
         return true;
     }},
    {"--no-intro",
     0,
     {},
     false,
     false,
     "--no-intro",
     "start without the logo videos (--intro plays them, the default)",
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.intro = false, true; }},
    {"--intro",
     0,
     {},
     false,
     false,
     nullptr,
     nullptr,
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.intro = true, true; }},
    {"--demo",
     0,
     {},
     false,
     false,
     "--demo",
     "show the demonstration screen of the shell instead of the game",
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.demo = true, true; }},
    {"--headless",
     0,
     {},
     false,
     false,
     "--headless",
     "run without a display, driven by a script:",
     false,
     [](Choices& c, const char*, const char* const*) { return c.options.headless = true, true; }},
    {"--script",
     1,
     {"a file"},
     true,
     true,
     "--script FILE",
     "the script (see docs/architecture.md)",
     false,
     [](Choices& c, const char*, const char* const* v) { return c.options.script = v[0], true; }},
    {"--shots",
     1,
     {"a folder"},
     true,
     true,
     "--shots DIR",
     "where pictures and state dumps of the script go",
     false,
     [](Choices& c, const char*, const char* const* v) { return c.options.shotsDir = v[0], true; }},
    {"--frame-ms",
     1,
     {"a number"},
     false,
     true,
     "--frame-ms N",
     "game time of one frame (default 16)",
     true,
     [](Choices& c, const char*, const char* const* v) {
         // Zero is rejected, so every frame advances game time.
         if (!ParseNumber(v[0], &c.options.frameMs) || c.options.frameMs == 0)
             return Fails("--frame-ms takes a positive number");
         return true;
     }},
    {"--timeout",
     1,
     {"a number"},
     false,
     true,
     "--timeout S",
     "real seconds before a run counts as hung (default 120)",
     false,
     [](Choices& c, const char*, const char* const* v) {
         // Unlike the frame time, zero is accepted here.
         if (!ParseNumber(v[0], &c.options.timeoutSeconds))
             return Fails("--timeout takes a number of seconds");
         return true;
     }},
    {"--monkey",
     1,
     {"a number"},
     false,
     true,
     "--monkey S",
     "after the script, play at random for S real seconds; fails on a\n"
     "broken invariant, dialogs nested too deep, a hang or leaving the\n"
     "game, and writes its actions to DIR/monkey-SEED.vscript (--shots)",
     false,
     [](Choices& c, const char* name, const char* const* v) {
         uint32_t n = 0;
         if (!MonkeyNumber(c, name, v[0], &n)) return false;
         c.monkey->seconds = n;
         return true;
     }},
    {"--monkey-depth",
     1,
     {"a number"},
     false,
     true,
     "--monkey-depth N",
     "the deepest nesting of dialogs allowed (default 4)",
     false,
     [](Choices& c, const char* name, const char* const* v) {
         uint32_t n = 0;
         if (!MonkeyNumber(c, name, v[0], &n)) return false;
         // The cast cannot overflow, since MonkeyNumber caps the value at 1000000.
         c.monkey->maxDepth = static_cast<int>(n);
         return true;
     }},
    {"--monkey-actions",
     1,
     {"a number"},
     false,
     true,
     "--monkey-actions N",
     "stop well after N actions (the same ones on every machine)",
     false,
     [](Choices& c, const char* name, const char* const* v) {
         uint32_t n = 0;
         if (!MonkeyNumber(c, name, v[0], &n)) return false;
         c.monkey->maxActions = n;
         return true;
     }},
    {"--monkey-until",
     1,
     {"a text"},
     false,
     true,
     "--monkey-until TEXT",
     "end the random play well once the state description holds TEXT",
     false,
     [](Choices& c, const char*, const char* const* v) {
         // Any text is taken as it is, including an empty one.
         if (!c.monkey) c.monkey.emplace();
         c.monkey->untilText = v[0];
         return true;
     }},
    {"--monkey-refuse",
     1,
     {"a text"},
     false,
     true,
     "--monkey-refuse TEXT",
     "answer message boxes holding TEXT with Escape (repeatable)",
     false,
     [](Choices& c, const char*, const char* const* v) {
         if (!c.monkey) c.monkey.emplace();
         // Each use adds one more text, so repeated options accumulate.
         c.monkey->refuse.push_back(v[0]);
         return true;
     }},
    {"--simulate",
     1,
     {"a scenario"},
     false,
     false,
     "--simulate SCENARIO",
     "play scenario 0..3 with computer rulers only, no display:",
     true,
     [](Choices& c, const char*, const char* const* v) {
         // main simulates whenever this field is 0 or above.
         uint32_t scenario = 0;
         if (!Scenario(v[0], &scenario)) return Fails("--simulate takes a scenario 0..3");
         c.options.simulateScenario = static_cast<int>(scenario);
         return true;
     }},
    {"--years",
     1,
     {"a number"},
     false,
     true,
     "--years N",
     "game years to play (default 30)",
     true,
     [](Choices& c, const char*, const char* const* v) {
         // Accepted years are 1..10000. A rejected value may already have been written into
         // simulateYears, but the run stops with status 2.
         if (!ParseNumber(v[0], &c.options.simulateYears) || c.options.simulateYears == 0 ||
             c.options.simulateYears > 10000)
             return Fails("--years takes a number from 1 to 10000");
         return true;
     }},
    {"--report",
     1,
     {"a file"},
     true,
     true,
     "--report FILE",
     "the yearly summary as CSV",
     true,
     [](Choices& c, const char*, const char* const* v) {
         return c.options.reportPath = v[0], true;
     }},
    {"--ambitious",
     0,
     {},
     false,
     true,
     "--ambitious",
     "planning computer rulers who play to hold every town; adds a\nline a decade",
     true,
     [](Choices& c, const char*, const char* const*) { return c.options.ambitious = true, true; }},
    {"--battle",
     0,
     {},
     false,
     false,
     "--battle",
     "fight a battle with computer rules on both sides, no display:",
     true,
     [](Choices& c, const char*, const char* const*) { return c.battleRun.emplace(), true; }},
    {"--map",
     1,
     {"a war map"},
     false,
     true,
     "--map NAME",
     "the war map (default: one of the four at random)",
     true,
     [](Choices& c, const char*, const char* const* v) {
         // Only a bare file name is accepted: it must not be empty and must hold no '/' or '\\'.
         c.battleMap = v[0];
         if (c.battleMap.empty() || c.battleMap.find('/') != std::string::npos ||
             c.battleMap.find('\\') != std::string::npos)
             return Fails("--map takes the file name of a war map");
         return true;
     }},
    {"--scenario",
     1,
     {"a scenario"},
     false,
     true,
     "--scenario S",
     "the scenario whose two strongest rulers fight (default 0)",
     true,
     [](Choices& c, const char*, const char* const* v) {
         uint32_t scenario = 0;
         if (!Scenario(v[0], &scenario)) return Fails("--scenario takes 0..3");
         c.battleScenario = static_cast<int>(scenario);
         return true;
     }},
    {"--battle-seconds",
     1,
     {"a number"},
     false,
     true,
     "--battle-seconds N",
     "battle time after which the battle counts as undecided",
     true,
     [](Choices& c, const char*, const char* const* v) {
         if (!ParseNumber(v[0], &c.battleSeconds) || c.battleSeconds == 0 ||
             c.battleSeconds > 100000)
             return Fails("--battle-seconds takes a number from 1 to 100000");
         return true;
     }},
    {"--battle-screen",
     0,
     {},
     false,
     false,
     "--battle-screen",
     "play such a battle on screen, leading the stronger side (with\n--map and --scenario)",
     true,
     [](Choices& c, const char*, const char* const*) {
         // Only the flag is set. The map and the scenario reach the screen through the options in
         // main.
         return c.options.battleScreen = true, true;
     }},
};

// The usage text, made from the table: each option shown at its place with its explanation from
// the 24th column (two spaces after a longer option), continued lines lined up with it.
std::string Usage() {
    // The column of the explanations. For example, "  --seed N" is 10 characters and gets 14
    // spaces. "    --monkey-refuse TEXT" is exactly 24, which is not below the column, so it gets
    // the two spaces.
    constexpr size_t kTextColumn = 24;
    std::string out = "usage: velmora [options]\n";
    auto add = [&](const char* shown, bool nested, const char* help) {
        std::string line = std::string(nested ? "    " : "  ") + shown;
        line += line.size() < kTextColumn ? std::string(kTextColumn - line.size(), ' ') : "  ";
        for (const char* p = help; *p; ++p) {
            line += *p;
            // After each line break of the explanation, the next line is indented to the text
            // column.
            if (*p == '\n') line += std::string(kTextColumn, ' ');
        }
        out += line + "\n";
    };
    for (const Option& o : kOptions)
        if (o.help) add(o.shown, o.nested, o.help);
    // --version is not in the table because main handles it before looking options up.
    add("--version", false, "print the version");
    out +=
        "Saves and screenshots: $XDG_DATA_HOME/velmora (~/.local/share/velmora); settings:\n"
        "$XDG_CONFIG_HOME/velmora/settings.ini (~/.config/velmora/settings.ini).\n";
    return out;
}

// Linear search for an exact match. Abbreviations and forms such as "--seed=5" are not recognised.
const Option* FindOption(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora;
    Choices choices;
    LaunchOptions& options = choices.options;
    std::string replayArgs;  // the options that replay a monkey run, without the monkey's own
    // Options are applied in the order given, so a later option overrides an earlier one that sets
    // the same field.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --version and --help end the program at once, wherever they appear; the options after
        // them are not read.
        if (arg == "--version") {
            std::printf("velmora %s\n", VELMORA_VERSION);
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        const Option* option = FindOption(arg);
        // An unknown word, including a stray value, stops the program with status 2 and the usage.
        if (!option) {
            std::fprintf(stderr, "velmora: unknown option %s\n%s", arg.c_str(), Usage().c_str());
            return 2;
        }
        const int first = i;  // the option's own word; i moves on past its values
        const char* values[2] = {nullptr, nullptr};
        // Reads exactly valueCount further words; a missing one ends the run with status 2.
        for (int k = 0; k < option->valueCount; ++k) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velmora: %s needs %s\n%s", arg.c_str(), option->needs[k],
                             Usage().c_str());
                return 2;
            }
            values[k] = argv[++i];
            // A file or folder option: an empty name would mean the working directory's parent
            // or the root of the file system once a file name is added to it.
            if (option->path && !*values[k]) {
                std::fprintf(stderr, "velmora: %s needs %s, not an empty name\n", arg.c_str(),
                             option->needs[k]);
                return 2;
            }
        }
        // The option's name from the table is passed, and the monkey's handlers use it in their
        // messages.
        if (!option->apply(choices, option->name, values)) return 2;
        // A monkey's log replays with the game's own options, with their values; the run's own
        // ones and the monkey's are left out.
        if (option->replay) {
            // Copies the option word and its values, argv[first..i], separated by single spaces.
            for (int k = first; k <= i; ++k)
                replayArgs += (replayArgs.empty() ? "" : " ") + std::string(argv[k]);
        }
    }
    // References and copies give the later code short names for the choices.
    std::optional<platform::MonkeyOptions>& monkey = choices.monkey;
    std::optional<battle::BattleRunOptions>& battleRun = choices.battleRun;
    const std::string& battleMap = choices.battleMap;
    const int battleScenario = choices.battleScenario;
    const uint32_t battleSeconds = choices.battleSeconds;

    // Copied into the launch options so that --battle-screen finds them in GameApp.
    options.battleScenario = battleScenario;
    options.battleMap = battleMap;
    // The runners need neither a window nor sound: they run before any platform exists.
    if (battleRun) {
        battleRun->scenario = battleScenario;
        battleRun->seed = options.haveSeed ? options.seed : 1;
        battleRun->map = battleMap;
        battleRun->dataDir = options.dataDir;
        // With no --battle-seconds, the runner's own time limit stays.
        if (battleSeconds > 0) battleRun->maxSeconds = static_cast<int>(battleSeconds);
        return battle::RunBattle(*battleRun, stdout);
    }
    // Reached only without --battle. Years, report and --ambitious matter only here.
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
        // A headless run without --script starts with an empty script.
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
            // On a parse error, the message names the file and the error the parser returned.
            if (!platform::ParseScript(text.str(), &headless.script, &error)) {
                std::fprintf(stderr, "velmora: %s: %s\n", options.script.c_str(), error.c_str());
                return 2;
            }
        }
        headless.shotsDir = options.shotsDir;
        headless.frameMs = options.frameMs;
        headless.force565 = options.force565;
        // Widened before multiplying. For example, --timeout 5000000 gives 5e9 ms, which does not
        // fit in 32 bits.
        headless.realTimeoutMs = uint64_t{options.timeoutSeconds} * 1000;
        if (monkey) {
            // Random play is replayable: the game and the monkey draw from the same seed.
            if (!options.haveSeed) {
                options.haveSeed = true;
                options.seed = 1;
                // Added to the replay arguments so that the replay draws from the same seed 1.
                replayArgs += " --seed 1";
            }
            monkey->seed = options.seed;
            headless.monkey = monkey;
            // For example, with --shots out and seed 1, the log is "out/monkey-1.vscript".
            headless.monkeyLogPath =
                options.shotsDir + "/monkey-" + std::to_string(monkey->seed) + ".vscript";
            headless.monkeyReplayArgs = replayArgs;
        }
        // The headless options are moved into the platform, which now owns the script and the
        // monkey settings.
        platform::Install(std::make_unique<platform::HeadlessPlatform>(std::move(headless)));
        // What the last frame showed, for the scripts' expect-text.
        velmora::text::SetLayoutWatch(&Overlaps());
        platform::SetShownTexts([] { return Overlaps().LastShown(); });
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
        // The app lives in its own block, so it is destroyed before audio and platform are
        // uninstalled.
        GameApp app(options);
        // A failed start ends with status 1, returning before audio and platform are uninstalled.
        if (!app.InitInstance()) return 1;
        code = app.Run();
    }
    // The headless sound output reads the platform's clock: it goes first.
    platform::UninstallAudio();
    // The platform goes last, after everything that reads it.
    platform::Uninstall();
    return code;
}
