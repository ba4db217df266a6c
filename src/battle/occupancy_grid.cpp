#include "battle/occupancy_grid.h"

#include <algorithm>
#include <cstdint>

#include "graphics/interface_map.h"

namespace velmora::battle {

void OccupancyGrid::Make(const InterfaceMap* map) {
    Clear();
    if (!map) return;
    const int cw = map->meshCellWidth, ch = map->meshCellHeight;
    if (cw <= 0 || ch <= 0 || map->width < 0 || map->height < 0) return;
    // Tiny cells over a huge map would ask for billions of cells: such a grid is not made (the
    // war maps use cells of several pixels over a few thousand pixels).
    const int64_t columns = int64_t{map->width} / cw + 1, rows = int64_t{map->height} / ch + 1;
    if (columns * rows > kMaxCells) return;
    cellWidth_ = cw;
    cellHeight_ = ch;
    columns_ = static_cast<int>(columns);
    rows_ = static_cast<int>(rows);
    cells_.assign(static_cast<size_t>(columns * rows), nullptr);
}

void OccupancyGrid::Clear() {
    cells_.clear();
    cellWidth_ = cellHeight_ = columns_ = rows_ = 0;
}

int OccupancyGrid::HeldCount() const {
    return static_cast<int>(
        std::count_if(cells_.begin(), cells_.end(), [](const BattleObject* u) { return u; }));
}

}  // namespace velmora::battle
