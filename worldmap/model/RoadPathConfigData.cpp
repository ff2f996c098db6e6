/*
 * Packs the roads of one file into shared flat arrays and answers cell lookups on them. Add
 * appends a road's distinct points and notes only where they start, as the arrays may still move.
 * Finish turns those starts into pointers and hands out roads that keep the store alive.
 */
#include "worldmap/model/RoadPathConfigData.h"

#include <algorithm>

namespace hm {

struct RoadPathConfigData::Builder::Store {
  std::vector<Point> points;
  std::vector<uint32_t> byCell;
  std::vector<RoadPathConfigData> roads;
};

RoadPathConfigData::Builder::Builder(size_t roads, size_t points) : m_Store(std::make_shared<Store>()) {
  m_Store->roads.reserve(roads);
  m_Store->points.reserve(points);

}

void RoadPathConfigData::Builder::Add(int32_t roadId, std::span<const Point> points) {
  Store& s = *m_Store;
  RoadPathConfigData& road = s.roads.emplace_back();
  road.RoadID = roadId;
  road.m_First = static_cast<uint32_t>(s.points.size());
  const size_t n = points.size();
  if (n <= kScanned) {
    // Short road: repeats found by scanning, and Find scans too.
    for (size_t i = 0; i < n; ++i) {
      const int32_t cell = points[i].cell;
      bool repeat = false;
      for (size_t j = 0; j < i && !repeat; ++j) repeat = points[j].cell == cell;
      if (repeat) continue;
      size_t last = i;
      for (size_t j = i + 1; j < n; ++j)
        if (points[j].cell == cell) last = j;
      s.points.push_back({cell, points[last].x, points[last].z});
    }
    road.m_Count = static_cast<uint32_t>(s.points.size()) - road.m_First;
    return;
  }
  road.m_ByFirst = static_cast<uint32_t>(s.byCell.size());
  // (cell, file place) sorted: a run of one cell starts at its first place and ends at its last.
  m_Keys.resize(n);
  // Flipping the sign bit makes unsigned order match signed order: cell -1 becomes 0x7FFFFFFF and
  // cell 0 becomes 0x80000000. The low half carries the file place.
  for (size_t i = 0; i < n; ++i)
    m_Keys[i] = (static_cast<uint64_t>(static_cast<uint32_t>(points[i].cell) ^ 0x80000000u) << 32) | i;
  std::sort(m_Keys.begin(), m_Keys.end());
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  m_Last.assign(n, kNone);
  for (size_t i = 0; i < n;) {
    size_t j = i;
    while (j + 1 < n && (m_Keys[j + 1] >> 32) == (m_Keys[i] >> 32)) ++j;
    // Cell 7 at places 0 and 2 gives m_Last[0] = 2, while m_Last[2] stays kNone and the next loop
    // skips it.
    m_Last[static_cast<uint32_t>(m_Keys[i])] = static_cast<uint32_t>(m_Keys[j]);
    i = j + 1;
  }
  // Kept points in file order; m_Last is reused to hold each first place's new place.
  uint32_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (m_Last[i] == kNone) continue;
    const Point& last = points[m_Last[i]];
    s.points.push_back({points[i].cell, last.x, last.z});
    // Entry i has been read by now and later turns read only higher ones, so the slot can take the
    // new place.
    m_Last[i] = kept++;
  }
  // Walks the same runs again, adding one place per distinct cell in ascending cell order, which
  // the binary search in Find relies on.
  for (size_t i = 0; i < n;) {
    size_t j = i;
    while (j + 1 < n && (m_Keys[j + 1] >> 32) == (m_Keys[i] >> 32)) ++j;
    s.byCell.push_back(m_Last[static_cast<uint32_t>(m_Keys[i])]);
    i = j + 1;
  }
  road.m_Count = kept;
}

std::vector<std::shared_ptr<const RoadPathConfigData>> RoadPathConfigData::Builder::Finish() {
  std::vector<std::shared_ptr<const RoadPathConfigData>> out;
  Store& s = *m_Store;
  out.reserve(s.roads.size());
  for (RoadPathConfigData& road : s.roads) {
    road.m_Points = s.points.data() + road.m_First;
    // A road added with more than 16 points may keep 16 or fewer once repeats are dropped; it then
    // stays without an index and is scanned.
    if (road.m_Count > kScanned) road.m_ByCell = s.byCell.data() + road.m_ByFirst;
    out.emplace_back(m_Store, &road);  // shares the store
  }
  // Ends the builder's use: Add and Finish both dereference the store.
  m_Store.reset();
  return out;
}

const RoadPathConfigData::Point* RoadPathConfigData::Find(int32_t cell) const {
  if (m_ByCell == nullptr) {
    for (uint32_t i = 0; i < m_Count; ++i)
      if (m_Points[i].cell == cell) return &m_Points[i];
    return nullptr;
  }
  const uint32_t* end = m_ByCell + m_Count;
  const uint32_t* it =
      std::lower_bound(m_ByCell, end, cell, [&](uint32_t place, int32_t c) { return m_Points[place].cell < c; });
  return it != end && m_Points[*it].cell == cell ? &m_Points[*it] : nullptr;
}

RoadPathConfigData::Offsets RoadPathConfigData::RoadPathOffset() const {
  Offsets out;
  out.reserve(m_Count);
  for (uint32_t i = 0; i < m_Count; ++i) out.emplace_back(m_Points[i].cell, pf::Vec3(m_Points[i].x, 0.0f, m_Points[i].z));
  return out;
}

std::optional<pf::Vec3> RoadPathConfigData::GetOffset(int32_t cell) const {
  const Point* p = Find(cell);
  if (p == nullptr) return std::nullopt;
  return pf::Vec3(p->x, 0.0f, p->z);
}

std::string RoadPathConfigData::ToString() const {
  std::string text = "roadid:" + std::to_string(RoadID);
  for (uint32_t i = 0; i < m_Count; ++i) {
    text += "  ";
    text += std::to_string(m_Points[i].cell);
  }
  return text;
}

}  // namespace hm
