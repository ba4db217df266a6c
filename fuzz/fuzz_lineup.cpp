// Fuzzes the lineup reader: whatever it accepts has counts within 0..80 and comes back unchanged
// through the writer; whatever it refuses leaves the lineup empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "battle/lineup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora::battle;
    Lineup lineup;
    if (ReadLineup(data, size, &lineup) != LineupError::kNone) {
        for (int count : lineup.count) {
            if (count != 0) std::abort();
        }
        return 0;
    }
    for (int k = 0; k < kLineupKinds; ++k) {
        if (lineup.count[k] < 0 || lineup.count[k] > kLineupSlots) std::abort();
        for (int i = 0; i < lineup.count[k]; ++i) {
            int dx = 0, dy = 0;
            if (!SlotPosition(lineup, k, i, &dx, &dy)) std::abort();
        }
    }
    std::vector<uint8_t> again = EncodeLineup(lineup);
    Lineup back;
    if (ReadLineup(again.data(), again.size(), &back) != LineupError::kNone ||
        back.count != lineup.count || back.x != lineup.x || back.y != lineup.y) {
        std::abort();
    }
    return 0;
}
