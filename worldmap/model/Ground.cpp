/*
 * Loads a hexagonal world map from four big-endian files, or wraps a GroundData, and answers cell,
 * region, area and route queries on it. Creation checks each file in full first, then fills the
 * small tables and keeps the raw bytes; roads, borders, mountains and ranges are built from those
 * bytes on first use. Cells are lazy too: a lookup goes through CreateCell, which for a file map
 * decodes the record and wraps it in a Tiled owned by a page table. Destroy releases the cells and
 * the record buffer, after which a file map makes no more cells.
 */
#include "worldmap/model/Ground.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <bit>
#include <cstdlib>
#include <limits>
#include <unordered_set>

#include "foundation/config/TilesConfig.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/MountainRangeData.h"
#include "foundation/entity/RoadData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/utility/UT_Helper.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/MountainRangeLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledsData.h"
#include "worldmap/model/CurveGenerateManager.h"
#include "worldmap/model/GroundData.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/model/RoadPathManager.h"

namespace hm {

namespace {

// The two leading ints of the world file, W and D; the cell records start right after them.
constexpr int kHeaderSize = 8;
constexpr float kPitchX = 4.9999976f;
// The row pitch is about kPitchX times sqrt(3)/2, the row spacing of hexagons that touch side by
// side, with odd rows shifted by half a column.
constexpr float kPitchZ = 4.330125f;
constexpr float kCellY = 0.02f;

// Sequential big-endian reads over one map file. The first failure is kept with the file name
// and the offset at which it happened; later reads return 0.
class FileReader {
 public:
  // The name and the bytes are borrowed, so both must outlive the reader. The size is narrowed to
  // int, which holds because Create runs FitsBuffer on each file first.
  FileReader(std::string_view file, std::span<const uint8_t> bytes)
      : m_File(file), m_Data(bytes.data()), m_Size(static_cast<int>(bytes.size())) {}

  bool Ok() const { return m_Error.empty(); }
  const std::string& Error() const { return m_Error; }
  int Remaining() const { return m_Size - m_Pos; }

  // Since a failed reader returns 0 and stays where it is, callers can chain reads and test Ok
  // once at the end.
  int32_t Int(const char* what) {
    if (!Ok() || !Need(4, what)) return 0;
    const uint8_t* p = m_Data + m_Pos;
    m_Pos += 4;
    return pf::BigEndian::ReadI32(p);
  }
  uint8_t Byte(const char* what) { return Ok() && Need(1, what) ? m_Data[m_Pos++] : 0; }
  // `n` ints already checked to be there: how many are not in [0, size).
  int CountOutside(int n, int32_t size) {
    const uint8_t* p = m_Data + m_Pos;
    int outside = 0;
    for (int i = 0; i < n; ++i, p += 4) {
      // The unsigned comparison covers both ends at once: an index of -1 reads as 4294967295 and
      // so counts as outside.
      outside += pf::BigEndian::ReadU32(p) >= static_cast<uint32_t>(size) ? 1 : 0;
    }
    m_Pos += 4 * n;
    return outside;
  }
  bool Skip(int n, const char* what) {
    if (!Ok() || !Need(n, what)) return false;
    m_Pos += n;
    return true;
  }
  // `count` lists of (int key, int P, P items of itemSize bytes, each led by a map index); the
  // total of P, or 0 on failure. `outside` counts the items whose index is not in [0, size).
  int64_t Lists(int32_t count, const char* key, int itemSize, int32_t size, int64_t& outside) {
    int64_t total = 0;
    // A failed read or count ends the loop, so a huge `count` over a short file costs no more than
    // the lists that are there.
    for (int32_t i = 0; i < count && Ok(); ++i) {
      Skip(4, key);
      const int32_t p = Int("P");
      if (Count(p, itemSize, 0, "P")) {
        const uint8_t* item = m_Data + m_Pos;
        for (int32_t k = 0; k < p; ++k, item += itemSize)
          outside += pf::BigEndian::ReadU32(item) >= static_cast<uint32_t>(size) ? 1 : 0;
        // The product fits an int because Count has just shown that this many bytes remain.
        m_Pos += p * itemSize;
        total += p;
      }
    }
    return Ok() ? total : 0;
  }

  // A count read just before: non-negative, and count * itemSize + reserve bytes must remain.
  bool Count(int32_t count, int64_t itemSize, int64_t reserve, const char* what) {
    if (!Ok()) return false;
    if (count < 0) return Fail(m_Pos - 4, pf::Cat(what, " ", count, " is negative"));
    // The product is taken in 64 bits: a count of 1000000000 with 12-byte items would overflow an
    // int and could slip past the test. `reserve` stands for bytes that must still follow the
    // items, such as the 4 of the next count.
    if (static_cast<int64_t>(count) * itemSize + reserve > Remaining())
      return Fail(m_Pos - 4, pf::Cat(what, " ", count, " needs ", static_cast<int64_t>(count) * itemSize, " bytes, ",
                                     Remaining(), " remain"));
    return true;
  }
  bool Seek(int offset) {
    if (!Ok()) return false;
    if (offset < 0 || offset > m_Size) return Fail(offset, "offset beyond the data");
    m_Pos = offset;
    return true;
  }
  bool Fail(int offset, const std::string& what) {
    // Errors that follow from the first one are dropped. The result is false in either case, so a
    // check can return this call directly.
    if (Ok()) m_Error = pf::Cat(m_File, " at offset ", offset, ": ", what);
    return false;
  }

 private:
  bool Need(int n, const char* what) {
    if (Remaining() >= n) return true;
    return Fail(m_Pos, pf::Cat(what, ": ", n, " bytes needed, ", Remaining(), " remain"));
  }

  std::string_view m_File;
  const uint8_t* m_Data;
  int m_Size;
  int m_Pos = 0;
  std::string m_Error;
};

// Reads over bytes that the first pass has checked: no bounds test per value.
class Cursor {
 public:
  // The pointer is borrowed and carries no end: reading past what the first pass has checked is
  // undefined.
  explicit Cursor(const uint8_t* p) : m_P(p) {}
  int32_t Int() {
    const int32_t v = pf::BigEndian::ReadI32(m_P);
    m_P += 4;
    return v;
  }
  // The four bytes are put in host order as an int first, then the same bits are taken as a float;
  // a numeric conversion would change the value.
  float Float() { return std::bit_cast<float>(Int()); }
  // The int `ints` values ahead, without moving.
  int32_t Peek(int ints) const {
    Cursor c(m_P + 4 * ints);
    return c.Int();
  }
  uint8_t Byte() { return *m_P++; }

 private:
  const uint8_t* m_P;
};

// Out-of-map indices met while filling one file: one warning per file.
class SkipCount {
 public:
  explicit SkipCount(std::string_view file) : m_File(file) {}
  // The warning comes at the end of the object's life, so a named one gathers the counts of a
  // whole block, while a temporary reports at the end of its statement.
  ~SkipCount() {
    if (m_Count > 0) pf::Log::Warning(pf::Cat("Ground: ", m_File, ": ", m_Count, " map indices outside the map skipped"));
  }
  void Add(int64_t outside) { m_Count += outside; }
  bool Inside(int32_t index, int32_t size) {
    if (index >= 0 && index < size) return true;
    ++m_Count;
    return false;
  }

