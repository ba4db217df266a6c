// Path finding on the war map's cell grid: a straight line when nothing stands in the way, else a
// breadth-first search bounded by a window of 30 cells around the walker. Also the nearest free
// cell and the sight searches of the units (through the NearRing).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {
class InterfaceMap;
}

namespace velmora::battle {

class BattleObject;
class OccupancyGrid;

// Direction codes of a walk: 0 east, 1 north-east, 2 north, 3 north-west, 4 west, 5 south-west,
// 6 south, 7 south-east; 8 go to the centre of the current cell; 9 search again.
inline constexpr uint8_t kPathCentre = 8;
inline constexpr uint8_t kPathSearchAgain = 9;

// The direction codes of a unit's walk, a ring of 500.
class PathRing {
  public:
    static constexpr int kSize = 500;
    bool Empty() const { return count_ == 0; }
    int Count() const { return count_; }
    void Clear() { head_ = count_ = 0; }
    // False (nothing stored) when the ring is full.
    bool PushBack(uint8_t code);
    // When full, the last code is dropped to make room: the first moves are the ones kept.
    void PushFront(uint8_t code);
    int PopFront();  // -1 when empty
    uint8_t At(int i) const { return codes_[(head_ + i) % kSize]; }

  private:
    std::array<uint8_t, kSize> codes_{};
    int head_ = 0;
    int count_ = 0;
};

// Block map values.
inline constexpr uint8_t kBlockFree = 0;
inline constexpr uint8_t kBlockMoving = 1;
inline constexpr uint8_t kBlockStanding = 2;
inline constexpr uint8_t kBlockTerrain = 3;

struct NearRingEntry {
    int8_t dx, dy;
    int32_t key;  // trunc(distance x 100)
};
// All offsets of -31..30 on both axes sorted by distance.
const std::vector<NearRingEntry>& NearRing();

struct PathResult {
    bool found = false;
    int x = 0, y = 0;  // the final point: the centre of the (possibly substituted) target cell
};

class BattlePathFinder {
  public:
    static constexpr int kWindow = 30;
    static constexpr int kQueueSize = 1024;

    // Allocates the block and cost maps for the map's mesh (its last row is not walked on).
    void Bind(const InterfaceMap* map);
    void Unbind() { Bind(nullptr); }
    // Refills the block map from the mesh and the units' cells (once per frame).
    void RebuildBlocks(const InterfaceMap* map, const OccupancyGrid& grid);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    bool InGrid(int col, int row) const {
        return col >= 0 && row >= 0 && col < columns_ && row < rows_;
    }
    // Outside the grid counts as terrain.
    uint8_t Block(int col, int row) const {
        return InGrid(col, row) ? blocks_[static_cast<size_t>(row) * columns_ + col]
                                : kBlockTerrain;
    }
    void SetBlock(int col, int row, uint8_t value) {
        if (InGrid(col, row)) blocks_[static_cast<size_t>(row) * columns_ + col] = value;
    }
    void CellOf(int x, int y, int* col, int* row) const;
    void CellCentre(int col, int row, int* x, int* y) const {
        *x = col * cellWidth_ + cellWidth_ / 2;
        *y = row * cellHeight_ + cellHeight_ / 2;
    }

    bool NearestFree(int col, int row, int* outCol, int* outRow) const;
    // The first unit of another side in the occupancy grid within radius pixels, nearest first.
    BattleObject* NearestOther(const OccupancyGrid& grid, int x, int y, int radius, int side) const;
    // From (fromX, fromY) to the target; the codes go to path (which is emptied first).
    PathResult StraightPath(int fromX, int fromY, int toX, int toY, PathRing* path);
    PathResult FullPath(int fromX, int fromY, int toX, int toY, PathRing* path);

  private:
    bool TargetCell(int x, int y, int* col, int* row) const;
    // Empties the path and finds the cells of both points; false when no map is bound.
    bool Cells(int fromX, int fromY, int toX, int toY, PathRing* path, int* sc, int* sr, int* tc,
               int* tr) const;
    void LineCodes(int c0, int r0, int c1, int r1, PathRing* path) const;
    bool LineIsClear(int c0, int r0, int c1, int r1) const;
    int& Cost(int col, int row) { return costs_[static_cast<size_t>(row) * columns_ + col]; }

    int columns_ = 0, rows_ = 0, cellWidth_ = 1, cellHeight_ = 1;
    std::vector<uint8_t> blocks_;
    std::vector<int> costs_;
    std::vector<int> queue_;
};

// The angle in whole degrees 0..359 from (x1, y1) to (x2, y2), 0 east and 90 up.
int AngleTo(int x1, int y1, int x2, int y2);
double Distance(int x1, int y1, int x2, int y2);

}  // namespace velmora::battle
