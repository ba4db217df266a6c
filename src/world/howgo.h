// HOWGO, the path finder of the strategic map. It works on the map's mesh (a grid of passable and
// blocked cells): a breadth-first flood in eight directions finds a cell path, which becomes pixel
// points and is straightened by line-of-sight tests. One path is cached per corps; each tick the
// corps asks for its position at the distance travelled so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace velmora {

// The marching mesh of the strategic map: cells of cellWidth x cellHeight pixels, row by row,
// 1 where a corps may go and 0 where it may not. The map loader fills it.
struct WorldMesh {
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> passable;  // columns * rows

    bool Valid() const {
        return cellWidth > 0 && cellHeight > 0 && columns > 0 && rows > 0 &&
               passable.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
    }
    bool Open(int cx, int cy) const {
        return cx >= 0 && cy >= 0 && cx < columns && cy < rows &&
               passable[static_cast<size_t>(cy) * static_cast<size_t>(columns) +
                        static_cast<size_t>(cx)] != 0;
    }
};

struct PathPoint {
    int x = 0, y = 0;
    bool operator==(const PathPoint&) const = default;
};

class Howgo {
  public:
    explicit Howgo(const WorldMesh& mesh);

    const WorldMesh& Mesh() const { return mesh_; }

    // A path of pixel points from (x0, y0) towards (x1, y1); it starts with (x0, y0). When the
    // goal cannot be reached the path leads to the reached cell nearest to it.
    std::vector<PathPoint> FindPath(int x0, int y0, int x1, int y1);
    // True when no cell under the straight pixel line from a to b is blocked (or off the mesh).
    bool LineClear(int x0, int y0, int x1, int y1) const;

    // The point at distance travelled along the corps' cached path (computed from start to goal
    // when there is none). Returns the segment number (1 or more), or 0 when the corps has
    // arrived or the path has fewer than two points. direction is in degrees 0..359, 0 towards +x
    // and 90 upwards on the screen.
    int PointAlongPath(int corpsId, int startX, int startY, int goalX, int goalY, int travelled,
                       int* x, int* y, int* direction);
    void ForgetPath(int corpsId);
    void ForgetAll() { paths_.clear(); }
    const std::vector<PathPoint>* CachedPath(int corpsId) const;

  private:
    bool CellOpen(int cx, int cy) const { return mesh_.Open(cx, cy); }

    WorldMesh mesh_;
    std::vector<int32_t> grid_;  // working grid, reused between searches
    std::vector<int32_t> queueA_, queueB_;
    std::map<int, std::vector<PathPoint>> paths_;
};

}  // namespace velmora