 private:
  std::string_view m_File;
  int64_t m_Count = 0;
};

// Holder is an unsigned type wide enough for the number of mountains. Each per-cell entry is the
// 1-based place of its mountain in `entered`, with 0 for none: the third mountain entered is
// stored as 3 and read back from entered[2].
template <class Holder>
// The mountain table: a cell belongs to the last mountain listing it, unless it is the centre
// of the mountain holding it already. Only mountains holding a cell are entered.
void FillMountains(Cursor& b, int32_t mountains, int32_t size, Holder* holders,
                   std::vector<std::array<int, 2>>& entered) {
  constexpr int kFetchAhead = 16;
  for (int32_t m = 0; m < mountains; ++m) {
    const int32_t configId = b.Int();
    const int32_t centre = b.Int();
    const uint8_t k = b.Byte();
    bool used = false;
    for (int i = 0; i < k; ++i) {
      // The cells of a mountain are scattered over the per-cell table: fetch ahead.
      if (i + kFetchAhead < k) {
        // The peek stays inside the cell list of this mountain because i + kFetchAhead < k was
        // tested. The value is still unchecked, so it is compared with the map size before it
        // becomes an address.
        const uint32_t ahead = static_cast<uint32_t>(b.Peek(kFetchAhead));
        if (ahead < static_cast<uint32_t>(size)) __builtin_prefetch(holders + ahead, 1);
      }
      const int32_t cell = b.Int();
      if (static_cast<uint32_t>(cell) >= static_cast<uint32_t>(size)) continue;
      Holder& holder = holders[cell];
      // This tests the centre of the mountain now holding the cell, not of the one being read, so
      // a later mountain cannot take over another one's centre.
      if (holder != 0 && entered[holder - 1][1] == cell) continue;
      // Entered at the first accepted cell, so a mountain whose cells are all outside or refused
      // takes no place in the table.
      if (!used) {
        entered.push_back({configId, centre});
        used = true;
      }
      // The mountain was pushed last, so the size of the table is its 1-based place.
      holder = static_cast<Holder>(entered.size());
    }
  }
  // The caller reserved room for each mountain in the file; those left out give their space back
  // here.
  entered.shrink_to_fit();
}

// Positions and offsets into the files are kept as int, so larger input has to be refused before a
// reader narrows its size.
bool FitsBuffer(size_t size) { return size <= static_cast<size_t>(std::numeric_limits<int>::max()); }

// The road table from a checked road file; cells outside the map are left out.
RoadPathManager::Table BuildRoadTable(const std::vector<uint8_t>& bytes, int32_t size, int64_t points) {
  Cursor r(bytes.data());
  const int32_t count = r.Int();
  // `points` is the total from the first pass, outside cells included, so it is an upper bound on
  // what gets added.
  RoadPathConfigData::Builder roads(static_cast<size_t>(count), static_cast<size_t>(points));
  std::vector<RoadPathConfigData::Point> kept;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t roadId = r.Int();
    const int32_t p = r.Int();
    kept.clear();
    for (int32_t k = 0; k < p; ++k) {
      const int32_t cell = r.Int();
      const float x = r.Float();
      const float z = r.Float();
      if (static_cast<uint32_t>(cell) < static_cast<uint32_t>(size)) kept.push_back({cell, x, z});
    }
    // A road is added even if none of its points lie on the map; `kept` is reused from road to
    // road to spare allocations.
    roads.Add(roadId, kept);
  }
  return roads.Finish();
}

// The mountain ranges from a checked range file: a repeated key extends its range, a repeated
// cell keeps its first place.
void FillRanges(const std::vector<uint8_t>& bytes, int32_t size, std::map<int, Ground::RangeNodes>& ranges) {
  Cursor r(bytes.data());
  int64_t repeated = 0;
  const int32_t count = r.Int();
  std::vector<int32_t> sorted;
  std::array<uint64_t, 64> filter;
  auto hint = ranges.end();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t key = r.Int();
    // For a key already present this returns the existing entry, so its new cells are appended to
    // the old ones. The hint only affects speed; keys in another order still land in the right
    // place.
    hint = ranges.try_emplace(hint, key);
    Ground::RangeNodes& nodes = hint->second;
    ++hint;  // keys mostly come in ascending order
    const size_t before = nodes.size();
    const int32_t points = r.Int();
    nodes.reserve(before + static_cast<size_t>(points));
    for (int32_t p = 0; p < points; ++p) {
      const int32_t cell = r.Int();
      // The width byte is signed: 0xFF is stored as -1, not 255.
      const int32_t width8 = static_cast<int8_t>(r.Byte());
      if (static_cast<uint32_t>(cell) < static_cast<uint32_t>(size)) nodes.emplace_back(cell, width8);
    }
    // The cells of a range are distinct; a repeated one keeps its first place. A 4096-bit
    // filter clears the usual range of distinct cells; a clash is settled by sorting.
    filter.fill(0);
    bool clash = false;
    // All cells of the range are tested, not just the new ones, since a repeated key may bring
    // back a cell from its earlier list.
    for (const auto& node : nodes) {
      // The low 12 bits pick one of 64 * 64 filter bits. Cells 5 and 4101 share bit 5 and raise a
      // clash although they differ, while equal cells always clash, so a range without a clash has
      // no repeats.
      const uint32_t bit = static_cast<uint32_t>(node.first) & 4095u;
      clash |= (filter[bit >> 6] >> (bit & 63) & 1) != 0;
      filter[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
    if (!clash) continue;
    sorted.clear();
    for (const auto& node : nodes) sorted.push_back(node.first);
    std::sort(sorted.begin(), sorted.end());
    // Sorting a copy keeps the order of the range itself; when no equal neighbours show up, the
    // clash was only a shared bit.
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) continue;
    std::unordered_set<int32_t> seen;
    Ground::RangeNodes kept;
    // Walking in file order with a set keeps the first place of each cell and leaves the order of
    // the others as it was.
    for (const auto& node : nodes) {
      if (seen.insert(node.first).second) {
        kept.push_back(node);
      } else {
        ++repeated;
      }
    }
    nodes = std::move(kept);
  }
  if (repeated > 0)
    pf::Log::Warning(pf::Cat("Ground: ", Ground::kMountainFile, ": ", repeated, " repeated range cells skipped"));
}

// Header of the world file: W and D in range, and the records plus both counts present.
bool CheckWorldHeader(FileReader& r, int32_t& width, int32_t& depth) {
  width = r.Int("W");
  depth = r.Int("D");
  if (!r.Ok()) return false;
  // Both sides are bounded before they are multiplied, so neither a negative nor a huge side
  // reaches the size calculation.
  if (width < 1 || width > Ground::kMaxSide) return r.Fail(0, pf::Cat("W ", width, " is outside 1 to ", Ground::kMaxSide));
  if (depth < 1 || depth > Ground::kMaxSide) return r.Fail(4, pf::Cat("D ", depth, " is outside 1 to ", Ground::kMaxSide));
  const int64_t records = static_cast<int64_t>(width) * depth * Ground::dataSize;
  // The extra 8 bytes are the region and mountain counts after the records. Passing this test also
  // shows that the seek offset below fits an int.
  if (records + 8 > r.Remaining())
    return r.Fail(kHeaderSize, pf::Cat(width, " x ", depth, " cells need ", records + 8, " bytes, ", r.Remaining(), " remain"));
  return r.Seek(static_cast<int>(kHeaderSize + records));
}

}  // namespace

