/*
 * Builds a random map from a seed in ten fixed steps on one MapGenerator object. Region centres
 * come first, and a walk outward from them gives each cell the position of its region in
 * m_RegionOf. Countries, roads and borders are derived from that array, so they must run after it
 * is filled; mountains need m_IsCentre from the first step to keep off the centres. Each random
 * step opens its own stream from the seed, so the number of draws in one does not shift the
 * sequence of another.
 */
#include "tools/mapgen/MapGenerator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "tools/mapgen/MapRng.h"
#include "tools/mapgen/TileCatalog.h"
#include "tools/mapgen/ValueNoise.h"

namespace hm {

namespace {

// The values go into the generator's seeding, so reordering or renumbering them changes the map
// that a given seed produces.
enum Stream : uint64_t {
  kRegions = 1,
  kCountries,
  kTerrain,
  kCropland,
  kStates,
  kMountains,
  kRanges,
  kRoads,
};

// Walks from the back and swaps each place with one drawn from those up to and including it. The
// order depends on rng alone, whereas std::shuffle may differ between standard libraries.
template <class T>
void Shuffle(std::vector<T>& v, MapRng& rng) {
  for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rng.Below(i)]);
}

// The upper bound is the largest double below 1, so scaling by n and truncating cannot reach n:
// 1.0 with 5 kinds gives index 4.
double Clamp01(double v) { return v < 0 ? 0 : (v >= 1 ? 0x1.fffffffffffffp-1 : v); }

}  // namespace

GeneratedMap MapGenerator::Generate(const MapGenOptions& options) {
  if (options.width < MapGenOptions::kMinSide || options.width > MapGenOptions::kMaxSide ||
      options.depth < MapGenOptions::kMinSide || options.depth > MapGenOptions::kMaxSide) {
    pf::Log::Error(pf::Cat("[MapGenerator] Map size out of range: ", options.width, " x ", options.depth));
    return {};
  }
  MapGenerator gen(options);
  gen.PlaceRegions();
  gen.AssignRegions();
  gen.GroupCountries();
  gen.PaintTerrain();
  gen.PlaceCropland();
  gen.FillStates();
  gen.PlaceMountains();
  gen.TraceRanges();
  gen.LayRoads();
  gen.CollectBorders();
  return std::move(gen.m_Map);
}

MapGenerator::MapGenerator(const MapGenOptions& options)
    : m_Options(options), m_Grid(options.width, options.depth) {
  m_Map.width = options.width;
  m_Map.depth = options.depth;
  const auto size = static_cast<size_t>(m_Grid.Size());
  m_Map.cells.resize(size);
  // -1 marks a cell without a region; AssignRegions relies on it to tell which cells it has still
  // to visit.
  m_RegionOf.assign(size, -1);
  m_IsCentre.assign(size, false);
}

