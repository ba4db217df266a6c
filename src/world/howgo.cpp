/*
 * Finds paths for corps across a WorldMesh's grid of open and blocked cells, and moves a corps
 * along a cached path. FindPath first tries the straight line, checked cell by cell by LineClear;
 * otherwise it floods grid_ from the start cell with summed step costs, walks back down those
 * values from the target cell (or from the flooded cell nearest to it), turns the cells into cell
 * centres and removes the points a straight line can skip. PointAlongPath keeps one path per corps
 * id in paths_ until ForgetPath, and turns a travelled distance into a position, a segment and a
 * heading. grid_ and the two queues are reused by each call.
 */
#include "world/howgo.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmora {
namespace {

// Working grid values.
constexpr int32_t kOpen = 0;
// The flood's costs build on the start's value of 2, so any flooded cell holds at least 12 and is
// never mistaken for one of these markers.
constexpr int32_t kBlocked = 1;
constexpr int32_t kStart = 2;
constexpr int32_t kTarget = 3;

// The first four steps are straight, the last four diagonal; cornerFree and the costs rely on that
// split.
constexpr int kStepX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kStepY[8] = {0, 0, -1, 1, 1, -1, -1, 1};
constexpr int kStepCost[8] = {10, 10, 10, 10, 14, 14, 14, 14};
// The walk back tries straight steps first, so a straight step wins a tie with a diagonal one.
constexpr int kBackOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};

