#include "battle/battle_path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle_test_util.h"

namespace velmora::battle {
namespace {

TEST(NearRing, HoldsEveryOffsetNearestFirst) {
    const auto& ring = NearRing();
    ASSERT_EQ(ring.size(), 3844u);
    EXPECT_EQ(ring[0].dx, 0);
    EXPECT_EQ(ring[0].dy, 0);
    EXPECT_EQ(ring[1].key, 100);
    for (size_t i = 1; i < ring.size(); ++i) ASSERT_LE(ring[i - 1].key, ring[i].key);
    EXPECT_EQ(ring.back().key, static_cast<int>(std::sqrt(31.0 * 31 * 2) * 100.0));
}

TEST(AngleTo, CountsDegreesUpFromEast) {
    // The radian factor is a hair above 180 / pi: -45 degrees comes out a hair below, and
    // 135 and 315 are truncated to 134 and 314.
    struct Case {
        int dx, dy, angle;
    } cases[] = {{10, 0, 0},    {0, -10, 90},    {-10, 0, 180},  {0, 10, 270},  {0, 0, 270},
                 {10, -10, 45}, {-10, -10, 134}, {-10, 10, 225}, {10, 10, 314}, {100, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(AngleTo(50, 50, 50 + c.dx, 50 + c.dy), c.angle) << c.dx << "," << c.dy;
    }
}

// Follows the codes of a path from a cell: the cells walked, and whether any was blocked.
struct Walked {
    int col, row;
    bool crossedBlock = false;
    bool endsWithCentre = false;
};
Walked Follow(const BattlePathFinder& finder, const PathRing& path, int col, int row) {
    static constexpr int kDx[] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kDy[] = {0, -1, -1, -1, 0, 1, 1, 1};
    Walked w{col, row};
    for (int i = 0; i < path.Count(); ++i) {
        const int code = path.At(i);
        if (code >= 8) {
            w.endsWithCentre = code == kPathCentre && i == path.Count() - 1;
            break;
        }
        w.col += kDx[code];
        w.row += kDy[code];
        if (finder.Block(w.col, w.row) != kBlockFree) w.crossedBlock = true;
    }
    return w;
}

class PathTest : public test::BattleTest {
  protected:
    BattlePathFinder& Finder() { return battle_.PathFinder(); }
    static int Centre(int cell) { return cell * 32 + 16; }
};

TEST_F(PathTest, TheGridLeavesOutTheLastMeshRow) {
    UseMap(test::OpenField(12, 9));
    EXPECT_EQ(Finder().Columns(), 12);
    EXPECT_EQ(Finder().Rows(), 9);
    EXPECT_EQ(Finder().Block(0, 9), kBlockTerrain);
}

TEST_F(PathTest, StraightPathWalksTheLineAndEndsAtTheCellCentre) {
    PathRing path;
    PathResult r = Finder().StraightPath(Centre(2), Centre(2), Centre(7) + 5, Centre(4) - 3, &path);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.x, Centre(7));
    EXPECT_EQ(r.y, Centre(4));
    Walked w = Follow(Finder(), path, 2, 2);
    EXPECT_EQ(w.col, 7);
    EXPECT_EQ(w.row, 4);
    EXPECT_TRUE(w.endsWithCentre);
    EXPECT_EQ(path.Count(), 6);  // five steps and the centre
    // A target in the walker's own cell: no path.
    EXPECT_FALSE(
        Finder().StraightPath(Centre(2), Centre(2), Centre(2) + 9, Centre(2), &path).found);
}

TEST_F(PathTest, StraightPathStopsBeforeTerrainWithASearchAgain) {
    UseMap({"..........", "....#.....", "....#.....", ".........."});
    PathRing path;
    ASSERT_TRUE(Finder().StraightPath(Centre(1), Centre(1), Centre(8), Centre(1), &path).found);
    ASSERT_EQ(path.Count(), 3);
    EXPECT_EQ(path.At(0), 0);
    EXPECT_EQ(path.At(1), 0);
    EXPECT_EQ(path.At(2), kPathSearchAgain);
}

TEST_F(PathTest, ATargetInAWallMovesToTheNearestFreeCell) {
    UseMap({"..........", "...###....", "...###....", "...###....", ".........."});
    PathRing path;
    PathResult r = Finder().StraightPath(Centre(0), Centre(2), Centre(4), Centre(2), &path);
    ASSERT_TRUE(r.found);
    // Every cell at distances 1 and 1.4 is wall; the first free one at distance 2 in the ring's
    // order is the one above.
    EXPECT_EQ(r.x, Centre(4));
    EXPECT_EQ(r.y, Centre(0));
    // With no free cell within 30 cells there is no walk.
    UseMap(std::vector<std::string>(3, std::string(70, '#')));
    EXPECT_FALSE(Finder().StraightPath(Centre(0), Centre(0), Centre(60), Centre(1), &path).found);
}

TEST_F(PathTest, FullPathGoesAroundAWall) {
    UseMap({"............", "......#.....", "......#.....", "......#.....", "......#.....",
            "............"});
    PathRing path;
    PathResult r = Finder().FullPath(Centre(3), Centre(3), Centre(9), Centre(3), &path);
    ASSERT_TRUE(r.found);
    Walked w = Follow(Finder(), path, 3, 3);
    EXPECT_EQ(w.col, 9);
    EXPECT_EQ(w.row, 3);
    EXPECT_FALSE(w.crossedBlock);
    EXPECT_TRUE(w.endsWithCentre);
}

TEST_F(PathTest, FullPathToAFarTargetBehindAWallEndsOnTheWindowBorder) {
    std::vector<std::string> rows = test::OpenField(80, 40);
    for (int r = 0; r < 39; ++r) rows[r][40] = '#';
    UseMap(rows);
    PathRing path;
    PathResult r = Finder().FullPath(Centre(10), Centre(5), Centre(70), Centre(5), &path);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.x, Centre(70));  // the final point stays the target
    Walked w = Follow(Finder(), path, 10, 5);
    EXPECT_FALSE(w.crossedBlock);
    EXPECT_EQ(w.col, 39);  // the window's last column, next to the wall
}

TEST_F(PathTest, FullPathFindsNothingWhenTheTargetIsShutIn) {
    UseMap({"..........", "....###...", "....#.#...", "....###...", ".........."});
    // A unit standing in the enclosed cell makes it a blocked target with no free neighbour inside.
    PathRing path;
    Finder().SetBlock(5, 2, kBlockStanding);
    PathResult r = Finder().FullPath(Centre(0), Centre(2), Centre(5), Centre(2), &path);
    // The nearest free cell of a blocked target is outside the ring: the walk goes there.
    ASSERT_TRUE(r.found);
    EXPECT_FALSE(Follow(Finder(), path, 0, 2).crossedBlock);
    // A free cell inside the ring is reachable from nowhere.
    Finder().SetBlock(5, 2, kBlockFree);
    EXPECT_FALSE(Finder().FullPath(Centre(0), Centre(2), Centre(5), Centre(2), &path).found);
    EXPECT_TRUE(path.Empty());
}

TEST_F(PathTest, NearestOtherFindsOnlyUnitsOfAnotherSideWithinTheRadius) {
    SoldierUnit* me = Place(0, 1, 10, 10);
    Place(0, 1, 11, 10);
    SoldierUnit* enemy = Place(0, 2, 13, 10);
    const OccupancyGrid& grid = battle_.Grid();
    EXPECT_EQ(Finder().NearestOther(grid, me->X(), me->Y(), 96, 1), nullptr);  // 3 cells: not < 3
    EXPECT_EQ(Finder().NearestOther(grid, me->X(), me->Y(), 128, 1), enemy);
    EXPECT_EQ(Finder().NearestOther(grid, me->X(), me->Y(), 128, 2)->Side(), 1);
}

TEST(OccupancyGrid, CoversTheMapWithAColumnAndARowToSpareButRefusesBillionsOfCells) {
    InterfaceMap map;
    map.meshCellWidth = map.meshCellHeight = 16;
    map.width = 64;
    map.height = 32;
    OccupancyGrid grid;
    grid.Make(&map);
    EXPECT_EQ(grid.CellWidth(), 16);
    EXPECT_EQ(grid.Columns(), 64 / 16 + 1);
    EXPECT_EQ(grid.Rows(), 32 / 16 + 1);
    EXPECT_EQ(grid.At(4, 2), nullptr);
    EXPECT_EQ(grid.At(5, 0), nullptr);  // outside: nobody, and no fault
    // Cells of one pixel over a map of a million pixels a side: no grid rather than billions of
    // cells.
    map.meshCellWidth = map.meshCellHeight = 1;
    map.width = map.height = 1 << 20;
    grid.Make(&map);
    EXPECT_TRUE(grid.Empty());
    EXPECT_EQ(grid.Columns(), 0);
    grid.Make(nullptr);
    EXPECT_TRUE(grid.Empty());
}

TEST(PathRing, KeepsTheFirstMovesWhenFull) {
    PathRing ring;
    for (int i = 0; i < PathRing::kSize; ++i) ASSERT_TRUE(ring.PushBack(1));
    EXPECT_FALSE(ring.PushBack(2));
    ring.PushFront(3);
    EXPECT_EQ(ring.Count(), PathRing::kSize);
    EXPECT_EQ(ring.PopFront(), 3);
}

}  // namespace
}  // namespace velmora::battle
