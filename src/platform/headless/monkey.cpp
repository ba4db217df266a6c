/*
 * Turns the game's state description into random script lines for headless play. ReadMonkeyState
 * reads the description's key=value fields and its bracketed list of children. Monkey::Next uses
 * that to record screens and depth, and to report a fault when the invariants fail, a screen opens
 * inside one of its kind, or nesting passes maxDepth; otherwise it picks one weighted random
 * action. Each returned line is also appended to the log, and all randomness comes from one
 * mt19937 seeded from the options.
 */
#include "platform/headless/monkey.h"

#include <algorithm>
#include <iterator>

namespace velmora::platform {

namespace {

// The value of "key=" up to the next space, or empty.
std::string Field(const std::string& text, const std::string& key) {
    // " key=" is searched first so that a key matching the end of another key is not taken. For
    // example, "x current=Menu y=1" gives "Menu" for current.
    size_t at = text.find(" " + key + "=");
    size_t start;
    if (at != std::string::npos) {
        start = at + key.size() + 2;
    } else if (text.compare(0, key.size() + 1, key + "=") == 0) {
        start = key.size() + 1;
    } else {
        return {};
    }
    size_t end = text.find(' ', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Keys a player may press anywhere; Enter and Escape come far more often than these.
const char* const kOtherKeys[] = {
    "Space",    "Tab",  "Back", "Left",   "Right",  "Up",  "Down", "Shift", "Ctrl", "PageUp",
    "PageDown", "Home", "End",  "Delete", "Insert", "F1",  "F2",   "F3",    "F4",   "F5",
    "F6",       "F7",   "F8",   "F9",     "F10",    "F11", "F12",  "A",     "Q",    "Y",
    "N",        "Z",    "S",    "0",      "1",      "2",   "3",    "5",     "9"};

// Words that open hidden screens, typed now and then.
const char* const kWords[] = {"mild", "bead", "abc"};

}  // namespace

MonkeyState ReadMonkeyState(const std::string& description) {
    MonkeyState state;
    state.current = Field(description, "current");
    if (!state.current.empty()) state.names.push_back(state.current);
    state.messageBox = description.find(" message-box=") != std::string::npos;
    state.invariants = Field(description, "invariants");
    size_t at = description.find(" children=[");
    if (at == std::string::npos) return state;
    // The screens that hold the list being read, from the current screen down.
    std::vector<std::string> chain = {state.current};
    std::string name, last;
    // at + 10 is the '[' right after " children="; the current screen already stands for that list
    // in chain.
    for (size_t i = at + 10; i < description.size(); ++i) {
        char c = description[i];
        if (c != '[' && c != ']' && c != ',') {
            name += c;
            continue;
        }
        // A child's depth is the number of lists it stands in.
        if (!name.empty()) {
            state.names.push_back(name);
            // In "[A[B,C],D]", A and D get depth 1 and B and C depth 2, since chain holds the
            // current screen and then A.
            state.depth = std::max(state.depth, static_cast<int>(chain.size()));
            if (state.repeated.empty() &&
                std::find(chain.begin() + 1, chain.end(), name) != chain.end()) {
                state.repeated = name;
            }
            last = name;
        }
        name.clear();
        if (c == '[' && i > at + 10) chain.push_back(last);
        if (c == ']') {
            chain.pop_back();
            // The outermost ']' ends the list, so the fields after it are not read as names.
            if (chain.empty()) break;
        }
    }
    return state;
}

Monkey::Monkey(const MonkeyOptions& options) : options_(options), random_(options.seed) {}

int Monkey::Roll(int below) {
    // below must be positive; the result lies in 0 to below − 1.
    return static_cast<int>(random_() % static_cast<uint32_t>(below));
}

std::string Monkey::Point() {
    // A point on a 640 × 480 screen, x from 0 to 639 and y from 0 to 479.
    int x = Roll(640);
    int y = Roll(480);
    return std::to_string(x) + " " + std::to_string(y);
}

bool Monkey::Reached(const std::string& description) const {
    // An empty untilText is never reached.
    return !options_.untilText.empty() && description.find(options_.untilText) != std::string::npos;
}

std::vector<std::string> Monkey::Next(const std::string& description, std::string* fault) {
    MonkeyState state = ReadMonkeyState(description);
    // Screens and depth are recorded before the fault checks, so a faulty state still appears in
    // the final report.
    screens_.insert(state.names.begin(), state.names.end());
    deepest_ = std::max(deepest_, state.depth);
    // On a fault nothing is logged and actions_ is unchanged.
    if (!state.invariants.empty() && state.invariants != "ok") {
        *fault =
            "a world invariant is broken: " + description.substr(description.find("invariants="));
        return {};
    }
    if (!state.repeated.empty()) {
        *fault = "a " + state.repeated + " opened inside another one: " + description;
        return {};
    }
    if (state.depth > options_.maxDepth) {
        *fault = "dialogs nested " + std::to_string(state.depth) + " deep (at most " +
                 std::to_string(options_.maxDepth) + "): " + description;
        return {};
    }

    std::vector<std::string> lines;
    ++actions_;
    bool refuse = state.current == "MainMenu" && state.messageBox;
    for (const std::string& text : options_.refuse) {
        refuse = refuse || (state.messageBox && description.find(text) != std::string::npos);
    }
    if (refuse) {
        // The leave question among them: the monkey stays in the game.
        lines.push_back("key Escape");
    } else {
        // Weights out of 100: click 28, right click 4, double click 4, drag 5, Enter 15, Escape
        // 12, other key 12, word 1, deactivate and reactivate 1, frames 2, wait 16.
        const int roll = Roll(100);
        if (roll < 28) {
            lines.push_back("click " + Point());
        } else if (roll < 32) {
            lines.push_back("rclick " + Point());
        } else if (roll < 36) {
            lines.push_back("dclick " + Point());
        } else if (roll < 41) {
            // A drag: press, two moves while held, release.
            lines.push_back("press " + Point());
            lines.push_back("frames 1");
            lines.push_back("move " + Point());
            lines.push_back("frames 1");
            lines.push_back("release " + Point());
        } else if (roll < 56) {
            lines.push_back("key Enter");
        } else if (roll < 68) {
            lines.push_back("key Escape");
        } else if (roll < 80) {
            lines.push_back(std::string("key ") + kOtherKeys[Roll(std::size(kOtherKeys))]);
        } else if (roll < 81) {
            lines.push_back(std::string("type ") + kWords[Roll(std::size(kWords))]);
        } else if (roll < 82) {
            lines.push_back("activate 0");
            // The game stays inactive for 100 to 1099 ms of game time.
            lines.push_back("wait " + std::to_string(100 + Roll(1000)));
            lines.push_back("activate 1");
        } else if (roll < 84) {
            lines.push_back("frames " + std::to_string(1 + Roll(20)));
        } else {
            lines.push_back("wait " + std::to_string(50 + Roll(3000)));
        }
    }
    // Refusals are logged too, so the log replays every line played.
    log_.insert(log_.end(), lines.begin(), lines.end());
    return lines;
}

}  // namespace velmora::platform