Ground::Ground()
    : m_EvenOffsets{{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {0, -1}, {1, -1}},
      m_UnevenOffsets{{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}} {}

Ground::~Ground() = default;

// The buffers are taken by value so that those needed later can be moved into the map. On bad
// input the result is null and an error is logged, with the static map dimensions left as they
// were.
std::unique_ptr<Ground> Ground::Create(std::vector<uint8_t> mapdata, std::vector<uint8_t> roaddata,
                                       std::vector<uint8_t> mountain, std::vector<uint8_t> cityborder) {
  if (!FitsBuffer(mapdata.size()) || !FitsBuffer(roaddata.size()) || !FitsBuffer(mountain.size()) ||
      !FitsBuffer(cityborder.size())) {
    pf::Log::Error("Ground: a map data file is larger than a buffer can hold");
    return nullptr;
  }

  // Pass 1: every count against the bytes that remain, before anything is allocated. The
  // totals found here size the tables of pass 2.
  int32_t width = 0, depth = 0;
  int64_t roadPoints = 0, mountainsOutside = 0, roadsOutside = 0, rangesOutside = 0, bordersOutside = 0;
  int32_t mountainCount = 0;
  {
    FileReader world(kWorldFile, mapdata);
    if (CheckWorldHeader(world, width, depth)) {
      const int32_t regions = world.Int("C");
      // A region item is two ints, id and centre; the reserved 4 bytes keep room for the mountain
      // count that follows.
      if (world.Count(regions, 8, 4, "C")) world.Skip(regions * 8, "C items");
      mountainCount = world.Int("M");
      // The shortest mountain takes 9 bytes: id, centre and a K byte of 0.
      if (world.Count(mountainCount, 9, 0, "M")) {
        // Every cell is read (streaming through the section) to count those outside the map.
        for (int32_t m = 0; m < mountainCount && world.Ok(); ++m) {
          world.Skip(8, "mountain id and centre");
          const uint8_t k = world.Byte("K");
          if (world.Count(k, 4, 0, "K")) mountainsOutside += world.CountOutside(k, width * depth);
        }
      }
    }
    FileReader roads(kRoadFile, roaddata);
    const int32_t r = roads.Int("R");
    // A list takes at least 8 bytes, its key and its count. A road point is 12 bytes: cell, x and
    // z.
    if (roads.Count(r, 8, 0, "R")) roadPoints = roads.Lists(r, "RoadID", 12, width * depth, roadsOutside);
    FileReader ranges(kMountainFile, mountain);
    const int32_t n = ranges.Int("N");
    // A range item is 5 bytes, a cell and a one-byte width.
    if (ranges.Count(n, 8, 0, "N")) ranges.Lists(n, "range key", 5, width * depth, rangesOutside);
    FileReader borders(kBorderFile, cityborder);
    const int32_t c = borders.Int("N");
    if (borders.Count(c, 8, 0, "N")) borders.Lists(c, "city id", 4, width * depth, bordersOutside);
    // The readers are looked at in this order, and only the first failure found is logged.
    for (FileReader* f : {&world, &roads, &ranges, &borders}) {
      if (!f->Ok()) {
        pf::Log::Error(pf::Cat("Ground: map data file ", f->Error()));
        return nullptr;
      }
    }
  }

  // Pass 2: the files are sound; fill the map.
  std::unique_ptr<Ground> g(new Ground());
  const int32_t size = width * depth;
  g->m_Width = width;
  g->m_Depth = depth;
  g->m_CellCount = size;
  // Rounded up so that a last, partly used page has a slot. The pages themselves stay null until a
  // cell on them is asked for.
  g->Tileds.resize((size + kPage - 1) / kPage);
  // These are static and follow the map created last; GameScene falls back on MAP_WIDTH when it
  // has no map.
  MAP_WIDTH = width;
  MAP_DEPTH = depth;
  MAP_SIZE = size;

  g->MAP_MAXSIZEX = static_cast<float>(width) * kPitchX;
  // The upper bounds scale with the map: a depth of 107 gives 100 * 4.330125, about 433. The lower
  // bounds are fixed and equal about five column pitches and minus seven row pitches.
  g->MAP_MAXSIZEZ = static_cast<float>(depth - 7) * kPitchZ;
  g->MAP_MINSIZEX = 24.999989f;
  g->MAP_MINSIZEZ = -30.310875f;
  CeilSize[0] = kPitchX;
  CeilSize[1] = kPitchZ;
  pf::Log::Info(pf::Cat("加载完成,地图大小为", size));

  {
    // Starts at the region count, right behind the last cell record.
    Cursor b(mapdata.data() + kHeaderSize + static_cast<size_t>(size) * dataSize);
    SkipCount skipped(kWorldFile);
    const int32_t regions = b.Int();
    g->citynodedic.reserve(static_cast<size_t>(regions));
    for (int32_t i = 0; i < regions; ++i) {
      const int32_t id = b.Int();
      const int32_t centre = b.Int();
      // A region with its centre outside the map gets no entry; a repeated id takes the later
      // centre.
      if (skipped.Inside(centre, size)) g->citynodedic[id] = centre;
    }
    pf::Log::Info(pf::Cat("iCityCount", regions));
    const int32_t mountains = b.Int();
    pf::Log::Info(pf::Cat("iMountainCount", mountains));
    // The mountain table is built on its first query; its skipped cells are counted now.
    g->m_MountainSection =
        static_cast<int>(kHeaderSize + static_cast<size_t>(size) * dataSize + 4 + 8 * static_cast<size_t>(regions));
    // The offset points at the mountain count again, past the header, the records, the region
    // count and the region pairs. With 3 regions that is 8 + 4 + 24 = 36 bytes plus the records.
    // BuildMountains starts reading there.
    g->m_MountainsPending = true;
    // Added before the block ends, so bad region centres and bad mountain cells come out as one
    // warning.
    skipped.Add(mountainsOutside);
  }
  // Decoding reads the cell records in place; the tables after them stay in the buffer rather
  // than copying the records out.
  g->m_mapbuffer = ByteBuffer(std::move(mapdata));
  // The side files' tables are built on their first query, from the kept bytes; the cells
  // they skip were counted by the first pass.
  SkipCount(kRoadFile).Add(roadsOutside);
  SkipCount(kMountainFile).Add(rangesOutside);
  SkipCount(kBorderFile).Add(bordersOutside);
  // The road bytes have two readers, the cell flags of this map and the road table, each built on
  // its own first use. Shared ownership keeps them until both are through, even if the map goes
  // first.
  g->m_RoadBytes = std::make_shared<const std::vector<uint8_t>>(std::move(roaddata));
  RoadPathManager::InitializeLater([bytes = g->m_RoadBytes, size, roadPoints](RoadPathManager::Table& table) {
    table = BuildRoadTable(*bytes, size, roadPoints);
  });
  CurveGenerateManager::SetCurveData(5, 1.5f, 20.0f);
  // The bytes move into the closure, and the table drops the closure once it has run, so they last
  // only until the ranges are first read.
  g->mountainrange.Defer([bytes = std::move(mountain), size](std::map<int, RangeNodes>& ranges) {
    FillRanges(bytes, size, ranges);
  });
  g->m_BorderBytes = std::move(cityborder);
  g->m_BordersPending = true;
  return g;
}

// Marks the cells that lie on a road, one byte each, for Decode. It must run once only: it takes
// the byte pointer out of the map, and a second run would find it null.
void Ground::BuildRoadNodes() const {
  const std::shared_ptr<const std::vector<uint8_t>> bytes = std::move(m_RoadBytes);
  m_RoadBytes.reset();
  _roadNodes.assign(static_cast<size_t>(m_CellCount), 0);
  Cursor r(bytes->data());
  const int32_t count = r.Int();
  for (int32_t i = 0; i < count; ++i) {
    r.Int();  // road id
    const int32_t p = r.Int();
    for (int32_t k = 0; k < p; ++k) {
      const int32_t cell = r.Int();
      // The coordinates are not needed here but must be read over, or the next cell would be taken
      // from the wrong place.
      r.Int();  // x
      r.Int();  // z
      if (static_cast<uint32_t>(cell) < static_cast<uint32_t>(m_CellCount)) _roadNodes[cell] = 1;
    }
  }
}

void Ground::BuildBorders() const {
  m_BordersPending = false;
  // The bytes move into a local, so the file's memory is freed when the tables are done.
  const std::vector<uint8_t> bytes = std::move(m_BorderBytes);
  m_BorderBytes = {};
  citybordernodes.assign(static_cast<size_t>(m_CellCount), 0);
  Cursor r(bytes.data());
  const int32_t count = r.Int();
  m_Borders.reserve(static_cast<size_t>(count));
  // What remains after the list count and the 8 bytes per list is cells. Two lists of 3 and 5
  // cells take 4 + 16 + 32 = 52 bytes, and (52 - 4 - 16) / 4 = 8.
  m_BorderCells.reserve((bytes.size() - 4 - 8 * static_cast<size_t>(count)) / 4);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = r.Int();
    // While the ids ascend, each one is new and the id index waits for its first query.
    uint32_t place = static_cast<uint32_t>(m_Borders.size());
    if (m_BorderSlots.empty() && (m_Borders.empty() || id > m_Borders.back().id)) {
      m_Borders.push_back({id, 0, 0});
    } else {
      // For ids 3, 7, 5 the first two are appended without an index; 5 breaks the order, so 3 and
      // 7 are indexed now and each later id is looked up. Sizing by the full count means the index
      // never has to grow while lists are read.
      if (m_BorderSlots.empty()) IndexBorders(static_cast<size_t>(count));
      BorderSlot* slot = BorderSlotOf(id);
      if (slot->place == kNoBorder) {
        *slot = {id, place};
        m_Borders.push_back({id, 0, 0});
      }
      place = slot->place;
    }
    // A later list of a city replaces its earlier one.
    BorderList& list = m_Borders[place];
    // A city's cells are one slice of the shared array. Replacing a list points the slice at the
    // new cells and leaves the earlier ones behind unused.
    list.first = static_cast<uint32_t>(m_BorderCells.size());
    const int32_t points = r.Int();
    for (int32_t p = 0; p < points; ++p) {
      const int32_t cell = r.Int();
      if (static_cast<uint32_t>(cell) >= static_cast<uint32_t>(m_CellCount)) continue;
      m_BorderCells.push_back(cell);
      citybordernodes[cell] = 1;
    }
    list.count = static_cast<uint32_t>(m_BorderCells.size()) - list.first;
  }
}