// Rounds toward negative infinity, so a point just left of or above the mesh lands in cell -1 and
// not in cell 0: -1 / 32 gives -1.
int FloorDiv(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

// An invalid mesh is replaced by an empty one, and the grid is sized to its columns times its
// rows.
Howgo::Howgo(const WorldMesh& mesh) : mesh_(mesh) {
    if (!mesh_.Valid()) mesh_ = WorldMesh{};
    grid_.assign(static_cast<size_t>(mesh_.columns) * static_cast<size_t>(mesh_.rows), 0);
}

// Walks the pixels of the line with Bresenham's steps, checking each cell once as the line enters
// it; an invalid mesh clears no line.
bool Howgo::LineClear(int x0, int y0, int x1, int y1) const {
    if (!mesh_.Valid()) return false;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int lastCx = std::numeric_limits<int>::min(), lastCy = lastCx;
    for (;;) {
        int cx = FloorDiv(x0, mesh_.cellWidth), cy = FloorDiv(y0, mesh_.cellHeight);
        if (cx != lastCx || cy != lastCy) {
            if (!CellOpen(cx, cy)) return false;
            lastCx = cx;
            lastCy = cy;
        }
        if (x0 == x1 && y0 == y1) return true;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The result always begins with the start point; when no path can be found it holds only that
// point.
std::vector<PathPoint> Howgo::FindPath(int x0, int y0, int x1, int y1) {
    std::vector<PathPoint> result;
    result.push_back({x0, y0});
    if (!mesh_.Valid()) return result;
    const int cols = mesh_.columns, rows = mesh_.rows;
    const int cw = mesh_.cellWidth, ch = mesh_.cellHeight;
    auto inside = [&](int cx, int cy) { return cx >= 0 && cy >= 0 && cx < cols && cy < rows; };
    auto at = [&](int cx, int cy) -> int32_t& {
        return grid_[static_cast<size_t>(cy) * static_cast<size_t>(cols) + static_cast<size_t>(cx)];
    };
    // A diagonal step may not cut the corner of a blocked cell: the line between the two cell
    // centres would cross it.
    auto cornerFree = [&](int cx, int cy, int k) {
        return k < 4 || (at(cx + kStepX[k], cy) != kBlocked && at(cx, cy + kStepY[k]) != kBlocked);
    };
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) at(cx, cy) = mesh_.Open(cx, cy) ? kOpen : kBlocked;

    // Start and target cells; a blocked one is replaced by its first open neighbour.
    auto settle = [&](int* cx, int* cy) {
        if (inside(*cx, *cy) && at(*cx, *cy) != kBlocked) return true;
        for (int k = 0; k < 8; ++k) {
            int nx = *cx + kStepX[k], ny = *cy + kStepY[k];
            if (inside(nx, ny) && at(nx, ny) != kBlocked) {
                *cx = nx;
                *cy = ny;
                return true;
            }
        }
        return false;
    };
    int sx = FloorDiv(x0, cw), sy = FloorDiv(y0, ch);
    int tx = FloorDiv(x1, cw), ty = FloorDiv(y1, ch);
    // A target with no open cell at or around it is not an error: the flood then heads for the
    // cell nearest to it.
    if (!settle(&sx, &sy)) return result;  // nowhere to go from here
    bool targetOk = settle(&tx, &ty);

    // A clear straight line needs no flood and gives the exact end point.
    if (LineClear(x0, y0, x1, y1)) {
        result.push_back({x1, y1});
        return result;
    }
    // Start and target in the same cell: the path ends at that cell's centre.
    if (targetOk && sx == tx && sy == ty) {
        result.push_back({tx * cw + cw / 2, ty * ch + ch / 2});
        return result;
    }
    at(sx, sy) = kStart;
    if (targetOk) at(tx, ty) = kTarget;

    // Flood from the start, level by level.
    queueA_.clear();
    queueB_.clear();
    queueA_.push_back(sy * cols + sx);
    bool reached = false;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    int bestX = sx, bestY = sy;
    auto distanceToTarget = [&](int cx, int cy) {
        int64_t dx = cx - tx, dy = cy - ty;
        return dx * dx + dy * dy;
    };
    bestDistance = distanceToTarget(sx, sy);
    std::vector<int32_t>* current = &queueA_;
    std::vector<int32_t>* next = &queueB_;
    while (!reached && !current->empty()) {
        for (size_t qi = 0; qi < current->size() && !reached; ++qi) {
            int cx = (*current)[qi] % cols, cy = (*current)[qi] / cols;
            int32_t v = at(cx, cy);
            for (int k = 0; k < 8; ++k) {
                int nx = cx + kStepX[k], ny = cy + kStepY[k];
                if (!inside(nx, ny) || !cornerFree(cx, cy, k)) continue;
                int32_t& n = at(nx, ny);
                if (n == kTarget) {
                    reached = true;
                    break;
                }
                // An open cell is queued once, when first reached; a cell already flooded only
                // takes the lower cost, without being queued again.
                int32_t cost = v + kStepCost[k];
                if (n == kOpen) {
                    next->push_back(ny * cols + nx);
                } else if (cost >= n) {
                    continue;  // blocked cells (1) and the start (2) always end here
                }
                n = cost;
                int64_t d = distanceToTarget(nx, ny);
                // The flooded cell nearest the target is kept for when the target is never
                // reached.
                if (d < bestDistance) {
                    bestDistance = d;
                    bestX = nx;
                    bestY = ny;
                }
            }
        }
        current->clear();
        std::swap(current, next);
    }
    if (!reached) {
        tx = bestX;
        ty = bestY;
    }

    // Walk back from the target along falling values until the start cell. Every flooded cell
    // was given its value from a neighbour with a smaller one, so the walk always ends there.
    std::vector<PathPoint> cells;
    int cx = tx, cy = ty;
    // The guard bounds the walk to one step per cell of the grid.
    size_t guard = grid_.size();
    while (!(cx == sx && cy == sy) && guard-- > 0) {
        cells.push_back({cx, cy});
        int bestK = -1;
        int32_t bestV = std::numeric_limits<int32_t>::max();
        for (int b = 0; b < 8; ++b) {
            int k = kBackOrder[b];
            int nx = cx + kStepX[k], ny = cy + kStepY[k];
            if (!inside(nx, ny) || !cornerFree(cx, cy, k)) continue;
            int32_t nv = at(nx, ny);
            // Markers are skipped, except the start, whose 2 is lower than any flooded value and
            // so is taken as soon as it is next to the walk.
            if (nv != kStart && nv < 4) continue;
            if (nv < bestV) {
                bestV = nv;
                bestK = k;
            }
        }
        if (bestK < 0) break;
        int32_t here = at(cx, cy);
        if (here >= 4 && bestV >= here) break;  // no falling neighbour: the walk stops
        cx += kStepX[bestK];
        cy += kStepY[bestK];
    }
    std::vector<PathPoint> points;
    points.push_back({x0, y0});
    // Each cell becomes its centre: with 32 x 32 cells, cell (3, 2) gives (112, 80).
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        points.push_back({it->x * cw + cw / 2, it->y * ch + ch / 2});

    // Straighten: a point stays only where the line from the last kept point to the one after it
    // is blocked. The last point always stays.
    PathPoint anchor = points[0];
    for (size_t i = 1; i < points.size(); ++i) {
        if (i + 1 == points.size()) {
            result.push_back(points[i]);
            break;
        }
        const PathPoint& after = points[i + 1];
        if (!LineClear(anchor.x, anchor.y, after.x, after.y)) {
            result.push_back(points[i]);
            anchor = points[i];
        }
    }
    return result;
}

// The path is found on the first call for a corps; later calls ignore the start and goal until
// ForgetPath. For (0,0) to (30,40) and travelled 20, the segment is 50 long, so the point is (12,
// 16), the heading about 307 degrees (y is flipped so that up is 90) and the return 1.
int Howgo::PointAlongPath(int corpsId, int startX, int startY, int goalX, int goalY, int travelled,
                          int* x, int* y, int* direction) {
    auto it = paths_.find(corpsId);
    if (it == paths_.end())
        it = paths_.emplace(corpsId, FindPath(startX, startY, goalX, goalY)).first;
    const std::vector<PathPoint>& path = it->second;
    // A path of one point, or a distance past its end, gives 0 and leaves the outputs untouched.
    if (path.size() < 2) return 0;
    int64_t left = travelled < 0 ? 0 : travelled;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const PathPoint& a = path[i];
        const PathPoint& b = path[i + 1];
        int64_t dx = b.x - a.x, dy = b.y - a.y;
        // Segment lengths are truncated to whole pixels, so the walked distance may differ
        // slightly from the true length.
        auto d = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        if (left >= d) {
            left -= d;
            continue;
        }
        if (x) *x = static_cast<int>(a.x + left * dx / d);
        if (y) *y = static_cast<int>(a.y + left * dy / d);
        if (direction) {
            double angle = std::atan2(static_cast<double>(a.y - b.y), static_cast<double>(dx)) *
                           180.0 / 3.14159265358979323846;
            int deg = static_cast<int>(std::lround(angle));
            *direction = ((deg % 360) + 360) % 360;
        }
        return static_cast<int>(i) + 1;
    }
    return 0;
}

void Howgo::ForgetPath(int corpsId) {
    paths_.erase(corpsId);
}

// Null when no path is kept for that corps; finding one is left to PointAlongPath.
const std::vector<PathPoint>* Howgo::CachedPath(int corpsId) const {
    auto it = paths_.find(corpsId);
    return it == paths_.end() ? nullptr : &it->second;
}

}  // namespace velmora
