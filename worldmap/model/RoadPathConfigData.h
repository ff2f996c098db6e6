#pragma once
// One road of the road file: its id and the road's point offset (x, 0, z) at each of its cells.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace hm {

class RoadPathConfigData {
 public:
  using Offsets = std::vector<std::pair<int32_t, pf::Vec3>>;

  RoadPathConfigData() = default;
  // Points in file order; a repeated cell keeps its first place and takes the last offset.
  RoadPathConfigData(int32_t roadId, const Offsets& points);

  int32_t RoadID = 0;

  // Cells with their offsets, in file order.
  Offsets RoadPathOffset() const;
  std::optional<pf::Vec3> GetOffset(int32_t cell) const;
  bool IsPathVaild(int32_t nGridIndex) const { return Find(nGridIndex) != nullptr; }

  // "roadid:<id>" then "  <cell>" per cell in file order.
  std::string ToString() const;

 private:
  struct Point {
    int32_t cell;
    float x;
    float z;
  };
  const Point* Find(int32_t cell) const;

  std::vector<Point> m_Points;    // file order
  std::vector<uint32_t> m_ByCell;  // places in m_Points, ordered by cell
};

}  // namespace hm
