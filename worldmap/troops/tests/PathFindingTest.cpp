/*
 * The tests check PathFinding on a hexagonal grid in which odd rows are shifted, first its
 * coordinate helpers and then whole searches. Cells are given as column and row, while distances
 * and neighbours are worked out in cube coordinates. InitMap has to succeed before GetPath can
 * find anything, and the grid stays in the finder from one search to the next. With no obstacles
 * set, the hex distance gives the exact length of a shortest path, and that is the measure for
 * every random or edge case.
 */
#include "worldmap/troops/PathFinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "worldmap/model/tests/MapFixture.h"

namespace hm {
namespace {

using test::LogRecorder;
using Cube = PathFinding::Cube;

// Column and row differences do not give the hex distance because of the shifted rows, so both
// cells are converted first. Between cells the distance is a whole number and the cast loses
// nothing.
int Distance(int x0, int y0, int x1, int y1) {
  return static_cast<int>(PathFinding::cubeDistance(PathFinding::oddOffsetToCube(x0, y0), PathFinding::oddOffsetToCube(x1, y1)));
}

// Checks a path from (x0, y0) to (x1, y1): ends, length, exact G, neighbouring steps, inside.
void ExpectShortest(const std::vector<AStarNode>& path, int x0, int y0, int x1, int y1, int cols, int rows) {
  // A path holds both ends, so it has one node more than it has steps. With that length and
  // neighbouring steps it is a shortest one, and G equals the index.
  ASSERT_EQ(static_cast<int>(path.size()), Distance(x0, y0, x1, y1) + 1);
  EXPECT_EQ(path.front().X, x0);
  EXPECT_EQ(path.front().Y, y0);
  EXPECT_EQ(path.back().X, x1);
  EXPECT_EQ(path.back().Y, y1);
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(path[i].G, static_cast<int>(i));
    EXPECT_TRUE(path[i].X >= 0 && path[i].X < cols && path[i].Y >= 0 && path[i].Y < rows);
    if (i > 0) EXPECT_EQ(Distance(path[i - 1].X, path[i - 1].Y, path[i].X, path[i].Y), 1) << "step " << i;
  }
}

TEST(PathFindingTest, CubeCoordinatesOfTheOddRowGrid) {
  // Odd rows sit half a cell right: [3,1]'s neighbours in the row below are [3,0] and [4,0].
  const Cube a = PathFinding::oddOffsetToCube(3, 1);
  // The second number is the row and the three add up to zero, which also holds for the other
  // cubes here.
  EXPECT_EQ(a, (Cube{3, 1, -4}));
  EXPECT_EQ(PathFinding::cubeToOddOffset(a[0], a[1], a[2]), (PathFinding::Offset{3, 1}));
  // Listed in the order of the direction numbers 0 to 5, so a change in that order fails here even
  // if the set of neighbours is still right.
  const std::vector<PathFinding::Offset> around{{4, 1}, {4, 0}, {3, 0}, {2, 1}, {3, 2}, {4, 2}};
  for (int dir = 0; dir < 6; ++dir) {
    const Cube n = PathFinding::cubeNeighbor(a, dir);
    EXPECT_EQ(PathFinding::cubeToOddOffset(n[0], n[1], n[2]), around[static_cast<size_t>(dir)]) << "direction " << dir;
    EXPECT_EQ(PathFinding::cubeDistance(a, n), 1.0f);
    EXPECT_EQ(PathFinding::cubeSubtract(n, a), PathFinding::cubeDirection(dir));
  }
  // Negative rows shift as odd rows too (arithmetic shift).
  EXPECT_EQ(PathFinding::oddOffsetToCube(0, -1), (Cube{1, -1, 0}));
  // Direction 6 is one past the last and gives a zero step.
  EXPECT_EQ(PathFinding::cubeDirection(6), (Cube{0, 0, 0}));
  EXPECT_EQ(PathFinding::cubeDistance({0, 0, 0}, {3, -1, -2}), 3.0f);
}

class PathSearchTest : public ::testing::Test {
 protected:
  PathFinding finder;
};

TEST_F(PathSearchTest, ShortCases) {
  // Rows come first, then columns. Nodes are stored row by row, so column 5 of row 3 is at 5 + 3 *
  // 12 = 41.
  ASSERT_TRUE(finder.InitMap(10, 12, nullptr));
  EXPECT_EQ(finder.r, 10);
  EXPECT_EQ(finder.c, 12);
  ASSERT_EQ(finder.mapNodes().size(), 120u);
  EXPECT_EQ(finder.mapNodes()[5 + 3 * 12].X, 5);
  EXPECT_EQ(finder.mapNodes()[5 + 3 * 12].Y, 3);

  LogRecorder log;
  // Fractions are cut off, so the start becomes [4,4] and equals the end: a single node with no
  // cost and no predecessor.
  auto self = finder.GetPath({4.7f, 4.2f}, {4, 4});
  ASSERT_TRUE(self.has_value());
  ASSERT_EQ(self->size(), 1u);
  EXPECT_EQ((*self)[0].X, 4);
  EXPECT_EQ((*self)[0].G, 0);
  EXPECT_EQ((*self)[0].Connection, nullptr);

  auto row = finder.GetPath({2, 5}, {5, 5});
  ASSERT_TRUE(row.has_value());
  ASSERT_EQ(row->size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((*row)[static_cast<size_t>(i)].X, 2 + i);
    EXPECT_EQ((*row)[static_cast<size_t>(i)].Y, 5);
    EXPECT_EQ((*row)[static_cast<size_t>(i)].G, i);
  }
  EXPECT_TRUE(log.Has(pf::LogLevel::Debug, "[PathFinding] path: [2,5] [3,5] [4,5] [5,5]"));
}

TEST_F(PathSearchTest, RandomPairsAreShortestAndRepeatable) {
  constexpr int kSide = 200;
  ASSERT_TRUE(finder.InitMap(kSide, kSide, nullptr));
  // The fixed seed repeats the same pairs from run to run, so a failure can be reproduced.
  std::mt19937 rng(46);
  std::uniform_int_distribution<int> cell(0, kSide - 1);
  for (int i = 0; i < 500; ++i) {
    const int x0 = cell(rng), y0 = cell(rng), x1 = cell(rng), y1 = cell(rng);
    SCOPED_TRACE(testing::Message() << "[" << x0 << "," << y0 << "] -> [" << x1 << "," << y1 << "]");
    auto path = finder.GetPath(pf::Vec2(x0, y0), pf::Vec2(x1, y1));
    ASSERT_TRUE(path.has_value());
    ExpectShortest(*path, x0, y0, x1, y1, kSide, kSide);
    // Another search in between must not change the answer.
    finder.GetPath(pf::Vec2(x1, y0), pf::Vec2(x0, y1));
    auto again = finder.GetPath(pf::Vec2(x0, y0), pf::Vec2(x1, y1));
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->size(), path->size());
    for (size_t k = 0; k < path->size(); ++k) {
      EXPECT_EQ((*again)[k].X, (*path)[k].X);
      EXPECT_EQ((*again)[k].Y, (*path)[k].Y);
    }
    // Stops at the first bad pair instead of reporting the same fault hundreds of times.
    if (HasFailure()) break;
  }
}