void Ground::BuildMountains() const {
  m_MountainsPending = false;
  // A released buffer has nothing to read, and the table stays empty.
  if (m_mapbuffer.GetTop() == 0) return;
  Cursor b(m_mapbuffer.GetArray() + m_MountainSection);
  const int32_t mountains = b.Int();
  m_Mountains.reserve(static_cast<size_t>(mountains));
  // Places run from 1 up to the number of mountains, so below 0xFFFF they fit 16 bits and the
  // per-cell table takes less memory; larger files use the wide table.
  if (mountains < 0xFFFF) {
    m_MountainOf.assign(static_cast<size_t>(m_CellCount), 0);
    FillMountains(b, mountains, m_CellCount, m_MountainOf.data(), m_Mountains);
  } else {
    m_MountainOfWide.assign(static_cast<size_t>(m_CellCount), 0);
    FillMountains(b, mountains, m_CellCount, m_MountainOfWide.data(), m_Mountains);
  }
}

// Builds an open-addressing index from city id to its place in m_Borders. The slot count is a
// power of two, at least 16 and at least twice the entries: 20 cities need 40 slots and get 64. At
// most half are taken, so a search always meets a free slot and ends.
void Ground::IndexBorders(size_t expected) const {
  size_t slots = 16;
  while (slots < 2 * std::max(expected, m_Borders.size())) slots <<= 1;
  m_BorderSlots.assign(slots, BorderSlot{0, kNoBorder});
  for (size_t i = 0; i < m_Borders.size(); ++i) *BorderSlotOf(m_Borders[i].id) = {m_Borders[i].id, static_cast<uint32_t>(i)};
}

const Ground::BorderSlot* Ground::FindBorder(int32_t id) const {
  EnsureBorders();
  // Even without cities this makes 16 free slots, which gives BorderSlotOf something to search and
  // keeps the index from being rebuilt on each query.
  if (m_BorderSlots.empty()) IndexBorders(0);
  const BorderSlot* slot = BorderSlotOf(id);
  return slot->place == kNoBorder ? nullptr : slot;
}

// Finds the slot holding `id`, or the free slot where it would go; callers tell them apart by
// kNoBorder. The index must exist already, as the mask and the shift come from its size.
Ground::BorderSlot* Ground::BorderSlotOf(int32_t id) const {
  const size_t mask = m_BorderSlots.size() - 1;
  const int bits = std::countr_zero(m_BorderSlots.size());
  // The multiplication spreads nearby ids, and its top bits pick the first slot: with 16 slots,
  // bits is 4 and the shift 60. From there the search moves one slot at a time and wraps around
  // through the mask.
  size_t i = static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
  while (m_BorderSlots[i].place != kNoBorder && m_BorderSlots[i].id != id) i = (i + 1) & mask;
  return &m_BorderSlots[i];
}

// The GroundData is not owned and has to outlive the map, which reads its cells and sizes on
// demand. MAP_WIDTH and MAP_DEPTH are not touched here.
std::unique_ptr<Ground> Ground::Create(GroundData* groundData) {
  if (groundData == nullptr) {
    pf::Log::Error("Ground: no GroundData for the scene map");
    return nullptr;
  }
  std::unique_ptr<Ground> g(new Ground());
  g->m_GroundData = groundData;
  g->m_CellCount = static_cast<int>(groundData->TiledDatas.size());
  g->Tileds.resize((g->m_CellCount + kPage - 1) / kPage);
  MAP_SIZE = g->m_CellCount;
  // The axes are the other way round from a file map: x runs over the columns at kPitchZ and z
  // over the rows at kPitchX.
  g->MAP_MAXSIZEX = static_cast<float>(groundData->MAX_COL - 7) * kPitchZ;
  g->MAP_MAXSIZEZ = static_cast<float>(groundData->MAX_ROW - 7) * kPitchX;
  g->MAP_MINSIZEX = -4.330125f;
  g->MAP_MINSIZEZ = -14.999992f;
  return g;
}

void Ground::Destroy() {
  for (auto& page : Tileds) {
    if (!page) continue;
    for (auto& cell : *page) {
      // Each cell gets its own Destroy call before its page is freed; pointers handed out earlier
      // dangle from then on.
      if (cell) cell->Destroy();
    }
    page.reset();
  }
  // This has to come before the buffer is cleared, since the table is read out of it.
  if (m_MountainsPending) BuildMountains();  // the table outlives the buffer
  m_mapbuffer.Clear();
  ClearAllTroopEntity();
}

// The high bits of the index pick the page and the low bits the place on it, so memory is spent
// only on pages in use. The index must be in range already. The returned slot can be empty.
std::unique_ptr<Tiled>* Ground::Slot(int index) const {
  auto& page = Tileds[index >> kPageBits];
  if (!page) page = std::make_unique<std::array<std::unique_ptr<Tiled>, kPage>>();
  return &(*page)[index & (kPage - 1)];
}

// Config id and centre of the mountain holding the cell; the stored place is 1-based, hence the
// step back by one.
std::optional<std::array<int, 2>> Ground::mountaindic(int index) const {
  const int holder = MountainHolder(index);
  if (holder == 0) return std::nullopt;
  return m_Mountains[holder - 1];
}

// --- geometry ---------------------------------------------------------------------------------

int Ground::RowLength() const { return IsFileMap() ? m_Width : m_GroundData->MAX_ROW; }

bool Ground::Contains(int x, int y) const {
  if (x < 0 || y < 0) return false;
  if (IsFileMap()) {
    if (x >= m_Width || y >= m_Depth) return false;
  } else if (x >= m_GroundData->MAX_ROW) {
    return false;
  }
  // On a GroundData map y has no bound of its own: the running index decides. With rows of 10 and
  // 25 cells, (4,2) is index 24 and inside, while (5,2) is 25 and outside. The 64-bit sum keeps a
  // large y from wrapping back into range.
  const int64_t index = static_cast<int64_t>(x) + static_cast<int64_t>(y) * RowLength();
  return index < CellCount();
}

// Plain arithmetic without a bounds check: a column past the row's end yields a cell of the next
// row, so test with Contains first.
int Ground::TiledPos2Index(int x, int y) const { return x + y * RowLength(); }

Ground::Pos Ground::Index2TiledPos(int index) const {
  const int row = RowLength();
  // A map with no row length would otherwise divide by zero.
  if (row <= 0) return {0, 0};
  return {index % row, index / row};
}

