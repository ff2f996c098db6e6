/*
 * Checks the static hex helpers and the bounded grid against hand-worked cells and against
 * properties that hold between them. Distance is pinned by a table first, then used to judge the
 * neighbours and lines.
 */
#include "tools/mapgen/HexGrid.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/mapgen/MapRng.h"

namespace hm {
namespace {

TEST(HexGridTest, NeighboursFollowOddRowShift) {
  // The cells within one step of [0,1] (an odd row) are [0,0], [1,0], [1,1], [0,2], [1,2].
  auto around = HexGrid::Around({0, 1});
  std::vector<HexCell> inMap;
  for (const HexCell& c : around) {
    if (c.x >= 0 && c.y >= 0) inMap.push_back(c);
  }
  // Sorted by row, then column, so the test does not depend on the order in which Around lists
  // cells.
  std::sort(inMap.begin(), inMap.end(), [](HexCell a, HexCell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  EXPECT_EQ(inMap, (std::vector<HexCell>{{0, 0}, {1, 0}, {1, 1}, {0, 2}, {1, 2}}));
  // One even and one odd row, since the neighbour offsets differ between them.
  for (const HexCell& c : HexGrid::Around({4, 2})) EXPECT_EQ(HexGrid::Distance({4, 2}, c), 1);
  for (const HexCell& c : HexGrid::Around({4, 3})) EXPECT_EQ(HexGrid::Distance({4, 3}, c), 1);
}

// Two row steps shift a cell by at most one column: [1,2] is 2 away from [0,0], but [2,2] is 3.
// Both directions are checked, since the two cells' rows may differ in parity.
TEST(HexGridTest, DistanceCases) {
  struct Case {
    HexCell a, b;
    int32_t d;
  } cases[] = {
      {{0, 0}, {0, 0}, 0}, {{0, 0}, {5, 0}, 5}, {{0, 0}, {0, 2}, 2}, {{0, 0}, {1, 2}, 2},
      {{0, 0}, {2, 2}, 3}, {{1, 1}, {0, 0}, 2}, {{1, 1}, {1, 0}, 1}, {{0, 1}, {0, 0}, 1}, {{0, 1}, {-1, 0}, 2},
      {{3, 3}, {3, 7}, 4}, {{2, 2}, {6, 4}, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexGrid::Distance(c.a, c.b), c.d) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    EXPECT_EQ(HexGrid::Distance(c.b, c.a), c.d);
  }
}

TEST(HexGridTest, LinesAreChainsOfNeighbours) {
  // A fixed seed keeps the 500 pairs the same on each run.
  MapRng rng(3);
  for (int i = 0; i < 500; ++i) {
    const HexCell a{static_cast<int32_t>(rng.Range(0, 40)), static_cast<int32_t>(rng.Range(0, 40))};
    const HexCell b{static_cast<int32_t>(rng.Range(0, 40)), static_cast<int32_t>(rng.Range(0, 40))};
    const auto line = HexGrid::Line(a, b);
    // Equal ends give distance 0 and a line of one cell.
    ASSERT_EQ(static_cast<int32_t>(line.size()), HexGrid::Distance(a, b) + 1);
    EXPECT_EQ(line.front(), a);
    EXPECT_EQ(line.back(), b);
    for (size_t k = 1; k < line.size(); ++k) {
      ASSERT_EQ(HexGrid::Distance(line[k - 1], line[k]), 1);
      // Every cell of a shortest line is on a shortest path.
      ASSERT_EQ(HexGrid::Distance(a, line[k]) + HexGrid::Distance(line[k], b), HexGrid::Distance(a, b));
    }
  }
}

TEST(HexGridTest, NeighboursStayInsideTheMap) {
  const HexGrid grid(3, 2);
  std::array<int32_t, 6> out{};
  // Only the first entries of out, as many as the returned count, are meaningful.
  ASSERT_EQ(grid.Neighbours(grid.Index(0, 0), out), 2);  // [1,0] and [0,1]
  EXPECT_EQ(out[0], grid.Index(1, 0));
  EXPECT_EQ(out[1], grid.Index(0, 1));
  EXPECT_EQ(grid.Neighbours(grid.Index(2, 1), out), 2);  // [1,1] and [2,0]
}

}  // namespace
}  // namespace hm
