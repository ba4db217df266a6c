// Which unit stands in which cell of the war map: one cell per unit, at most one unit per cell.
// Units take and leave their cells as they walk; the path finder reads the grid to mark the cells
// of standing and moving units, and the units look through it for enemies in sight.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora {
class InterfaceMap;
}

namespace velmora::battle {

class BattleObject;

class OccupancyGrid {
  public:
    // Cells of the map's mesh size over the whole map, with a column and a row more than the map
    // holds whole cells; no grid (0 x 0) without a map or for a map that would need more than
    // kMaxCells cells.
    void Make(const InterfaceMap* map);
    void Clear();

    static constexpr long long kMaxCells = 1LL << 22;

    bool Empty() const { return cells_.empty(); }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    bool Contains(int col, int row) const {
        return col >= 0 && row >= 0 && col < columns_ && row < rows_;
    }
    // The unit in the cell, or null (also outside the grid).
    BattleObject* At(int col, int row) const {
        return Contains(col, row) ? cells_[Index(col, row)] : nullptr;
    }
    // Puts the unit into the cell (null empties it); outside the grid nothing happens.
    void Set(int col, int row, BattleObject* unit) {
        if (Contains(col, row)) cells_[Index(col, row)] = unit;
    }
    // Empties the cell when the unit holds it.
    void Release(int col, int row, const BattleObject* unit) {
        if (Contains(col, row) && cells_[Index(col, row)] == unit)
            cells_[Index(col, row)] = nullptr;
    }
    // The number of cells that hold a unit.
    int HeldCount() const;

  private:
    size_t Index(int col, int row) const { return static_cast<size_t>(row) * columns_ + col; }

    std::vector<BattleObject*> cells_;
    int cellWidth_ = 0, cellHeight_ = 0, columns_ = 0, rows_ = 0;
};

}  // namespace velmora::battle