pf::Vec3 Ground::GetTilePosition(int index) const {
  const Pos p = Index2TiledPos(index);
  // Odd rows sit half a pitch to the right: cell (3,1) is at about x = 15 + 2.5 = 17.5 and z =
  // 4.33.
  const float x = static_cast<float>(p[0]) * CeilSize[0] + ((p[1] & 1) != 0 ? CeilSize[0] * 0.5f : 0.0f);
  return pf::Vec3(x, kCellY, static_cast<float>(p[1]) * CeilSize[1]);
}

// --- records ----------------------------------------------------------------------------------

void Ground::Decode(int index, MapTileData& d) const {
  ByteBuffer& b = m_mapbuffer;
  // The buffer has one read position, so the fields below have to be read in record order: four
  // bytes, a short, then an int.
  b.SetPosition(kHeaderSize + index * dataSize);
  d.i32Index = index;
  d.i32Terrain = b.ReadUnsignedByte();
  d.i32Cropland = b.ReadUnsignedByte();
  d.i32Lv = b.ReadUnsignedByte();
  d.i32State = b.ReadUnsignedByte();
  d.i32Country = b.ReadShort();
  d.i32Region = b.ReadInt();
  EnsureRoadNodes();
  d.i32RoadType = _roadNodes[index] ? 0 : -1;
  d.i32RoadAngle = 0;
  // A cell outside all mountains counts as its own centre; inside a mountain only the centre cell
  // does.
  d.isCenter = true;
  // The config id comes from the first source that applies: the mountain, cropland, terrain, then
  // the fixed default. At level 3, cropland 2 gives 2 * 1000 + 3 - 1 = 2002, while terrain 2 gives
  // 2003.
  if (const int holder = MountainHolder(index); holder != 0) {
    d.i32ConfigID = m_Mountains[holder - 1][0];
    d.isCenter = m_Mountains[holder - 1][1] == index;
  } else if (d.i32Cropland > 0) {
    d.i32ConfigID = d.i32Cropland * 1000 + d.i32Lv - 1;
  } else if (d.i32Terrain > 0) {
    d.i32ConfigID = d.i32Terrain * 1000 + d.i32Lv;
  } else {
    d.i32ConfigID = 10000;
  }
  // A slot of 0 means the type has not been looked up yet. Tid is then 0 for the moment, and
  // EnsureDecoded sets it after its config lookup.
  const uint16_t tid = Bit(m_TidSlot, index, uint16_t{0});
  d.Tid = tid > 0 ? m_TidValues[tid - 1] : 0;
  d.v2Pos = Index2TiledPos(index);
  // The same formula as in GetTilePosition; the two must agree, or range entities would not line
  // up with their cells.
  const float x = static_cast<float>(d.v2Pos[0]) * CeilSize[0] + ((d.v2Pos[1] & 1) != 0 ? CeilSize[0] * 0.5f : 0.0f);
  d.v3Position = pf::Vec3(x, kCellY, static_cast<float>(d.v2Pos[1]) * CeilSize[1]);
  d.f32PositionX = d.v3Position.x;
  d.f32PositionZ = d.v3Position.z;
  d.i32Ground = 0;
}

// Looks up the type of a cell once and remembers it; the rest of the record is decoded anew
// whenever `out` asks for it. The index must be in range on a file map whose buffer is still
// there.
void Ground::EnsureDecoded(int index, MapTileData* out) {
  MapTileData local;
  MapTileData& d = out ? *out : local;
  if (m_TidSlot.empty()) m_TidSlot.assign(static_cast<size_t>(m_CellCount), 0);
  if (m_TidSlot[index] != 0) {
    if (out) Decode(index, d);
    return;
  }
  Decode(index, d);
  const TilesConfig* row = MapServices::Tiles(d.i32ConfigID);
  // A config id without a row is remembered as type 0, so it is not looked up again.
  const int32_t tid = row ? row->type : 0;
  // Few distinct types: a cell keeps the place of its type (interned on first sight).
  auto it = std::find(m_TidValues.begin(), m_TidValues.end(), tid);
  if (it == m_TidValues.end()) {
    if (m_TidValues.size() >= 0xFFFF) {
      pf::Log::Warning(pf::Cat("Ground: too many distinct cell types; type ", tid, " of cell ", index, " read as 0"));
      it = std::find(m_TidValues.begin(), m_TidValues.end(), 0);
      if (it == m_TidValues.end()) it = m_TidValues.insert(m_TidValues.end(), 0);
    } else {
      it = m_TidValues.insert(m_TidValues.end(), tid);
    }
  }
  // Stored as place plus one, so that 0 keeps meaning "not decoded"; the first type seen is stored
  // as 1.
  m_TidSlot[index] = static_cast<uint16_t>(it - m_TidValues.begin() + 1);
  d.Tid = tid;
  // Reached once per cell because of the early return above, which lets UpdateTile stop when this
  // equals the cell count.
  ++_tileinitnum;
}

bool Ground::IsDecoded(int index) const { return Bit(m_TidSlot, index, uint16_t{0}) != 0; }

MapTileData Ground::GetTileData(int index) {
  MapTileData d;
  // A GroundData map, an index out of range and a destroyed map all yield a default record.
  if (!IsFileMap() || index < 0 || index >= m_CellCount || m_mapbuffer.GetTop() == 0) return d;
  EnsureDecoded(index, &d);
  return d;
}

// Decodes the map little by little, in a square around _lastrefreshIndex that widens from call to
// call. Cells done by earlier calls cost only a flag test.
void Ground::UpdateTile() {
  if (!IsFileMap() || _tileinitnum >= m_CellCount) return;
  const Pos c = Index2TiledPos(_lastrefreshIndex);
  const int r = _refreshview;
  int decoded = 0;
  for (int x = c[0] - r; x < c[0] + r; ++x) {
    for (int y = c[1] - r; y < c[1] + r; ++y) {
      if (!Contains(x, y)) continue;
      const int index = x + y * m_Width;
      if (IsDecoded(index)) continue;
      EnsureDecoded(index);
      // The work per call is capped: it stops after the 201st new cell, and the next call goes
      // over the same square again.
      if (++decoded > 200) return;
    }
  }
  // The square widens only after a pass with fewer than 200 new cells. After exactly 200 it stays,
  // and a further call at the same place finds nothing left and widens it.
  if (decoded < 200) ++_refreshview;
}

// --- cells ------------------------------------------------------------------------------------

Tiled* Ground::CreateCell(int index) {
  // The page owns the cell, and an existing one is handed back, so repeated lookups give the same
  // pointer until Destroy.
  std::unique_ptr<Tiled>& slot = *Slot(index);
  if (slot) return slot.get();
  if (IsFileMap()) {
    if (m_mapbuffer.GetTop() == 0) return nullptr;  // destroyed
    slot = std::make_unique<Tiled>(GetTileData(index));
  } else {
    TiledsData* view = m_GroundData->TiledDatas[index].Get();
    // The slot stays empty when there is no view, so a later call tries again.
    if (view == nullptr) return nullptr;
    slot = std::make_unique<Tiled>(*view, index);
  }
  return slot.get();
}

Tiled* Ground::GetTiledByPos(int x, int y) {
  if (!Contains(x, y)) return nullptr;
  return CreateCell(x + y * RowLength());
}

Tiled* Ground::GetTiledByIndex(int idx) {
  if (idx < 0 || idx >= CellCount()) return nullptr;
  return CreateCell(idx);
}

// Returns the cell only if an earlier lookup has made it; neither a cell nor a page is created
// here.
Tiled* Ground::GetPresidentTiledByPos(int x, int y) const {
  if (!Contains(x, y)) return nullptr;
  const auto& page = Tileds[(x + y * RowLength()) >> kPageBits];
  return page ? (*page)[(x + y * RowLength()) & (kPage - 1)].get() : nullptr;
}