// Rejection sampling with a minimum hex spacing; the spacing shrinks when the map is too full to
// take all centres, and at spacing 1 the remaining free cells are drawn directly.
void MapGenerator::PlaceRegions() {
  MapRng rng = MapRng::ForStream(m_Options.seed, kRegions);
  const int64_t cells = m_Grid.Size();
  // At least one region is placed and at most one per cell, whatever the options ask: 500 regions
  // on a 10 x 10 map become 100.
  const int64_t wanted = std::clamp<int64_t>(m_Options.RegionCount(), 1, std::min<int64_t>(cells, MapGenOptions::kMaxRegions));
  std::vector<HexCell> centres;
  // Grows with the area per region. For 25600 cells and 533 regions it is 1.5 * sqrt(16.01), about
  // 6.002, cut to 6.
  auto spacing = static_cast<int32_t>(1.5 * std::sqrt(static_cast<double>(cells) / (3.0 * static_cast<double>(wanted))));
  // Buckets of cells, one bucket per spacing x spacing square, to test spacing locally.
  for (; spacing > 1 && static_cast<int64_t>(centres.size()) < wanted; --spacing) {
    const int32_t bw = (m_Grid.Width() + spacing - 1) / spacing, bd = (m_Grid.Depth() + spacing - 1) / spacing;
    std::vector<std::vector<HexCell>> buckets(static_cast<size_t>(bw) * bd);
    // Centres kept from a wider spacing must be sorted again, as the squares have a new size.
    for (const HexCell& c : centres) buckets[(c.x / spacing) + (c.y / spacing) * bw].push_back(c);
    const int64_t attempts = 30 * wanted;
    for (int64_t a = 0; a < attempts && static_cast<int64_t>(centres.size()) < wanted; ++a) {
      const HexCell c{static_cast<int32_t>(rng.Below(m_Grid.Width())), static_cast<int32_t>(rng.Below(m_Grid.Depth()))};
      const int32_t bx = c.x / spacing, by = c.y / spacing;
      bool ok = true;
      // Cells closer than the spacing differ by less than it in x and in y, so the candidate's
      // square and those around it hold every centre that could be too near.
      for (int32_t y = std::max(0, by - 1); ok && y <= std::min(bd - 1, by + 1); ++y) {
        for (int32_t x = std::max(0, bx - 1); ok && x <= std::min(bw - 1, bx + 1); ++x) {
          for (const HexCell& o : buckets[x + y * bw]) {
            if (HexGrid::Distance(c, o) < spacing) {
              ok = false;
              break;
            }
          }
        }
      }
      if (!ok) continue;
      centres.push_back(c);
      buckets[bx + by * bw].push_back(c);
    }
  }
  // Centres are still missing when the spacing ran down or began below 2. With one region per cell
  // it begins at 1.5 * sqrt(1/3), cut to 0, so all centres are drawn here.
  if (static_cast<int64_t>(centres.size()) < wanted) {
    std::vector<bool> used(static_cast<size_t>(cells), false);
    for (const HexCell& c : centres) used[m_Grid.Index(c)] = true;
    std::vector<int32_t> free;
    for (int32_t i = 0; i < cells; ++i) {
      if (!used[i]) free.push_back(i);
    }
    while (static_cast<int64_t>(centres.size()) < wanted && !free.empty()) {
      const size_t pick = rng.Below(free.size());
      centres.push_back(m_Grid.CellOf(free[pick]));
      // The last entry fills the gap, which removes the pick in constant time and keeps a cell
      // from being drawn twice.
      free[pick] = free.back();
      free.pop_back();
    }
  }
  for (size_t i = 0; i < centres.size(); ++i) {
    const int32_t index = m_Grid.Index(centres[i]);
    m_Map.regions.push_back({kFirstRegionId + static_cast<int32_t>(i), index});
    m_IsCentre[index] = true;
  }
}

// Multi-source breadth-first walk from every centre: each cell joins the region that reaches it
// first, which is a region at the least hex distance (ties go to the earlier region).
void MapGenerator::AssignRegions() {
  std::vector<int32_t> queue;
  queue.reserve(m_Map.cells.size());
  for (size_t r = 0; r < m_Map.regions.size(); ++r) {
    m_RegionOf[m_Map.regions[r].centre] = static_cast<int32_t>(r);
    queue.push_back(m_Map.regions[r].centre);
  }
  std::array<int32_t, 6> around{};
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t cell = queue[head];
    const int n = m_Grid.Neighbours(cell, around);
    for (int k = 0; k < n; ++k) {
      if (m_RegionOf[around[k]] >= 0) continue;
      m_RegionOf[around[k]] = m_RegionOf[cell];
      queue.push_back(around[k]);
    }
  }
  // Needs a region on every cell, since -1 would index outside the list; one centre is enough, as
  // the walk spreads over the whole grid. Cells store the id, m_RegionOf the position.
  for (size_t i = 0; i < m_Map.cells.size(); ++i) m_Map.cells[i].region = m_Map.regions[m_RegionOf[i]].id;
}

// Lists, for each region, the positions of the regions that touch it, once each and in ascending
// order thanks to the sets. Both sides of a border are scanned, so the relation is mutual.
// GroupCountries and LayRoads depend on the fixed order to repeat a map from its seed.
std::vector<std::vector<int32_t>> MapGenerator::RegionNeighbours() const {
  std::vector<std::set<int32_t>> sets(m_Map.regions.size());
  std::array<int32_t, 6> around{};
  for (size_t i = 0; i < m_Map.cells.size(); ++i) {
    const int n = m_Grid.Neighbours(static_cast<int32_t>(i), around);
    for (int k = 0; k < n; ++k) {
      if (m_RegionOf[around[k]] != m_RegionOf[i]) sets[m_RegionOf[i]].insert(m_RegionOf[around[k]]);
    }
  }
  std::vector<std::vector<int32_t>> out(sets.size());
  for (size_t r = 0; r < sets.size(); ++r) out[r].assign(sets[r].begin(), sets[r].end());
  return out;
}

