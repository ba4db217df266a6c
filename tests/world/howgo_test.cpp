#include "world/howgo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// A mesh drawn as text: '#' blocked, anything else open; cells of 10 x 10 pixels.
WorldMesh MeshFrom(const std::vector<std::string>& rows) {
    WorldMesh m;
    m.cellWidth = m.cellHeight = 10;
    m.rows = static_cast<int>(rows.size());
    m.columns = static_cast<int>(rows[0].size());
    for (const std::string& r : rows)
        for (char c : r) m.passable.push_back(c == '#' ? 0 : 1);
    return m;
}

void ExpectEverySegmentClear(const Howgo& h, const std::vector<PathPoint>& path) {
    for (size_t i = 0; i + 1 < path.size(); ++i)
        EXPECT_TRUE(h.LineClear(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y))
            << "segment " << i << " (" << path[i].x << "," << path[i].y << ") -> (" << path[i + 1].x
            << "," << path[i + 1].y << ")";
}

const std::vector<std::string> kUWall = {
    "....................", "....................", "....#.........#.....",
    "....#.........#.....", "....#.........#.....", "....#.........#.....",
    "....###########.....", "....................", "....................",
};

TEST(Howgo, AClearLineIsTwoPoints) {
    Howgo h(MeshFrom(kUWall));
    auto path = h.FindPath(5, 5, 195, 15);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0], (PathPoint{5, 5}));
    EXPECT_EQ(path[1], (PathPoint{195, 15}));
}

TEST(Howgo, AroundAUShapedWallEverySegmentIsClear) {
    Howgo h(MeshFrom(kUWall));
    // From inside the cup to below it: the path climbs out over a rim.
    auto path = h.FindPath(95, 45, 95, 85);
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front(), (PathPoint{95, 45}));
    EXPECT_EQ(path.back(), (PathPoint{95, 85}));  // centre of the goal cell
    ExpectEverySegmentClear(h, path);
    // Straightened: far fewer points than cells walked.
    EXPECT_LE(path.size(), 6u);
}

TEST(Howgo, ABlockedGoalEndsAtItsFirstOpenNeighbour) {
    Howgo h(MeshFrom(kUWall));
    // Cell (9, 6) is wall; in step order (10, 6) and (8, 6) are wall too and (9, 5) is open.
    auto path = h.FindPath(95, 85, 95, 65);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.back(), (PathPoint{95, 55}));
    ExpectEverySegmentClear(h, path);
}

TEST(Howgo, AnUnreachableGoalLeadsToTheNearestReachedCell) {
    Howgo h(MeshFrom({
        "..........",
        "..........",
        "......####",
        "......#...",
        "......#...",
    }));
    auto path = h.FindPath(5, 5, 85, 45);
    ASSERT_GE(path.size(), 2u);
    // Nearest open cell to (8, 4) that the flood reaches is (5, 4).
    EXPECT_EQ(path.back(), (PathPoint{55, 45}));
    ExpectEverySegmentClear(h, path);
}

TEST(Howgo, AStartSealedInLeavesTheCorpsWhereItIs) {
    Howgo h(MeshFrom({
        ".#...",
        "##...",
        ".....",
    }));
    auto path = h.FindPath(5, 5, 45, 25);
    ASSERT_EQ(path.size(), 1u);
    int x = 0, y = 0, dir = 0;
    EXPECT_EQ(h.PointAlongPath(7, 5, 5, 45, 25, 0, &x, &y, &dir), 0);
}

TEST(Howgo, LongPathsAreKeptWhole) {
    // A serpentine corridor whose cell path is far longer than 150 points.
    std::vector<std::string> rows;
    for (int r = 0; r < 41; ++r) {
        std::string row(60, '.');
        if (r % 4 == 1) row.replace(0, 59, std::string(59, '#'));
        if (r % 4 == 3) row.replace(1, 59, std::string(59, '#'));
        rows.push_back(row);
    }
    Howgo h(MeshFrom(rows));
    auto path = h.FindPath(5, 5, 5, 405);
    ASSERT_GE(path.size(), 20u);
    EXPECT_EQ(path.back(), (PathPoint{5, 405}));
    ExpectEverySegmentClear(h, path);
}

TEST(Howgo, PointAlongPathWalksTheSegments) {
    Howgo h(MeshFrom(kUWall));
    int x = 0, y = 0, dir = -1;
    // A straight line 100 pixels to the right.
    EXPECT_EQ(h.PointAlongPath(1, 5, 5, 105, 5, 40, &x, &y, &dir), 1);
    EXPECT_EQ(x, 45);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(dir, 0);
    // Exactly the whole length: arrived.
    EXPECT_EQ(h.PointAlongPath(1, 5, 5, 105, 5, 100, &x, &y, &dir), 0);
    // Upwards on the screen is 90 degrees, downwards 270.
    EXPECT_EQ(h.PointAlongPath(2, 5, 85, 5, 5, 10, &x, &y, &dir), 1);
    EXPECT_EQ(dir, 90);
    EXPECT_EQ(h.PointAlongPath(3, 5, 5, 5, 85, 10, &x, &y, &dir), 1);
    EXPECT_EQ(dir, 270);
    // The path is cached per corps until forgotten: a new goal needs ForgetPath.
    EXPECT_EQ(h.PointAlongPath(1, 5, 5, 5, 85, 10, &x, &y, &dir), 1);
    EXPECT_EQ(dir, 0);
    h.ForgetPath(1);
    EXPECT_EQ(h.PointAlongPath(1, 5, 5, 5, 85, 10, &x, &y, &dir), 1);
    EXPECT_EQ(dir, 270);
}

TEST(Howgo, AnEmptyMeshFindsNothingAndDoesNotCrash) {
    Howgo h(WorldMesh{});
    EXPECT_EQ(h.FindPath(0, 0, 100, 100).size(), 1u);
    int x, y, d;
    EXPECT_EQ(h.PointAlongPath(1, 0, 0, 100, 100, 5, &x, &y, &d), 0);
}

}  // namespace
}  // namespace velmora