Tiled* Ground::GetTiledByKey(std::string_view key) {
  auto number = [](std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text has to be used up: "[12,7]" gives 12 and 7, but "[12, 7]" is refused for its
    // space.
    return ec == std::errc() && ptr == end;
  };
  int x = 0, y = 0;
  const bool bracketed = key.size() >= 2 && key.front() == '[' && key.back() == ']';
  const std::string_view inner = bracketed ? key.substr(1, key.size() - 2) : std::string_view();
  const size_t comma = inner.find(',');
  if (!bracketed || comma == std::string_view::npos || !number(inner.substr(0, comma), x) ||
      !number(inner.substr(comma + 1), y)) {
    pf::Log::Debug(pf::Cat("Ground: cell key \"", key, "\" is not [x,y]"));
    return nullptr;
  }
  return GetTiledByPos(x, y);
}

pf::Vec3 Ground::GetWorldPosByTiledPos(const Pos& pos) {
  Tiled* cell = GetTiledByPos(pos);
  // A missing cell gives (1,1,1) here, whereas GameScene answers with the zero vector.
  return cell ? cell->position : pf::Vec3(1, 1, 1);
}

std::string Ground::GetTiledBuildingNameByPos(int x, int y) {
  Tiled* cell = GetTiledByPos(x, y);
  if (cell == nullptr) return {};
  const Json& data = cell->building.data;
  if (!data.is_object()) return {};
  auto it = data.find("name");
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// --- tables -----------------------------------------------------------------------------------

std::vector<int> Ground::GetAllCityRange() const {
  EnsureBorders();
  std::vector<int> ids;
  ids.reserve(m_Borders.size());
  // Ids come in the order in which the border file first names them.
  for (const BorderList& list : m_Borders) ids.push_back(list.id);
  return ids;
}

std::vector<int> Ground::RegionBorder(int cityconfigid) const {
  const BorderSlot* slot = FindBorder(cityconfigid);
  if (slot == nullptr) return {};
  const BorderList& list = m_Borders[slot->place];
  // Returns a copy of the city's slice; an unknown city gives an empty list.
  return std::vector<int>(m_BorderCells.begin() + list.first, m_BorderCells.begin() + list.first + list.count);
}

const std::vector<int>& Ground::RegionArea(int cityconfigid) {
  if (auto cached = boderCatch.find(cityconfigid); cached != boderCatch.end()) return cached->second;
  // The entry is made before the checks, so a city without a known centre is cached as an empty
  // area and not searched again.
  std::vector<int>& area = boderCatch[cityconfigid];
  auto centre = citynodedic.find(cityconfigid);
  if (centre == citynodedic.end() || !IsFileMap()) return area;
  // The centre belongs to the area whatever region its own record names.
  std::unordered_set<int> seen{centre->second};
  area.push_back(centre->second);
  const Pos c = Index2TiledPos(centre->second);
  auto visit = [&](int x, int y, bool& found) {
    if (!Contains(x, y)) return;
    const int index = x + y * m_Width;
    MapTileData d;
    EnsureDecoded(index, &d);
    if (d.i32Region != cityconfigid) return;
    // Set for cells already seen as well, since it tells whether the ring still touches the
    // region, not whether it added something.
    found = true;
    if (seen.insert(index).second) area.push_back(index);
  };
  // Walks square rings around the centre until one holds no cell of the region. Parts beyond such
  // a gap are not reached, and rings wholly off the map end the loop too. The four sides share
  // their corners: ring 1 makes 12 visits for 8 cells, and `seen` drops the repeats.
  for (int r = 1;; ++r) {
    bool found = false;
    for (int y = c[1] - r; y <= c[1] + r; ++y) visit(c[0] - r, y, found);
    for (int y = c[1] - r; y <= c[1] + r; ++y) visit(c[0] + r, y, found);
    for (int x = c[0] - r; x <= c[0] + r; ++x) visit(x, c[1] + r, found);
    for (int x = c[0] - r; x <= c[0] + r; ++x) visit(x, c[1] - r, found);
    if (!found) break;
  }
  return area;
}

std::map<int, const Ground::RangeNodes*> Ground::tryGetMountainRange(const std::vector<int>& cells) {
  std::map<int, const RangeNodes*> found;
  for (int cell : cells) {
    if (auto cached = mountainCach.find(cell); cached != mountainCach.end()) {
      if (auto range = mountainrange.find(cached->second); range != mountainrange.end())
        found.emplace(range->first, &range->second);
      continue;
    }
    // Cells known to lie in no range are remembered, because finding that out takes a scan over
    // all ranges.
    if (m_NoRange.contains(cell)) continue;
    bool any = false;
    for (const auto& [key, nodes] : mountainrange) {
      for (const auto& node : nodes) {
        if (node.first != cell) continue;
        // The result points into the range table rather than copying it, so it is valid only while
        // that table is unchanged.
        found.emplace(key, &nodes);
        mountainCach[cell] = key;
        any = true;
        // Leaves only this range; the others are still scanned, as a cell can lie in more than
        // one.
        break;
      }
    }
    if (!any) m_NoRange.insert(cell);
  }
  return found;
}

void Ground::RefreashMountainRange(const std::vector<int>& cells) {
  if (cells.empty()) return;
  pf::EntityComponent* entities = GameEntry::Entity();
  for (const auto& [key, nodes] : tryGetMountainRange(cells)) {
    // A range already recorded is not shown twice, even if several windows touch it.
    if (_mountainrangentity.contains(key)) continue;
    std::vector<MountainRangeNode> list;
    list.reserve(nodes->size());
    for (const auto& [cell, width] : *nodes) list.emplace_back(GetTilePosition(cell), width);
    auto data = std::make_shared<MountainRangeData>(EntityExtension::GenerateSerialId(entities), std::move(list));
    // Recorded only when the show was requested, so a later window tries again.
    if (EntityExtension::ShowEntity<MountainRangeLogic>(entities, std::string(mountainRangePath),
                                                        EntityGroup::Terrain, data) != 0)
      _mountainrangentity[key] = data;
  }
}

namespace {

// Shared by the range and road records. An entity still loading is hidden as well, or it would
// appear after its record is gone. The records are cleared even without an entity component.
template <class Records>
void HideRecorded(Records& records) {
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities != nullptr) {
    for (const auto& [key, data] : records) {
      const int id = data->Id();
      if (entities->HasEntity(id) || entities->IsLoadingEntity(id)) entities->HideEntity(id);
    }
  }
  records.clear();
}

}  // namespace

void Ground::ClearMountainRange() { HideRecorded(_mountainrangentity); }

void Ground::RefreashRoad(const std::vector<int>& roadnode) { (void)roadnode; }

void Ground::ClearRoad() { HideRecorded(_roadentity); }

// --- distances, angles, areas -------------------------------------------------------------------

int Ground::GetTiledDistance(const Pos& one, const Pos& two) {
  // The sum of column and row differences, not a count of hex steps: (0,1) and (1,0) touch but are
  // 2 apart.
  return std::abs(one[0] - two[0]) + std::abs(one[1] - two[1]);
}

float Ground::GetAngle(pf::Vec3 a, pf::Vec3 b, pf::Vec3 dir) { return UT_Helper::GetAngle(a, b, dir); }

// Appends the hexagon around curPos row by row, without clipping to the map. A row loses one cell
// for each step away from the centre row, which makes 7 cells for radius 1 and 19 for radius 2.
void Ground::AreaPositions(const Pos& curPos, int radius, std::vector<Pos>& out) const {
  const int x = curPos[0];
  const int y = curPos[1];
  const bool centreOdd = (y & 1) != 0;
  for (int dy = -radius; dy <= radius; ++dy) {
    const int row = y + dy;
    const int ady = std::abs(dy);
    // From an odd centre row, the even rows start one column later to make up for the half-cell
    // shift. Around (5,3) with radius 1, row 2 holds columns 5 and 6; around (5,2), row 1 holds 4
    // and 5.
    const int s = centreOdd && row % 2 <= 0 ? 1 : 0;
    const int first = x - radius + ady / 2 + s;
    const int count = 2 * radius + 1 - ady;
    for (int i = 0; i < count; ++i) out.push_back({first + i, row});
  }
}

