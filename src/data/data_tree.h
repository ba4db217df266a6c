// The state of the data tree as the running program knows it: where the data and the player's
// folder lie, the name its settings are kept under, the game settings read from the tree, the
// language chosen and its texts, the fatal data error recorded, and the progress of the record
// being read or written. There is one data tree per process; its parts are reached through the
// functions of paths.h, registry.h, game_settings.h, language.h, language_texts.h, fatal.h and
// tagged.h (and their Reset functions give tests a fresh part).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/game_settings.h"
#include "data/language.h"

namespace velmora {

struct DataTree {
    // The data roots searched, in order, once SetupPaths has run.
    struct Paths {
        bool setUp = false;
        std::vector<std::string> roots;
    } paths;

    // The application name the settings are kept under ("UnKnow" until the paths are set up).
    std::string appName = "UnKnow";

    GameSettings settings;
    GameOptions options;

    Language language = Language::kChinese;

    struct Texts {
        TextCatalogue texts;
        TextCatalogue names;
        // The "[KEY]" texts handed out for missing keys; a set keeps their addresses stable.
        std::set<std::string, std::less<>> missing;
    } texts;

    // The one fatal data error a run may record.
    struct Fatal {
        bool aborted = false;
        bool reported = false;  // the report was handed out to be shown
        std::string message;
    } fatal;

    // The bytes of the record being read or written, and who is told as they go.
    struct Progress {
        int64_t readTotal = 0;
        int64_t readDone = 0;
        std::function<void(int64_t done, int64_t total)> readCallback;
        int64_t writeTotal = 0;
        int64_t writeDone = 0;
        std::function<void(int64_t done, int64_t total)> writeCallback;
    } progress;
};

DataTree& TheDataTree();

}  // namespace velmora
