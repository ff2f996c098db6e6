#include "worldmap/model/RoadPathConfigData.h"

#include <algorithm>

namespace hm {

RoadPathConfigData::RoadPathConfigData(int32_t roadId, const Offsets& points) : RoadID(roadId) {
  // (cell, file place) sorted: a run of one cell starts at its first place and ends at its last.
  // Scratch space reused across the roads of a load (main thread only).
  static std::vector<uint64_t> keys;
  static std::vector<uint32_t> lastOf;
  static std::vector<uint32_t> newPlace;
  keys.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    keys[i] = (static_cast<uint64_t>(static_cast<uint32_t>(points[i].first) ^ 0x80000000u) << 32) | i;
  std::sort(keys.begin(), keys.end());
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  lastOf.assign(points.size(), kNone);  // first place -> last place of its cell
  for (size_t i = 0; i < keys.size();) {
    size_t j = i;
    while (j + 1 < keys.size() && (keys[j + 1] >> 32) == (keys[i] >> 32)) ++j;
    lastOf[static_cast<uint32_t>(keys[i])] = static_cast<uint32_t>(keys[j]);
    i = j + 1;
  }
  newPlace.assign(points.size(), kNone);
  m_Points.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    if (lastOf[i] == kNone) continue;
    newPlace[i] = static_cast<uint32_t>(m_Points.size());
    const pf::Vec3& offset = points[lastOf[i]].second;
    m_Points.push_back({points[i].first, offset.x, offset.z});
  }
  m_ByCell.reserve(m_Points.size());
  for (uint64_t key : keys) {
    const uint32_t place = newPlace[static_cast<uint32_t>(key)];
    if (place != kNone) m_ByCell.push_back(place);
  }
}

const RoadPathConfigData::Point* RoadPathConfigData::Find(int32_t cell) const {
  auto it = std::lower_bound(m_ByCell.begin(), m_ByCell.end(), cell,
                             [&](uint32_t place, int32_t c) { return m_Points[place].cell < c; });
  return it != m_ByCell.end() && m_Points[*it].cell == cell ? &m_Points[*it] : nullptr;
}

RoadPathConfigData::Offsets RoadPathConfigData::RoadPathOffset() const {
  Offsets out;
  out.reserve(m_Points.size());
  for (const Point& p : m_Points) out.emplace_back(p.cell, pf::Vec3(p.x, 0.0f, p.z));
  return out;
}

std::optional<pf::Vec3> RoadPathConfigData::GetOffset(int32_t cell) const {
  const Point* p = Find(cell);
  if (p == nullptr) return std::nullopt;
  return pf::Vec3(p->x, 0.0f, p->z);
}

std::string RoadPathConfigData::ToString() const {
  std::string text = "roadid:" + std::to_string(RoadID);
  for (const Point& p : m_Points) {
    text += "  ";
    text += std::to_string(p.cell);
  }
  return text;
}

}  // namespace hm
