// The battle's tables, each read from the data tree on first use and kept: the lineups
// (line1.dat .. ) and the war's texts (wardlg). LineupTable::Reset and ForgetWarTexts let tests
// read them again.
#pragma once

#include <memory>

namespace velmora {
class GdaFile;
}

namespace velmora::battle {

class LineupTable;

struct BattleTables {
    BattleTables();
    ~BattleTables();
    std::unique_ptr<LineupTable> lineups;
    std::unique_ptr<GdaFile> warTexts;
};

BattleTables& TheBattleTables();

}  // namespace velmora::battle