std::vector<Tiled*> Ground::GetAreaTileds(const Pos& curPos, int radius) {
  std::vector<Tiled*> cells;
  // Radius 0 gives nothing here, while GetAreaPresidentTileds answers it with the centre cell.
  // This version also creates the cells it returns.
  if (radius <= 0) return cells;
  std::vector<Pos> area;
  AreaPositions(curPos, radius, area);
  for (const Pos& p : area) {
    if (Tiled* cell = GetTiledByPos(p)) cells.push_back(cell);
  }
  return cells;
}

std::vector<Tiled*> Ground::GetAreaPresidentTileds(const Pos& curPos, int radius) const {
  std::vector<Tiled*> cells;
  if (radius < 0) return cells;
  std::vector<Pos> area;
  AreaPositions(curPos, radius, area);
  for (const Pos& p : area) {
    if (Tiled* cell = GetPresidentTiledByPos(p[0], p[1])) cells.push_back(cell);
  }
  return cells;
}

std::vector<int> Ground::GetAreaTileds(int posx, int posy, int radius) const {
  std::vector<int> indices;
  if (radius <= 0) return indices;
  std::vector<Pos> area;
  AreaPositions({posx, posy}, radius, area);
  indices.reserve(area.size());
  // Positions off the map stay in the list as -1, so the length and order depend on the radius and
  // the centre alone.
  for (const Pos& p : area) indices.push_back(Contains(p[0], p[1]) ? p[0] + p[1] * RowLength() : -1);
  return indices;
}

std::vector<int> Ground::GetAroundAngle(Tiled* tiled) {
  std::vector<int> angles;
  if (tiled == nullptr) return angles;
  const int handler = tiled->Handler();
  if (handler <= 0) return angles;
  const pf::Vec3 centre = tiled->position;
  for (Tiled* cell : GetAreaTileds(tiled->pos, 1)) {
    // Only neighbours with another handler give an angle; this also drops the centre, which is
    // part of its own area.
    if (cell->Handler() == handler) continue;
    const int a = static_cast<int>(std::nearbyint(GetAngle(cell->position, centre, pf::Vec3::forward())));
    // Brings the angle into 0 to 359: -90 becomes 270 and 360 becomes 0. The second addition
    // catches angles below -360, where the first remainder is still negative.
    angles.push_back(((a + 360) % 360 + 360) % 360);
  }
  return angles;
}

std::vector<pf::Vec2> Ground::GetNeighbours(pf::Vec2 pos) const {
  std::vector<pf::Vec2> result;
  if (IsFileMap()) return result;
  const int x = static_cast<int>(pos.x);
  const int y = static_cast<int>(pos.y);
  // The parity of x picks the six offsets, m_EvenOffsets for an odd x. From (3,2) they lead to
  // (4,2), (4,3), (3,3), (2,2), (3,1) and (4,1).
  const auto& offsets = (x & 1) != 0 ? m_EvenOffsets : m_UnevenOffsets;
  for (const auto& [dx, dy] : offsets) {
    const int nx = x + dx;
    const int ny = y + dy;
    if (nx >= 0 && ny >= 0 && nx < m_GroundData->MAX_COL && ny < m_GroundData->MAX_ROW)
      result.emplace_back(static_cast<float>(nx), static_cast<float>(ny));
  }
  return result;
}

std::vector<Tiled*> Ground::GetViewTileds() {
  std::vector<Tiled*> cells;
  CameraController* camera = CameraController::Instance();
  const int row = RowLength();
  if (!camera || row <= 0) return cells;
  const pf::Vec3 bl = camera->ScreenToMapPoint(CameraController::ScreenBLeft);
  const pf::Vec3 ul = camera->ScreenToMapPoint(CameraController::ScreenULeft);
  const pf::Vec3 ur = camera->ScreenToMapPoint(CameraController::ScreenURight);
  // A corner whose ray misses the map plane may come out non-finite; no rectangle can be made of
  // it, so the view is empty.
  for (float v : {bl.z, ul.x, ur.x, ur.z})
    if (!std::isfinite(v)) return cells;
  // For a GroundData map the rows are counted from the cells, rounded up to include a partly
  // filled last one.
  const int64_t depth = IsFileMap() ? m_Depth : (static_cast<int64_t>(CellCount()) + row - 1) / row;
  // Only the part of the rectangle inside the map: corners far off it cost nothing.
  const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(CeilCell(ul.x, CeilSize[0])) - 1, 0);
  // One cell of margin on each side takes in the edge cells. The sums are done in 64 bits because
  // CeilCell can return the int limits, where adding or subtracting 1 would overflow.
  const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(CeilCell(ur.x, CeilSize[0])) + 1, row - 1);
  const int64_t y0 = std::max<int64_t>(static_cast<int64_t>(CeilCell(bl.z, CeilSize[1])) - 1, 0);
  const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(CeilCell(ur.z, CeilSize[1])) + 1, depth - 1);
  for (int64_t x = x0; x <= x1; ++x) {
    for (int64_t y = y0; y <= y1; ++y) {
      if (Tiled* cell = GetTiledByPos(static_cast<int>(x), static_cast<int>(y))) cells.push_back(cell);
    }
  }
  return cells;
}

// --- coordinates ------------------------------------------------------------------------------

