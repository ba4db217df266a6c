/*
 * Finds walks on the war map's cell grid and stores them as direction codes in a PathRing. Bind
 * sizes the block, cost and queue buffers to the mesh, and RebuildBlocks refills the block map
 * before StraightPath or FullPath read it. Both paths first turn the target point into a free
 * cell. FullPath takes a straight line when one is clear, and otherwise floods a window around the
 * walker and traces the costs back from the goal. NearRing is one distance-sorted table, used by
 * both the nearest-free-cell search and the nearest-enemy search.
 */
#include "battle/battle_path.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_object.h"
#include "battle/occupancy_grid.h"
#include "graphics/interface_map.h"

namespace velmora::battle {

namespace {

// The neighbours in search order: step, cost, and the code of the walk from the neighbour back
// to the cell it was reached from.
struct Neighbour {
    int dx, dy, cost;
    uint8_t back;
};
// Straight steps cost 10 and diagonal steps 14, so costs stay whole numbers. The tracer prepends
// back, which is the step a walker on the neighbour takes toward the cell being traced: for (1, 0)
// that step is west, code 4.
constexpr std::array<Neighbour, 8> kNeighbours = {{
    {1, 0, 10, 4},
    {-1, 0, 10, 0},
    {0, -1, 10, 6},
    {0, 1, 10, 2},
    {1, 1, 14, 3},
    {-1, 1, 14, 1},
    {-1, -1, 14, 7},
    {1, -1, 14, 5},
}};

// Cost map marks; reached cells cost more than 4.
constexpr int kMarkTarget = 2;
// Marks sit below every reached cost. The start's neighbours get 3 + 10 = 13 or 3 + 14 = 17, and
// costs only grow from there. So a cost of 0 means not reached, and 2 to 4 are marks.
constexpr int kMarkStart = 3;
constexpr int kMarkTraced = 4;

// Indexed [dx + 1][dy + 1], with dy growing southward. For example, (1, -1) reads kCodes[2][0] = 1
// (north-east), and (0, 1) reads kCodes[1][2] = 6 (south).
uint8_t StepCode(int dx, int dy) {
    static constexpr uint8_t kCodes[3][3] = {
        // dy = -1, 0, +1 for dx = -1
        {3, 4, 5},
        {2, 0, 6},  // dx = 0 (the middle is never used)
        {1, 0, 7},
    };
    return kCodes[dx + 1][dy + 1];
}

// Walks the cells of a line after the first one.
template <class Visit>
void WalkLine(int c0, int r0, int c1, int r1, Visit visit) {
    // This is Bresenham's line in all octants, and a step on both axes is reported as a diagonal.
    // For (0, 0) to (2, 1), err starts at 1. The first pass moves to (1, 1) and the second moves
    // only in x to (2, 1). The end cell is visited and the start cell is not.
    const int dx = std::abs(c1 - c0), sx = c0 < c1 ? 1 : -1;
    const int dy = -std::abs(r1 - r0), sy = r0 < r1 ? 1 : -1;
    int err = dx + dy;
    int c = c0, r = r0;
    while (c != c1 || r != r1) {
        const int e2 = 2 * err;
        int stepX = 0, stepY = 0;
        if (e2 >= dy) {
            err += dy;
            c += sx;
            stepX = sx;
        }
        if (e2 <= dx) {
            err += dx;
            r += sy;
            stepY = sy;
        }
        if (!visit(c, r, stepX, stepY)) return;
    }
}

}  // namespace

bool PathRing::PushBack(uint8_t code) {
    if (count_ == kSize) return false;
    codes_[(head_ + count_) % kSize] = code;
    ++count_;
    return true;
}

void PathRing::PushFront(uint8_t code) {
    if (count_ == kSize) --count_;
    head_ = (head_ + kSize - 1) % kSize;
    codes_[head_] = code;
    ++count_;
}

int PathRing::PopFront() {
    if (count_ == 0) return -1;
    const int code = codes_[head_];
    head_ = (head_ + 1) % kSize;
    --count_;
    return code;
}

// Built once. The 62 × 62 = 3844 offsets are keyed by distance × 100, truncated, so (3, 4) gets
// 500. The stable sort keeps equal keys in row-major order, which fixes which of two equally near
// cells a search meets first. Only (0, 0) has key 0, so the searches skip entry 0.
const std::vector<NearRingEntry>& NearRing() {
    static const std::vector<NearRingEntry> ring = [] {
        std::vector<NearRingEntry> r;
        r.reserve(62 * 62);
        for (int dy = -31; dy <= 30; ++dy) {
            for (int dx = -31; dx <= 30; ++dx) {
                const int key =
                    static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) * 100.0);
                r.push_back({static_cast<int8_t>(dx), static_cast<int8_t>(dy), key});
            }
        }
        std::stable_sort(r.begin(), r.end(), [](const NearRingEntry& a, const NearRingEntry& b) {
            return a.key < b.key;
        });
        return r;
    }();
    return ring;
}

