#pragma once
// A* search over the map's hex grid in cube coordinates: a cost of 1 per step, no obstacles.
// Cells are odd-row offset [column, row] (odd rows half a cell towards +X). The open set is a
// binary heap ordered by F, then H, then discovery order; each search stamps the nodes it
// discovers, so nothing of an earlier search is read, and returns its path by value. Main
// thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "worldmap/troops/AStarNode.h"

namespace hm {

class Ground;

class PathFinding {
 public:
  using Cube = std::array<int, 3>;
  using Offset = std::array<int, 2>;

  static constexpr int kMaxSide = 4096;
  // In (q, r, s), directions 0 to 5.
  static constexpr std::array<Cube, 6> cubeDirectionVertors = {
      {{1, 0, -1}, {1, -1, 0}, {0, -1, 1}, {-1, 0, 1}, {-1, 1, 0}, {0, 1, -1}}};

  // Created on first use; lives for the process.
  static PathFinding& Instance();

  // A node grid of c columns and r rows (X = column, Y = row), indexed column + row x c.
  // ground, r and c are kept; the search reads none of them. A side outside 1..kMaxSide is
  // refused with an error and leaves no grid.
  bool InitMap(int r, int c, Ground* ground);

  static Cube oddOffsetToCube(int col, int row);
  static Offset cubeToOddOffset(int q, int r, int s);
  // {0, 0, 0} for dir outside 0..5.
  static Cube cubeDirection(int dir);
  static Cube cubeAdd(const Cube& hex, const Cube& vec);
  static Cube cubeSubtract(const Cube& a, const Cube& b);
  static Cube cubeNeighbor(const Cube& cube, int dir);
  static float cubeDistance(const Cube& a, const Cube& b);

  // The nodes from start to end (positions [column, row] truncated to integers), or none when
  // there is no grid, either position is not finite or lies outside the grid, or the open set
  // runs empty. Neighbours outside the grid are skipped. The path is written to the debug log.
  std::optional<std::vector<AStarNode>> GetPath(pf::Vec2 startPos, pf::Vec2 endPos);

  const std::vector<AStarNode>& mapNodes() const { return mapNodes_; }
  Ground* ground = nullptr;
  int r = 0;
  int c = 0;

 private:
  struct Open {
    int f, h;
    uint32_t order;
    int index;
  };
  // The grid index of a position, or -1.
  int IndexOf(pf::Vec2 pos) const;

  std::vector<AStarNode> mapNodes_;
  uint32_t stamp_ = 0;
  std::vector<Open> open_;
};

}  // namespace hm