TEST_F(PathSearchTest, PositionsOutsideOrNotFiniteGiveNone) {
  // Eight rows and six columns, so x ends at 5 and y at 7; {6, 0} and {0, 8} lie just outside. 3e9
  // is finite but does not fit a 32-bit int.
  ASSERT_TRUE(finder.InitMap(8, 6, nullptr));
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    pf::Vec2 start, end;
  } none[] = {
      {{-1, 0}, {2, 2}}, {{6, 0}, {2, 2}}, {{0, 8}, {2, 2}}, {{2, 2}, {0, -1}}, {{nan, 0}, {2, 2}},
      {{2, 2}, {1, nan}}, {{inf, 0}, {2, 2}}, {{3e9f, 0}, {2, 2}}, {{2, 2}, {-3e9f, 1}},
  };
  for (const auto& c : none) EXPECT_FALSE(finder.GetPath(c.start, c.end).has_value()) << c.start.x << "," << c.start.y;
  // Truncation keeps -0.5 at column 0.
  EXPECT_TRUE(finder.GetPath({-0.5f, 0}, {1, 1}).has_value());
  // To the far corner and along the edges: never off the grid.
  const struct {
    int x0, y0, x1, y1;
  } edges[] = {{0, 0, 5, 7}, {5, 7, 0, 0}, {5, 0, 5, 7}, {0, 7, 0, 0}, {5, 1, 5, 6}};
  for (const auto& e : edges) {
    SCOPED_TRACE(testing::Message() << e.x0 << "," << e.y0 << " -> " << e.x1 << "," << e.y1);
    auto path = finder.GetPath(pf::Vec2(e.x0, e.y0), pf::Vec2(e.x1, e.y1));
    ASSERT_TRUE(path.has_value());
    ExpectShortest(*path, e.x0, e.y0, e.x1, e.y1, 6, 8);
  }
}

TEST_F(PathSearchTest, GridSidesOutsideTheMapLimitsAreRefused) {
  // Starts from a valid grid to show that a refused size also drops the old one: the nodes are
  // gone and even a path from a cell to itself gives none.
  ASSERT_TRUE(finder.InitMap(4, 4, nullptr));
  const struct {
    int r, c;
  } bad[] = {{0, 10}, {10, 0}, {-3, 5}, {5000, 5000}, {4097, 1}, {1, 4097}};
  for (const auto& b : bad) {
    LogRecorder log;
    EXPECT_FALSE(finder.InitMap(b.r, b.c, nullptr));
    EXPECT_EQ(log.Count(pf::LogLevel::Error), 1);
    EXPECT_TRUE(finder.mapNodes().empty());
    EXPECT_FALSE(finder.GetPath({0, 0}, {0, 0}).has_value());
  }
  // 4096 is the largest side accepted, and a single row is enough for a grid. Its full length,
  // column 0 to 4095, makes a path of 4096 nodes.
  EXPECT_TRUE(finder.InitMap(1, 4096, nullptr));
  EXPECT_EQ(finder.GetPath({0, 0}, {4095, 0})->size(), 4096u);
}

TEST(PathFindingInstanceTest, InstanceIsOne) { EXPECT_EQ(&PathFinding::Instance(), &PathFinding::Instance()); }

}  // namespace
}  // namespace hm