// dy is flipped so that a point higher on the screen counts as up. (0, 0) to (1, -1) gives atan(1)
// = 45. (0, 0) to (-1, 0) gives 0 + 180. Equal x, including the same point, takes the vertical
// branch, and the same point gives 270.
int AngleTo(int x1, int y1, int x2, int y2) {
    const int dx = x2 - x1;
    const int dy = y1 - y2;
    if (dx == 0) return dy > 0 ? 90 : 270;
    double a = std::atan(static_cast<double>(dy) / dx) * 57.295780490442965;
    if (dx < 0)
        a += 180.0;
    else if (dy < 0)
        a += 360.0;
    return ((static_cast<int>(a) % 360) + 360) % 360;
}

double Distance(int x1, int y1, int x2, int y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// Resets to an empty grid first, so a null map or a failed mesh check leaves zero cells, and Block
// then reports terrain everywhere. Each cell starts as terrain until RebuildBlocks runs.
void BattlePathFinder::Bind(const InterfaceMap* map) {
    columns_ = rows_ = 0;
    cellWidth_ = cellHeight_ = 1;
    int cw = 0, ch = 0, cols = 0, rows = 0;
    if (map && map->GetMesh(&cw, &ch, &cols, &rows) && cw > 0 && ch > 0 && cols > 0 && rows > 1 &&
        map->mesh.size() >= static_cast<size_t>(cols) * rows) {
        columns_ = cols;
        rows_ = rows - 1;
        cellWidth_ = cw;
        cellHeight_ = ch;
    }
    const size_t cells = static_cast<size_t>(columns_) * rows_;
    blocks_.assign(cells, kBlockTerrain);
    costs_.assign(cells, 0);
    queue_.assign(kQueueSize, 0);
}

// A cell is walkable when bit 0 of its mesh code is set. A unit found in the occupancy grid at the
// same column and row then marks the cell as moving or standing.
void BattlePathFinder::RebuildBlocks(const InterfaceMap* map, const OccupancyGrid& grid) {
    if (!map || columns_ == 0) return;
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < columns_; ++col) {
            uint8_t value = kBlockTerrain;
            if (map->GetMeshCode(col, row) & 1) {
                value = kBlockFree;
                if (const BattleObject* unit = grid.At(col, row)) {
                    value = unit->IsMoving() ? kBlockMoving : kBlockStanding;
                }
            }
            blocks_[static_cast<size_t>(row) * columns_ + col] = value;
        }
    }
}

// Negative coordinates map to -1 because integer division truncates toward zero. Without this, -5
// / 16 would land in column 0.
void BattlePathFinder::CellOf(int x, int y, int* col, int* row) const {
    *col = x >= 0 ? x / cellWidth_ : -1;
    *row = y >= 0 ? y / cellHeight_ : -1;
}

