/*
 * Finds a route between two cells of a hex grid with an A* search over a flat array of nodes.
 * InitMap must succeed first: it builds the array that GetPath then works in, converting cells to
 * cube coordinates to step and to measure. Nodes link to each other by pointers into that array,
 * so it must not be resized during a search. A stamp per search marks the nodes already reached,
 * which saves clearing the array between calls. The search asks only whether a cell lies inside
 * the bounds, and each step costs 1.
 */
#include "worldmap/troops/PathFinding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "worldmap/model/Ground.h"

namespace hm {

namespace {

// Min-heap order: F, then H, then discovery order.
struct Later {
  template <class O>
  bool operator()(const O& a, const O& b) const {
    // The standard heap functions keep the greatest element on top, so this answers true when a
    // should wait longer than b. At equal F the cell nearer the target goes first: F 5 with H 1
    // beats F 5 with H 2.
    if (a.f != b.f) return a.f > b.f;
    if (a.h != b.h) return a.h > b.h;
    return a.order > b.order;
  }
};

void AppendInt(std::string& out, int v) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so the buffer cannot run out.
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

}  // namespace

PathFinding& PathFinding::Instance() {
  static PathFinding* instance = new PathFinding();
  return *instance;
}

bool PathFinding::InitMap(int rows, int cols, Ground* map) {
  mapNodes_.clear();
  open_.clear();
  // The old nodes are already gone at this point, so after a refusal GetPath returns nullopt until
  // an InitMap succeeds.
  if (rows < 1 || rows > kMaxSide || cols < 1 || cols > kMaxSide) {
    pf::Log::Error(pf::Cat("[PathFinding] InitMap(", rows, ", ", cols, ") refused: each side must lie in 1..", kMaxSide));
    ground = nullptr;
    r = 0;
    c = 0;
    mapNodes_.shrink_to_fit();
    return false;
  }
  ground = map;
  r = rows;
  c = cols;
  mapNodes_.resize(static_cast<size_t>(rows) * cols);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      // Row by row: with cols = 10, cell (3, 2) sits at 23. IndexOf and GetPath rely on the same
      // layout.
      AStarNode& n = mapNodes_[static_cast<size_t>(x) + static_cast<size_t>(y) * cols];
      n.X = x;
      n.Y = y;
    }
  stamp_ = 0;
  return true;
}

PathFinding::Cube PathFinding::oddOffsetToCube(int col, int row) { return Ground::Calc2to3(col, row); }

PathFinding::Offset PathFinding::cubeToOddOffset(int q, int r, int s) { return Ground::Calc3to2(q, r, s); }

PathFinding::Cube PathFinding::cubeDirection(int dir) {
  // A direction out of range gives a zero step, so cubeNeighbor then returns the cube it was
  // given.
  if (dir < 0 || dir >= static_cast<int>(cubeDirectionVertors.size())) return {0, 0, 0};
  return cubeDirectionVertors[static_cast<size_t>(dir)];
}

PathFinding::Cube PathFinding::cubeAdd(const Cube& hex, const Cube& vec) {
  return {hex[0] + vec[0], hex[1] + vec[1], hex[2] + vec[2]};
}

PathFinding::Cube PathFinding::cubeSubtract(const Cube& a, const Cube& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

PathFinding::Cube PathFinding::cubeNeighbor(const Cube& cube, int dir) { return cubeAdd(cube, cubeDirection(dir)); }

float PathFinding::cubeDistance(const Cube& a, const Cube& b) {
  // One hex step changes two of the three coordinates by 1, hence the half: (0, 0, 0) to (2, -1,
  // -1) is 4 / 2 = 2.
  return static_cast<float>(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 2.0f;
}

int PathFinding::IndexOf(pf::Vec2 pos) const {
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return -1;
  // Truncation towards zero; anything past the largest side is outside.
  const float x = std::trunc(pos.x), y = std::trunc(pos.y);
  // Compared as floats before the cast, because converting a float too large for int is undefined.
  // A value such as -0.4 truncates to zero and passes.
  if (x < 0 || y < 0 || x >= static_cast<float>(c) || y >= static_cast<float>(r)) return -1;
  return static_cast<int>(x) + static_cast<int>(y) * c;
}

std::optional<std::vector<AStarNode>> PathFinding::GetPath(pf::Vec2 startPos, pf::Vec2 endPos) {
  if (mapNodes_.empty()) return std::nullopt;
  const int startIndex = IndexOf(startPos), endIndex = IndexOf(endPos);
  if (startIndex < 0 || endIndex < 0) return std::nullopt;

  // When the counter wraps to 0, stamps left by old searches could match again, so they are all
  // reset and counting restarts at 1.
  if (++stamp_ == 0) {
    for (AStarNode& n : mapNodes_) n.stamp_ = 0;
    stamp_ = 1;
  }
  open_.clear();
  uint32_t order = 0;
  const Cube end = oddOffsetToCube(mapNodes_[static_cast<size_t>(endIndex)].X, mapNodes_[static_cast<size_t>(endIndex)].Y);

  AStarNode& start = mapNodes_[static_cast<size_t>(startIndex)];
  start.G = 0;
  start.H = 0;
  // An earlier search may have left a link here, and the walk back at the end stops only at null.
  start.Connection = nullptr;
  start.stamp_ = stamp_;
  open_.push_back({0, 0, order++, startIndex});

  bool found = false;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), Later{});
    const int index = open_.back().index;
    open_.pop_back();
    // With equal start and end this holds on the first pop, and the path is that single cell.
    if (index == endIndex) {
      found = true;
      break;
    }
    const AStarNode& n = mapNodes_[static_cast<size_t>(index)];
    const Cube here = oddOffsetToCube(n.X, n.Y);
    const int g = n.G + 1;
    for (const Cube& dir : cubeDirectionVertors) {
      const Cube next = cubeAdd(here, dir);
      const Offset at = cubeToOddOffset(next[0], next[1], next[2]);
      if (at[0] < 0 || at[0] >= c || at[1] < 0 || at[1] >= r) continue;
      const int m = at[0] + at[1] * c;
      AStarNode& node = mapNodes_[static_cast<size_t>(m)];
      if (node.stamp_ == stamp_) continue;
      // Marked when first reached, not when expanded, so a cell enters the heap at most once per
      // search and keeps its first G and Connection.
      node.stamp_ = stamp_;
      node.Connection = &n;
      node.G = g;
      // Cube distances are whole: half of an even sum.
      node.H = (std::abs(next[0] - end[0]) + std::abs(next[1] - end[1]) + std::abs(next[2] - end[2])) / 2;
      open_.push_back({node.F(), node.H, order++, m});
      std::push_heap(open_.begin(), open_.end(), Later{});
    }
  }
  if (!found) return std::nullopt;

  std::vector<AStarNode> path;
  // G counts steps, so 3 steps need room for 4 cells.
  path.reserve(static_cast<size_t>(mapNodes_[static_cast<size_t>(endIndex)].G) + 1);
  // The nodes are copied, but each copy's Connection still points into mapNodes_, which the next
  // GetPath or InitMap changes.
  for (const AStarNode* p = &mapNodes_[static_cast<size_t>(endIndex)]; p != nullptr; p = p->Connection) path.push_back(*p);
  std::reverse(path.begin(), path.end());

  std::string text = "[PathFinding] path:";
  text.reserve(text.size() + path.size() * 11);
  for (const AStarNode& p : path) {
    text += " [";
    AppendInt(text, p.X);
    text += ',';
    AppendInt(text, p.Y);
    text += ']';
  }
  pf::Log::Debug(text);
  return path;
}

}  // namespace hm
