// Random play for headless runs: a "monkey" that clicks, drags, types and waits at random on
// whatever screen is open, and after every action checks the game's state description for what
// must never happen (a broken world invariant, a dialog opened inside another of its kind, dialogs
// stacked deeper than a limit). It never leaves the game on purpose: on the main menu a message
// box (the leave question among them) is always answered with Escape, and so is any box holding a
// text it was told to refuse. The actions are script lines, so a failing run can be replayed with
// --script from the log it writes.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace velmora::platform {

struct MonkeyOptions {
    uint32_t seconds = 60;  // real seconds of play
    // At most this many actions (0: no limit): a run bounded by actions plays the same actions on
    // every machine, however fast.
    uint64_t maxActions = 0;
    uint32_t seed = 1;
    int maxDepth = 4;       // deepest allowed nesting of dialogs on a screen
    std::string untilText;  // the run ends well once the state description holds this text
    // Message boxes holding one of these texts are always answered with Escape (to keep the
    // monkey in a campaign, say).
    std::vector<std::string> refuse;
};

// What the monkey reads off one state description.
struct MonkeyState {
    std::string current;             // the current screen's name
    std::vector<std::string> names;  // it and every child screen shown on it
    int depth = 0;                   // deepest nesting of children
    std::string repeated;            // a child screen shown inside another of its kind
    bool messageBox = false;         // one of the game's message boxes is open
    std::string invariants;          // "ok", a fault, or empty where the screen checks none
};

MonkeyState ReadMonkeyState(const std::string& description);

class Monkey {
  public:
    explicit Monkey(const MonkeyOptions& options);

    // The next actions as script lines, chosen for the state the game is in; empty, with *fault
    // set, when the state shows a fault.
    std::vector<std::string> Next(const std::string& description, std::string* fault);
    // True once the state holds the text the run waits for.
    bool Reached(const std::string& description) const;

    uint64_t Actions() const { return actions_; }
    const std::set<std::string>& ScreensSeen() const { return screens_; }
    int DeepestNesting() const { return deepest_; }
    // Every line played so far, as a script that replays the run.
    const std::vector<std::string>& Log() const { return log_; }
    const MonkeyOptions& Options() const { return options_; }

  private:
    int Roll(int below);
    std::string Point();

    MonkeyOptions options_;
    std::mt19937 random_;
    uint64_t actions_ = 0;
    int deepest_ = 0;
    std::set<std::string> screens_;
    std::vector<std::string> log_;
};

}  // namespace velmora::platform