bool BattlePathFinder::NearestFree(int col, int row, int* outCol, int* outRow) const {
    const auto& ring = NearRing();
    for (size_t i = 1; i < ring.size() && ring[i].key / 100 < kWindow; ++i) {
        const int c = col + ring[i].dx, r = row + ring[i].dy;
        if (InGrid(c, r) && Block(c, r) == kBlockFree) {
            *outCol = c;
            *outRow = r;
            return true;
        }
    }
    return false;
}

// The limit is radius divided by the path finder's cell width, so 160 px over 16 px cells searches
// distances under 10 cells. The centre cell itself comes from the grid's own cell size.
BattleObject* BattlePathFinder::NearestOther(const OccupancyGrid& grid, int x, int y, int radius,
                                             int side) const {
    if (grid.Empty() || x < 0 || y < 0) return nullptr;
    const int col = x / grid.CellWidth(), row = y / grid.CellHeight();
    const int limit = radius / cellWidth_;
    const auto& ring = NearRing();
    for (size_t i = 1; i < ring.size() && ring[i].key / 100 < limit; ++i) {
        BattleObject* unit = grid.At(col + ring[i].dx, row + ring[i].dy);
        if (unit && unit->Side() != side) return unit;
    }
    return nullptr;
}

bool BattlePathFinder::TargetCell(int x, int y, int* col, int* row) const {
    CellOf(x, y, col, row);
    *col = std::clamp(*col, 0, columns_ - 1);
    *row = std::clamp(*row, 0, rows_ - 1);
    if (Block(*col, *row) != kBlockFree) return NearestFree(*col, *row, col, row);
    return true;
}

// Only terrain cuts the line, and it leaves code 9 so the walker searches again from there. A
// moving or standing unit does not stop it.
void BattlePathFinder::LineCodes(int c0, int r0, int c1, int r1, PathRing* path) const {
    bool whole = true;
    WalkLine(c0, r0, c1, r1, [&](int c, int r, int sx, int sy) {
        if (Block(c, r) == kBlockTerrain) {
            path->PushBack(kPathSearchAgain);
            whole = false;
            return false;
        }
        path->PushBack(StepCode(sx, sy));
        return true;
    });
    if (whole) path->PushBack(kPathCentre);
}

bool BattlePathFinder::LineIsClear(int c0, int r0, int c1, int r1) const {
    bool clear = true;
    WalkLine(c0, r0, c1, r1, [&](int c, int r, int, int) {
        clear = Block(c, r) == kBlockFree;
        return clear;
    });
    return clear;
}

bool BattlePathFinder::Cells(int fromX, int fromY, int toX, int toY, PathRing* path, int* sc,
                             int* sr, int* tc, int* tr) const {
    path->Clear();
    if (columns_ == 0) return false;
    CellOf(fromX, fromY, sc, sr);
    CellOf(toX, toY, tc, tr);
    return true;
}

// Only the target is clamped and checked. A line that runs into terrain still counts as found.
PathResult BattlePathFinder::StraightPath(int fromX, int fromY, int toX, int toY, PathRing* path) {
    PathResult result;
    int sc = 0, sr = 0, tc = 0, tr = 0;
    if (!Cells(fromX, fromY, toX, toY, path, &sc, &sr, &tc, &tr)) return result;
    tc = std::clamp(tc, 0, columns_ - 1);
    tr = std::clamp(tr, 0, rows_ - 1);
    if (tc == sc && tr == sr) return result;
    if (Block(tc, tr) != kBlockFree && !NearestFree(tc, tr, &tc, &tr)) return result;
    LineCodes(sc, sr, tc, tr, path);
    result.found = true;
    CellCentre(tc, tr, &result.x, &result.y);
    return result;
}

