#pragma once
// One road of the road file: its id and the road's point offset (x, 0, z) at each of its cells.
// The roads of one file share one store (Builder); a road is a view into it.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace hm {

class RoadPathConfigData {
 public:
  using Offsets = std::vector<std::pair<int32_t, pf::Vec3>>;
  struct Point {
    int32_t cell;
    float x;
    float z;
  };

  // Collects the roads of one file into a single store. Points are given in file order; a
  // repeated cell of a road keeps its first place and takes the last offset.
  class Builder {
   public:
    // Upper bounds of the roads and points that will be added.
    Builder(size_t roads, size_t points);
    void Add(int32_t roadId, std::span<const Point> points);
    // One pointer per road, in the order added, all sharing the store.
    std::vector<std::shared_ptr<const RoadPathConfigData>> Finish();

   private:
    struct Store;
    std::shared_ptr<Store> m_Store;
    std::vector<uint64_t> m_Keys;  // scratch: (cell, place) of one road
    std::vector<uint32_t> m_Last;  // scratch: first place -> last place of its cell
  };

  RoadPathConfigData() = default;
  RoadPathConfigData(RoadPathConfigData&&) = default;
  RoadPathConfigData& operator=(RoadPathConfigData&&) = default;
  RoadPathConfigData(const RoadPathConfigData&) = delete;
  RoadPathConfigData& operator=(const RoadPathConfigData&) = delete;

  int32_t RoadID = 0;

  // Cells with their offsets, in file order.
  Offsets RoadPathOffset() const;
  std::optional<pf::Vec3> GetOffset(int32_t cell) const;
  bool IsPathVaild(int32_t nGridIndex) const { return Find(nGridIndex) != nullptr; }

  // "roadid:<id>" then "  <cell>" per cell in file order.
  std::string ToString() const;

 private:
  const Point* Find(int32_t cell) const;

  // Roads of up to kScanned points are searched by scanning.
  static constexpr size_t kScanned = 16;

  const Point* m_Points = nullptr;    // file order, distinct cells
  const uint32_t* m_ByCell = nullptr;  // places in m_Points ordered by cell; null for a short road
  uint32_t m_Count = 0;
  uint32_t m_First = 0;    // places in the store's tables while building
  uint32_t m_ByFirst = 0;
};

}  // namespace hm
