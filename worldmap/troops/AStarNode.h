#pragma once
// One cell of the path search's node grid.
#include <cstdint>

namespace hm {

class PathFinding;

struct AStarNode {
  int X = 0;  // column
  int Y = 0;  // row
  int G = 0;  // steps from the start
  int H = 0;  // estimated steps to the end
  int F() const { return G + H; }
  // The predecessor on the path found (a node of the grid, valid until the next InitMap); null
  // for the start.
  const AStarNode* Connection = nullptr;

 private:
  friend class PathFinding;
  // The search that last discovered the node (beside its fields: one cache line per visit).
  uint32_t stamp_ = 0;
};

}  // namespace hm