PathResult BattlePathFinder::FullPath(int fromX, int fromY, int toX, int toY, PathRing* path) {
    PathResult result;
    int sc = 0, sr = 0, tc = 0, tr = 0;
    if (!Cells(fromX, fromY, toX, toY, path, &sc, &sr, &tc, &tr)) return result;
    if (sc == tc && sr == tr) return result;
    // A walker outside the grid has nowhere to search from.
    if (!InGrid(sc, sr)) return result;
    std::fill(costs_.begin(), costs_.end(), 0);
    if (!TargetCell(toX, toY, &tc, &tr)) return result;
    if (sc == tc && sr == tr) return result;
    Cost(tc, tr) = kMarkTarget;
    Cost(sc, sr) = kMarkStart;
    CellCentre(tc, tr, &result.x, &result.y);

    if (LineIsClear(sc, sr, tc, tr)) {
        LineCodes(sc, sr, tc, tr, path);
        result.found = true;
        return result;
    }

    // The window spans from 30 cells before the start to 29 after it on each axis, clipped to the
    // grid, with right and bottom exclusive.
    const int left = std::max(sc - kWindow, 0), right = std::min(sc + kWindow, columns_);
    const int top = std::max(sr - kWindow, 0), bottom = std::min(sr + kWindow, rows_);
    auto squared = [&](int c, int r) { return (c - tc) * (c - tc) + (r - tr) * (r - tr); };
    int head = 0, count = 0;
    queue_[0] = sr * columns_ + sc;
    count = 1;
    int bestC = sc, bestR = sr, bestD = squared(sc, sr);
    bool found = false;
    // Cells are expanded in the order they were reached, and each gets one cost: its parent's cost
    // plus 10 or 14. The target is found as soon as it is the neighbour of an expanded cell.
    while (count > 0 && !found) {
        const int cell = queue_[head];
        head = (head + 1) % kQueueSize;
        --count;
        const int c = cell % columns_, r = cell / columns_;
        const int here = Cost(c, r);
        for (const Neighbour& n : kNeighbours) {
            const int nc = c + n.dx, nr = r + n.dy;
            if (nc < left || nc >= right || nr < top || nr >= bottom) continue;
            if (Block(nc, nr) != kBlockFree) continue;
            int& cost = Cost(nc, nr);
            if (cost == kMarkTarget) {
                found = true;
                break;
            }
            if (cost > 0) continue;
            cost = here + n.cost;
            // When the queue is full, a new cell keeps its cost but is never queued. It can still
            // be traced through but does not spread the search.
            if (count < kQueueSize) {
                queue_[(head + count) % kQueueSize] = nr * columns_ + nc;
                ++count;
            }
            const int d = squared(nc, nr);
            if (d < bestD) {
                bestD = d;
                bestC = nc;
                bestR = nr;
            }
        }
    }

    int gc = tc, gr = tr;
    if (!found) {
        // Without the target, the best cell is used only if it lies on the window's border, which
        // includes a grid edge where the window was clipped. A best cell strictly inside the
        // window, or the start itself, gives no walk.
        const bool inside = bestC > left && bestC < right - 1 && bestR > top && bestR < bottom - 1;
        if (inside || (bestC == sc && bestR == sr)) return result;
        gc = bestC;
        gr = bestR;
    }

    // Trace back from the goal along falling costs.
    int c = gc, r = gr;
    // Each traced cell is marked 4, so it is never chosen again. The next cell is the neighbour
    // with the lowest cost above 4. A neighbour holding the start mark ends the trace, and since
    // codes are pushed to the front, the ring reads from start to goal.
    for (;;) {
        Cost(c, r) = kMarkTraced;
        int nextC = -1, nextR = -1, nextCost = 0;
        uint8_t nextCode = 0;
        for (const Neighbour& n : kNeighbours) {
            const int nc = c + n.dx, nr = r + n.dy;
            if (!InGrid(nc, nr)) continue;
            const int cost = Cost(nc, nr);
            if (cost == kMarkStart) {
                path->PushFront(n.back);
                path->PushBack(kPathCentre);
                result.found = true;
                return result;
            }
            if (cost > kMarkTraced && (nextC < 0 || cost < nextCost)) {
                nextC = nc;
                nextR = nr;
                nextCost = cost;
                nextCode = n.back;
            }
        }
        if (nextC < 0) {
            path->Clear();
            return result;
        }
        path->PushFront(nextCode);
        c = nextC;
        r = nextR;
    }
}

}  // namespace velmora::battle