// Countries: groups of 1 to 4 neighbouring regions, numbered from 1 in region order.
void MapGenerator::GroupCountries() {
  MapRng rng = MapRng::ForStream(m_Options.seed, kCountries);
  const auto neighbours = RegionNeighbours();
  std::vector<int16_t> country(m_Map.regions.size(), 0);
  // int16 is wide enough because there are at most 32767 regions and no more countries than
  // regions.
  int16_t next = 0;
  for (size_t r = 0; r < m_Map.regions.size(); ++r) {
    if (country[r] != 0) continue;
    ++next;
    const auto target = static_cast<size_t>(rng.Range(1, 4));
    std::vector<int32_t> group{static_cast<int32_t>(r)};
    country[r] = next;
    // Grows outward through the members in order and ends early when they have no free neighbour
    // left. With a target of 3 and free neighbours 1, 2 and 5, region 0 takes 1 and 2; region 5 is
    // left for a later group.
    for (size_t g = 0; g < group.size() && group.size() < target; ++g) {
      for (int32_t o : neighbours[group[g]]) {
        if (group.size() >= target) break;
        if (country[o] != 0) continue;
        country[o] = next;
        group.push_back(o);
      }
    }
  }
  for (size_t i = 0; i < m_Map.cells.size(); ++i) m_Map.cells[i].country = country[m_RegionOf[i]];
}

// Terrain kind from one smoothed noise field, pasture (72) where a second field peaks, level
// 1 to 5 from a third.
void MapGenerator::PaintTerrain() {
  MapRng rng = MapRng::ForStream(m_Options.seed, kTerrain);
  const int32_t spacing = std::clamp(std::min(m_Grid.Width(), m_Grid.Depth()) / 6, 3, 24);
  const ValueNoise kind(rng.Next(), spacing), pasture(rng.Next(), spacing), level(rng.Next(), spacing);
  const auto kinds = TileCatalog::TerrainKinds();
  // Pasture has to stay last in the catalog's list; the entries before it are the kinds the first
  // field picks from.
  const uint8_t pastureKind = kinds.back();
  const size_t plainKinds = kinds.size() - 1;
  for (int32_t y = 0; y < m_Grid.Depth(); ++y) {
    for (int32_t x = 0; x < m_Grid.Width(); ++x) {
      MapCellRecord& cell = m_Map.cells[m_Grid.Index(x, y)];
      // Stretches 0.25 to 0.75 over the full range, and noise outside it falls to the first or
      // last kind. A value of 0.5 with 4 plain kinds picks index 2.
      const double k = Clamp01((kind.Fractal(x, y) - 0.25) / 0.5);
      cell.terrain = pasture.At(x, y) > 0.72 ? pastureKind : kinds[static_cast<size_t>(k * static_cast<double>(plainKinds))];
      const double l = Clamp01((level.Fractal(x, y) - 0.2) / 0.6);
      // With levels 1 to 5, l = 0.5 gives 1 + 2 = 3, the 2 being 0.5 * 5 cut to an integer.
      cell.level = static_cast<uint8_t>(TileCatalog::kMinLevel + static_cast<int>(l * (TileCatalog::kMaxLevel - TileCatalog::kMinLevel + 1)));
    }
  }
}

// Cropland patches: a cell and, half of the time, its ring.
void MapGenerator::PlaceCropland() {
  MapRng rng = MapRng::ForStream(m_Options.seed, kCropland);
  const auto kinds = TileCatalog::CroplandKinds();
  // One patch per 160 cells and at least one. Patches may overlap, and the later one then sets the
  // kind.
  const int64_t patches = std::max<int64_t>(1, m_Grid.Size() / 160);
  for (int64_t p = 0; p < patches; ++p) {
    const HexCell c = m_Grid.CellOf(static_cast<int32_t>(rng.Below(static_cast<uint64_t>(m_Grid.Size()))));
    const uint8_t kind = kinds[rng.Below(kinds.size())];
    m_Map.cells[m_Grid.Index(c)].cropland = kind;
    if (rng.Chance(1, 2)) {
      for (const HexCell& n : HexGrid::Around(c)) {
        if (m_Grid.Contains(n)) m_Map.cells[m_Grid.Index(n)].cropland = kind;
      }
    }
  }
}

void MapGenerator::FillStates() {
  MapRng rng = MapRng::ForStream(m_Options.seed, kStates);
  for (MapCellRecord& cell : m_Map.cells) cell.state = static_cast<uint8_t>(rng.Below(256));
}

