// Our scenario content (UTF-8 tables in content/world/) turned into the text source of the world
// data file, "gamedata.txt". vtool uses it to build the data tree; the tests use it to check that
// the four scenarios compile and load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/world_file.h"

namespace velmora {

struct ContentBuild {
    std::vector<uint8_t> source;     // the bytes of gamedata.txt (GBK)
    TownPositions positions;         // from towns.csv, until the strategic map gives them
    std::vector<std::string> notes;  // per scenario: how many generals are present and so on
};

// Reads generals.csv, towns.csv, treasures.csv, soldiers.csv, topskills.csv, lineups.csv and
// scenario0.txt .. scenario3.txt from dir. Errors name the file and line.
bool BuildWorldSourceFromContent(const std::string& dir, ContentBuild* out, std::string* error);

}  // namespace velmora
