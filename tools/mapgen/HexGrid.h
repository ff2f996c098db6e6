#pragma once
// Odd-row offset hex grid of W x D cells: map index = x + y * W, odd rows shifted half a cell
// towards +X. Distances and lines work in cube coordinates with integer arithmetic only.
#include <array>
#include <cstdint>
#include <vector>

namespace hm {

struct HexCell {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const HexCell&) const = default;
};

class HexGrid {
 public:
  HexGrid(int32_t width, int32_t depth) : width_(width), depth_(depth) {}

  int32_t Width() const { return width_; }
  int32_t Depth() const { return depth_; }
  int64_t Size() const { return static_cast<int64_t>(width_) * depth_; }

  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < depth_; }
  bool Contains(HexCell c) const { return Contains(c.x, c.y); }
  int32_t Index(int32_t x, int32_t y) const { return x + y * width_; }
  int32_t Index(HexCell c) const { return Index(c.x, c.y); }
  HexCell CellOf(int32_t index) const { return {index % width_, index / width_}; }

  // The six neighbours in a fixed order (east first, then counter-clockwise), in the map or not.
  static std::array<HexCell, 6> Around(HexCell c);
  // The in-map neighbours of a map index, written to out; returns how many.
  int Neighbours(int32_t index, std::array<int32_t, 6>& out) const;

  static int32_t Distance(HexCell a, HexCell b);
  // Cells of the straight hex line from a to b, both included; consecutive cells are neighbours.
  static std::vector<HexCell> Line(HexCell a, HexCell b);

 private:
  int32_t width_;
  int32_t depth_;
};

}  // namespace hm