// Clusters grown from a free centre. The second cluster starts next to the first and also lists
// the first one's centre and one of its other cells; later clusters now and then list a cell of
// an earlier one. So both halves of the shared-cell rule occur on every map with two clusters.
void MapGenerator::PlaceMountains() {
  MapRng rng = MapRng::ForStream(m_Options.seed, kMountains);
  const auto ids = TileCatalog::MountainIds();
  const int32_t count = m_Options.MountainCount();
  // Two places are held back for the shared cells that the second cluster adds. 25600 cells allow
  // 4 + 64 = 68 own cells unless that cap is lower.
  const int64_t maxOwn = std::clamp<int64_t>(4 + m_Grid.Size() / 400, 4, kMaxMountainCells - 2);
  std::vector<int32_t> owner(m_Map.cells.size(), -1);
  std::vector<size_t> ownCount;
  const auto isFree = [&](HexCell c) { return m_Grid.Contains(c) && owner[m_Grid.Index(c)] < 0 && !m_IsCentre[m_Grid.Index(c)]; };

  for (int32_t m = 0; m < count; ++m) {
    // Counts the clusters placed so far, not the attempts, so it stays the index in
    // m_Map.mountains when one is skipped.
    const auto self = static_cast<int32_t>(m_Map.mountains.size());
    int32_t centre = -1;
    if (self == 1) {
      std::vector<int32_t> nearFirst;
      for (int32_t cell : m_Map.mountains[0].cells) {
        for (const HexCell& n : HexGrid::Around(m_Grid.CellOf(cell))) {
          if (isFree(n) && std::find(nearFirst.begin(), nearFirst.end(), m_Grid.Index(n)) == nearFirst.end()) {
            nearFirst.push_back(m_Grid.Index(n));
          }
        }
      }
      if (!nearFirst.empty()) centre = nearFirst[rng.Below(nearFirst.size())];
    }
    // Also serves the second cluster when the first is hemmed in. After 64 failed draws the
    // cluster is skipped, so a crowded map can hold fewer mountains than asked.
    for (int tries = 0; centre < 0 && tries < 64; ++tries) {
      const auto pick = static_cast<int32_t>(rng.Below(static_cast<uint64_t>(m_Grid.Size())));
      if (isFree(m_Grid.CellOf(pick))) centre = pick;
    }
    if (centre < 0) continue;

    MapMountain mountain;
    mountain.configId = ids[rng.Below(ids.size())];
    mountain.centre = centre;
    mountain.cells.push_back(centre);
    owner[centre] = self;
    const auto target = static_cast<size_t>(rng.Range(3, maxOwn));
    // The limit on attempts ends the growth where no free cell is left nearby; a target of 10 gets
    // 160 tries. The cluster may stay smaller than its target.
    for (size_t attempts = target * 16; mountain.cells.size() < target && attempts > 0; --attempts) {
      const HexCell from = m_Grid.CellOf(mountain.cells[rng.Below(mountain.cells.size())]);
      const HexCell to = HexGrid::Around(from)[rng.Below(6)];
      if (!isFree(to)) continue;
      owner[m_Grid.Index(to)] = self;
      mountain.cells.push_back(m_Grid.Index(to));
    }
    // Recorded before shared cells are appended, so that later clusters draw from cells this one
    // owns.
    ownCount.push_back(mountain.cells.size());

    // Skips cells[0], the centre: with 5 own cells the index is 1 to 4. A cluster of one cell has
    // none to give. The shared cell keeps its first owner.
    const auto shareFrom = [&](int32_t earlier) {
      const MapMountain& e = m_Map.mountains[earlier];
      if (ownCount[earlier] > 1) mountain.cells.push_back(e.cells[1 + rng.Below(ownCount[earlier] - 1)]);
    };
    if (self == 1) {
      mountain.cells.push_back(m_Map.mountains[0].centre);
      shareFrom(0);
    } else if (self > 1 && rng.Chance(1, 3)) {
      shareFrom(static_cast<int32_t>(rng.Below(static_cast<uint64_t>(self))));
    }
    m_Map.mountains.push_back(std::move(mountain));
  }
}