int Ground::CeilCell(float coordinate, float size) {
  const double cell = std::ceil(static_cast<double>(coordinate / size));
  if (std::isnan(cell)) return 0;
  // Converting a double beyond the int range is undefined, so it is held at the limits. Ordinary
  // values round up: 12 over a size of 5 gives 3.
  if (cell <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (cell >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(cell);
}

// Turns column and row into three hex coordinates that sum to 0. Cell (3,5) has b = 1, so q = 3 -
// (5 - 1) / 2 = 1 and s = -6. Taking b off first makes the division exact for negative rows too.
std::array<int, 3> Ground::Calc2to3(int x, int y) {
  const int64_t b = y & 1;
  const int64_t q = static_cast<int64_t>(x) - (static_cast<int64_t>(y) - b) / 2;
  const int64_t s = -q - y;
  return {static_cast<int>(q), y, static_cast<int>(s)};
}

std::array<int, 2> Ground::Calc3to2(int q, int r, int s) {
  (void)s;
  // The inverse of Calc2to3: q = 1, r = 5 gives back column 1 + 2 = 3. The third coordinate
  // follows from the other two and is not needed.
  const int64_t b = r & 1;
  return {static_cast<int>(static_cast<int64_t>(q) + (static_cast<int64_t>(r) - b) / 2), r};
}

// --- routes -----------------------------------------------------------------------------------

std::vector<Ground::Pos> Ground::RouteCorners(const Pos& start, const Json& path) const {
  std::vector<Pos> corners;
  if (!path.is_array()) {
    pf::Log::Warning("Ground: route path is not a list of corners");
    return corners;
  }
  // Caps one leg at the sum of the map's two sides.
  const int64_t maxLeg = static_cast<int64_t>(IsFileMap() ? m_Width + m_Depth
                                                          : m_GroundData->MAX_COL + m_GroundData->MAX_ROW);
  Pos a = start;
  for (size_t i = 0; i < path.size(); ++i) {
    const Json& c = path[i];
    // The range is tested in 64 bits before the values are read as int, so a large number ends the
    // route instead of being cut to a wrong cell.
    if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer() ||
        c[0].get<int64_t>() < std::numeric_limits<int>::min() || c[0].get<int64_t>() > std::numeric_limits<int>::max() ||
        c[1].get<int64_t>() < std::numeric_limits<int>::min() || c[1].get<int64_t>() > std::numeric_limits<int>::max()) {
      pf::Log::Warning(pf::Cat("Ground: route corner ", i, " is not two integers; the route ends before it"));
      break;
    }
    const Pos b{c[0].get<int>(), c[1].get<int>()};
    if (!Contains(b[0], b[1])) {
      pf::Log::Warning(pf::Cat("Ground: route corner ", i, " [", b[0], ",", b[1], "] lies outside the map"));
      break;
    }
    // A leg along a row counts both of its ends; any other leg counts the rows it crosses.
    const int64_t leg = a[1] == b[1] ? std::abs(static_cast<int64_t>(b[0]) - a[0]) + 1
                                     : std::abs(static_cast<int64_t>(b[1]) - a[1]);
    if (leg > maxLeg) {
      pf::Log::Warning(pf::Cat("Ground: route leg to corner ", i, " is ", leg, " cells long"));
      break;
    }
    corners.push_back(b);
    a = b;
  }
  return corners;
}

// Expands the corners into cell indices, starting at curPos. The list can hold repeats, for
// instance where a row leg begins on the cell that ended the last one; GetRouteNextTileds filters
// them out.
std::vector<int> Ground::GetRouteNextTiledsPos(const Pos& curPos, const Json& path) const {
  std::vector<int> list;
  if (path.is_null()) return list;
  if (!Contains(curPos[0], curPos[1])) {
    pf::Log::Warning(pf::Cat("Ground: route start [", curPos[0], ",", curPos[1], "] lies outside the map"));
    return list;
  }
  const int start = TiledPos2Index(curPos[0], curPos[1]);
  list.push_back(start);
  // A diagonal leg moves the column only every second row, so a steep leg can run off the map:
  // the walk then ends at the last cell inside it.
  bool cut = false;
  auto add = [&](int x, int y) {
    if (cut) return false;
    if (!Contains(x, y)) {
      pf::Log::Warning(pf::Cat("Ground: route walk leaves the map at [", x, ",", y, "]; the route ends there"));
      cut = true;
      return false;
    }
    list.push_back(TiledPos2Index(x, y));
    return true;
  };
  const std::vector<Pos> corners = RouteCorners(curPos, path);
  Pos a = curPos;
  for (const Pos& b : corners) {
    if (a[1] == b[1]) {
      const int step = b[0] >= a[0] ? 1 : -1;
      // The condition does the work: it adds the cell, then stops at the corner or when the walk
      // has left the map.
      for (int x = a[0]; add(x, a[1]) && x != b[0]; x += step) {
      }
    } else {
      const int rows = std::abs(b[1] - a[1]);
      const int dir = b[1] > a[1] ? 1 : -1;
      // Leftward from an odd row includes the same column: its cells then lie half a cell to
      // the left, so the column steps left with the counter.
      const bool leftward = (a[1] & 1) != 0 ? b[0] <= a[0] : b[0] < a[0];
      const int s = leftward ? -1 : 1;
      int c = 0;
      for (int k = 1; k <= rows; ++k) {
        const int row = a[1] + k * dir;
        const bool rowOdd = (row & 1) != 0;
        // Each row moves the walk half a cell sideways, so the column changes on every second row
        // only. From (4,2) towards (6,5) the cells are (4,3), (5,4) and (5,5).
        if ((leftward && rowOdd) || (!leftward && !rowOdd)) ++c;
        if (!add(a[0] + c * s, row)) break;
      }
    }
    if (cut) break;
    // The next leg starts at the corner itself, wherever the diagonal walk came out.
    a = b;
  }
  if (!corners.empty() && !cut) {
    const Pos last = Index2TiledPos(list.back());
    const Pos& end = corners.back();
    // A diagonal can reach the last row in another column; the rest is walked along that row. In
    // the example above, (5,5) is followed by (6,5).
    if (last[1] == end[1] && last[0] != end[0]) {
      const int step = end[0] >= last[0] ? 1 : -1;
      for (int x = last[0]; add(x, end[1]) && x != end[0]; x += step) {
      }
    }
  }
  size_t from = 0;
  // Everything before the last visit to the start is dropped, so a route that comes back through
  // it loses the loop. The start is always in the list, which therefore still begins with it.
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i] == start) {
      from = i;
      break;
    }
  }
  list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(from));
  return list;
}

namespace {

// Drops everything up to and including the first cell at pos.
void CutThrough(std::vector<Tiled*>& cells, const Ground::Pos& pos) {
  // If no cell lies at pos, the list is left as it is.
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i]->pos == pos) {
      cells.erase(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return;
    }
  }
}

}  // namespace

std::optional<std::vector<Tiled*>> Ground::GetRouteNextTileds(const Pos& curPos, const Json& path) {
  // No value means there was no path at all; a path that leads nowhere gives an empty list
  // instead.
  if (path.is_null()) return std::nullopt;
  const std::vector<int> indexes = GetRouteNextTiledsPos(curPos, path);
  std::vector<Tiled*> cells;
  cells.reserve(indexes.size());
  // A cell already taken is skipped: a short route looks it up in the list, a long one in a set.
  constexpr size_t kShortRoute = 48;
  std::unordered_set<Tiled*> seen;
  for (int index : indexes) {
    Tiled* cell = GetTiledByIndex(index);
    if (cell == nullptr) continue;
    const bool again = indexes.size() <= kShortRoute ? std::find(cells.begin(), cells.end(), cell) != cells.end()
                                                     : !seen.insert(cell).second;
    if (!again) cells.push_back(cell);
  }
  // The start cell goes, so the list begins with the next cell to enter.
  CutThrough(cells, curPos);
  return cells;
}

// Unlike GetRouteNextTileds, this fills in cells only between corners that share a row or a
// column; a slanted leg contributes just its corners.
std::optional<std::vector<Tiled*>> Ground::GetRouteTileds(const Pos& curPos, const Json& path) {
  if (path.is_null()) return std::nullopt;
  std::vector<Tiled*> cells;
  std::unordered_set<Tiled*> seen;
  auto add = [&](int x, int y) {
    Tiled* cell = GetTiledByPos(x, y);
    if (cell != nullptr && seen.insert(cell).second) cells.push_back(cell);
  };
  // The current cell goes in first, so that CutThrough removes it and nothing else, even if the
  // route passes it again.
  add(curPos[0], curPos[1]);
  const std::vector<Pos> corners = RouteCorners(curPos, path);
  for (size_t i = 0; i < corners.size(); ++i) {
    const Pos& p = corners[i];
    // The last corner has no leg after it and is added alone.
    if (i + 1 == corners.size()) {
      add(p[0], p[1]);
      break;
    }
    const Pos& q = corners[i + 1];
    if (p[1] == q[1]) {
      const int step = q[0] >= p[0] ? 1 : -1;
      for (int x = p[0];; x += step) {
        add(x, p[1]);
        if (x == q[0]) break;
      }
    } else if (p[0] == q[0]) {
      const int step = q[1] >= p[1] ? 1 : -1;
      for (int y = p[1];; y += step) {
        add(p[0], y);
        if (y == q[1]) break;
      }
    } else {
      add(p[0], p[1]);
    }
  }
  CutThrough(cells, curPos);
  return cells;
}

std::optional<std::vector<Tiled*>> Ground::GetRouteTileds(const Pos& curPos, const Json* route) {
  if (route == nullptr || !route->is_object()) return std::nullopt;
  const auto path = route->find("path");
  if (path == route->end()) return std::nullopt;
  return GetRouteTileds(curPos, *path);
}

int Ground::GetRoutePos(const std::vector<Tiled*>& tileds, const Pos& curpos) {
  for (size_t i = 0; i < tileds.size(); ++i) {
    if (tileds[i] != nullptr && tileds[i]->pos == curpos) return static_cast<int>(i);
  }
  // No match also gives 0, the same as a match on the first entry.
  return 0;
}

}  // namespace hm