// Ridges: walks that keep roughly one heading, never revisit a cell of their own range, and
// carry a width of 1 to 9 that drifts by at most one per node.
void MapGenerator::TraceRanges() {
  MapRng rng = MapRng::ForStream(m_Options.seed, kRanges);
  const int32_t count = m_Options.RangeCount();
  const int64_t maxLength = std::clamp(std::min(m_Grid.Width(), m_Grid.Depth()) / 2, 4, 40);
  for (int32_t r = 0; r < count; ++r) {
    HexCell cur = m_Grid.CellOf(static_cast<int32_t>(rng.Below(static_cast<uint64_t>(m_Grid.Size()))));
    auto heading = static_cast<int>(rng.Below(6));
    auto width = static_cast<int>(rng.Range(1, 9));
    const auto length = static_cast<size_t>(rng.Range(4, maxLength));
    MapMountainRange range;
    range.key = static_cast<int32_t>(m_Map.ranges.size()) + 1;
    range.nodes.push_back({m_Grid.Index(cur), static_cast<int8_t>(width)});
    while (range.nodes.size() < length) {
      // Adding 5 modulo 6 is one step the other way, so heading 0 turns to 1 or 5.
      const int turn = rng.Chance(1, 3) ? (rng.Chance(1, 2) ? 1 : 5) : 0;
      const int options[3] = {(heading + turn) % 6, (heading + 1) % 6, (heading + 5) % 6};
      bool moved = false;
      // Takes the first direction that stays on the map and off the range's own cells; if none
      // does, the range ends here.
      for (int h : options) {
        const HexCell next = HexGrid::Around(cur)[h];
        if (!m_Grid.Contains(next)) continue;
        const int32_t index = m_Grid.Index(next);
        const bool seen = std::any_of(range.nodes.begin(), range.nodes.end(), [&](const MapRangeNode& n) { return n.index == index; });
        if (seen) continue;
        cur = next;
        heading = h;
        width = std::clamp(width + static_cast<int>(rng.Range(-1, 1)), 1, 9);
        range.nodes.push_back({index, static_cast<int8_t>(width)});
        moved = true;
        break;
      }
      if (!moved) break;
    }
    // A lone node is dropped. Keys come from the number of ranges kept, so they run on from 1
    // without gaps.
    if (range.nodes.size() >= 2) m_Map.ranges.push_back(std::move(range));
  }
}

// Roads: hex lines between the centres of neighbouring regions, pairs taken in a shuffled order;
// a line that would leave the map is not used. One point per cell: the cell's world position
// moved by up to half a unit in 1/64 steps, so the road does not run exactly through centres.
void MapGenerator::LayRoads() {
  MapRng rng = MapRng::ForStream(m_Options.seed, kRoads);
  const auto neighbours = RegionNeighbours();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (size_t a = 0; a < neighbours.size(); ++a) {
    for (int32_t b : neighbours[a]) {
      // Each pair is listed from both sides; a < b keeps one of the two.
      if (static_cast<int32_t>(a) < b) pairs.emplace_back(static_cast<int32_t>(a), b);
    }
  }
  Shuffle(pairs, rng);
  const auto wanted = static_cast<size_t>(std::max(0, m_Options.RoadCount()));
  for (const auto& [a, b] : pairs) {
    if (m_Map.roads.size() >= wanted) break;
    const auto line = HexGrid::Line(m_Grid.CellOf(m_Map.regions[a].centre), m_Grid.CellOf(m_Map.regions[b].centre));
    if (!std::all_of(line.begin(), line.end(), [&](const HexCell& c) { return m_Grid.Contains(c); })) continue;
    MapRoad road;
    road.roadId = static_cast<int32_t>(m_Map.roads.size()) + 1;
    for (const HexCell& c : line) {
      // Odd rows are shifted by half a cell: x = 3 in row 1 lies at 3.5 pitches.
      const float cx = static_cast<float>(c.x) * kCellPitchX + ((c.y & 1) ? kCellPitchX * 0.5f : 0.0f);
      const float cz = static_cast<float>(c.y) * kCellPitchZ;
      const auto jx = static_cast<float>(rng.Range(-32, 32)) / 64.0f;
      const auto jz = static_cast<float>(rng.Range(-32, 32)) / 64.0f;
      road.points.push_back({m_Grid.Index(c), cx + jx, cz + jz});
    }
    m_Map.roads.push_back(std::move(road));
  }
}

// Border cells: cells with a neighbour in another region, per region in scan order.
void MapGenerator::CollectBorders() {
  // Built in region order so that m_RegionOf indexes it directly. A region with no foreign
  // neighbour, such as the single one of a map, keeps an empty entry.
  m_Map.borders.resize(m_Map.regions.size());
  for (size_t r = 0; r < m_Map.regions.size(); ++r) m_Map.borders[r].cityId = m_Map.regions[r].id;
  std::array<int32_t, 6> around{};
  for (size_t i = 0; i < m_Map.cells.size(); ++i) {
    const int n = m_Grid.Neighbours(static_cast<int32_t>(i), around);
    for (int k = 0; k < n; ++k) {
      if (m_RegionOf[around[k]] != m_RegionOf[i]) {
        m_Map.borders[m_RegionOf[i]].cells.push_back(static_cast<int32_t>(i));
        // One foreign neighbour is enough; going on could list the cell again.
        break;
      }
    }
  }
}

}  // namespace hm
