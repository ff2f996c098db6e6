// Damaged map files, and the memory the loader takes for them and for a decoded map.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/tests/MapFixture.h"

namespace {

// Live and peak heap bytes of this test binary while tracking is on.
std::atomic<bool> g_tracking{false};
// Counts the sizes asked for, without the header. It can drop below zero, because a block
// allocated before tracking began is still subtracted when it is freed during tracking.
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
// The header only needs room for one size_t, but sixteen bytes keep the returned pointer on a
// 16-byte boundary whenever malloc's own result is on one.
constexpr size_t kHeader = 16;

// Stores the requested size in front of the block, so that Free can subtract the same amount even
// when the delete call gives no size.
void* Allocate(size_t size) {
  auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (raw == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(raw) = size;
  if (g_tracking.load(std::memory_order_relaxed)) {
    // fetch_add returns the value before the addition, so the size is added once more to get the
    // new level.
    const int64_t now = g_live.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends either when this level is stored or when
    // another thread has recorded a higher one.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
  }
  return raw + kHeader;
}

void Free(void* p) {
  if (p == nullptr) return;
  auto* raw = static_cast<unsigned char*>(p) - kHeader;
  // The size must be read before the block goes back to malloc.
  if (g_tracking.load(std::memory_order_relaxed)) g_live.fetch_sub(static_cast<int64_t>(*reinterpret_cast<size_t*>(raw)));
  std::free(raw);
}

// Peak bytes allocated above the level at which it started.
class HeapPeak {
 public:
  HeapPeak() {
    // Both counters are cleared before tracking goes on, so nothing counted earlier leaks into
    // this measurement. The counters are global, so two HeapPeak objects must not overlap: the
    // second would reset the first.
    g_live = 0;
    g_peak = 0;
    g_tracking = true;
  }
  ~HeapPeak() { g_tracking = false; }
  int64_t Peak() const { return g_peak.load(); }
  int64_t Live() const { return g_live.load(); }
};

}  // namespace

// These replace the global operators for the whole test binary. They have to stay together: Free
// steps back kHeader bytes, so a pointer that did not come from Allocate would be freed at a wrong
// address.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }

namespace hm::test {
namespace {

// Room for the error line and its copy in the recorder, whatever the input size.
constexpr int64_t kErrorSlack = 4096;

// The damage is a plain function pointer, so the lambdas in the table cannot capture anything and
// work only on the writer they are given.
struct Hostile {
  const char* name;
  void (*apply)(HostileMapWriter&);
  MapFile file;  // the file the error line names
};

// The four files are copied out before HeapPeak starts, so the peak holds what Ground::Create
// allocates and not the input itself. The world bytes are moved in, which adds no allocation for
// them either.
std::unique_ptr<Ground> BuildFrom(const HostileMapWriter& w, int64_t* inputBytes = nullptr, int64_t* peak = nullptr) {
  std::vector<uint8_t> world = *w.Bytes(MapFile::World);
  const std::vector<uint8_t> roads = *w.Bytes(MapFile::Roads);
  const std::vector<uint8_t> ranges = *w.Bytes(MapFile::MountainCurves);
  const std::vector<uint8_t> borders = *w.Bytes(MapFile::CityBorders);
  if (inputBytes) *inputBytes = static_cast<int64_t>(world.size() + roads.size() + ranges.size() + borders.size());
  HeapPeak heap;
  auto g = Ground::Create(std::move(world), roads, ranges, borders);
  if (peak) *peak = heap.Peak();
  return g;
}

// The cases below damage item 0 of roads, ranges and borders and the last mountain, so each of
// those tables needs at least one entry. The cells added here, 5 to 10, lie well inside the 120
// cells of a 12 x 10 map.
GeneratedMap Small() {
  GeneratedMap m = Generated(12, 10, 3);
  // Make sure every table has entries to damage.
  if (m.mountains.empty()) m.mountains.push_back({201001, 5, {5, 6}});
  if (m.roads.empty()) m.roads.push_back({1, {{3, 0, 0}, {4, 0, 0}}});
  if (m.ranges.empty()) m.ranges.push_back({1, {{7, 1}, {8, 1}}});
  if (m.borders.empty()) m.borders.push_back({1001, {9, 10}});
  return m;
}

TEST(GroundHostileTest, EveryTruncationPointFailsTheWholeMap) {
  const GeneratedMap map = Small();
  // The undamaged map has to load, otherwise the failures below would prove nothing about the cut.
  ASSERT_TRUE(BuildFrom(HostileMapWriter(map)));
  for (MapFile file : MapFileEncoder::kAllFiles) {
    const size_t full = HostileMapWriter(map).Bytes(file)->size();
    // Starts at the empty file and stops one byte short of the full one, the shortest possible
    // damage.
    for (size_t length = 0; length < full; ++length) {
      SCOPED_TRACE(pf::Cat(MapFileEncoder::RelativePath(file), " cut at ", length));
      HostileMapWriter w(map);
      w.TruncateAt(file, length);
      LogRecorder log;
      int64_t input = 0, peak = 0;
      EXPECT_FALSE(BuildFrom(w, &input, &peak));
      EXPECT_LT(peak, 2 * input + kErrorSlack);
      // An ASSERT leaves the whole test at the first bad cut instead of repeating the failure for
      // thousands of lengths.
      ASSERT_EQ(log.Count(pf::LogLevel::Error), 1);
      EXPECT_TRUE(log.Has(pf::LogLevel::Error, std::string(MapFileEncoder::RelativePath(file))));
      EXPECT_TRUE(log.Has(pf::LogLevel::Error, "at offset"));
    }
  }
}

TEST(GroundHostileTest, CountsBeyondTheDataFailBeforeAllocating) {
  // Several numbers sit at the edges of 32-bit arithmetic. 65536 x 65537 is 2^32 + 65536, which
  // would wrap to a harmless looking 65536, and 536870912 is 2^29, which at four bytes each makes
  // 2^31, one more than an int32 holds. 4096 x 4096 does fit, but the 12 x 10 file has far too few
  // cells for it.
  const Hostile cases[] = {
      {"C beyond the data", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::World, 1000000); }, MapFile::World},
      {"C negative", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::World, -1); }, MapFile::World},
      {"M beyond the data", [](HostileMapWriter& w) { w.SetMountainCount(50000000); }, MapFile::World},
      {"K beyond the data",
       [](HostileMapWriter& w) { w.SetItemCount(MapFile::World, w.Map().mountains.size() - 1, 255); }, MapFile::World},
      {"W x D beyond 2^31", [](HostileMapWriter& w) { w.SetDimensions(65536, 65537); }, MapFile::World},
      {"W x D of the largest sides", [](HostileMapWriter& w) { w.SetDimensions(4096, 4096); }, MapFile::World},
      {"W zero", [](HostileMapWriter& w) { w.SetDimensions(0, 10); }, MapFile::World},
      {"D negative", [](HostileMapWriter& w) { w.SetDimensions(12, -10); }, MapFile::World},
      {"roads beyond the data", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::Roads, 1000000); }, MapFile::Roads},
      {"road points beyond the data", [](HostileMapWriter& w) { w.SetItemCount(MapFile::Roads, 0, 300000000); },
       MapFile::Roads},
      {"range nodes negative", [](HostileMapWriter& w) { w.SetItemCount(MapFile::MountainCurves, 0, -2); },
       MapFile::MountainCurves},
      {"ranges beyond the data", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::MountainCurves, 2147483647); },
       MapFile::MountainCurves},
      {"border cells beyond the data", [](HostileMapWriter& w) { w.SetItemCount(MapFile::CityBorders, 0, 536870912); },
       MapFile::CityBorders},
      {"borders negative", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::CityBorders, -7); }, MapFile::CityBorders},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    // A new writer for each case, so the damage of one does not carry over to the next.
    HostileMapWriter w(Small());
    c.apply(w);
    LogRecorder log;
    int64_t input = 0, peak = 0;
    EXPECT_FALSE(BuildFrom(w, &input, &peak));
    EXPECT_EQ(log.Count(pf::LogLevel::Error), 1);
    EXPECT_TRUE(log.Has(pf::LogLevel::Error, std::string(MapFileEncoder::RelativePath(c.file))));
    // A loader that reserved room for the claimed count before comparing it with the data would
    // break this bound.
    EXPECT_LT(peak, 2 * input + kErrorSlack);
  }
}

TEST(GroundHostileTest, ASoundLoadTakesLittleMoreThanItsInput) {
  HostileMapWriter w(Generated(200, 150, 11));
  int64_t input = 0, peak = 0;
  auto g = BuildFrom(w, &input, &peak);
  ASSERT_TRUE(g);
  // No kErrorSlack here, since a load that succeeds has no error line to pay for.
  EXPECT_LT(peak, 2 * input);
}

// A generated 1200 x 1200 map, every record decoded, stays under 40 MB with its world file.
TEST(GroundHostileTest, AFullyDecodedLargeMapStaysUnder40MB) {
  // Encoded before tracking starts, so these bytes stay out of the figure. The copy of the world
  // file below is made after it and does count.
  const MapBytes bytes = EncodeAll(Generated(1200, 1200, 5));
  HeapPeak heap;
  std::vector<uint8_t> world = bytes.world;
  auto g = Ground::Create(std::move(world), bytes.roads, bytes.ranges, bytes.borders);
  ASSERT_TRUE(g);
  for (int i = 0; i < 1200 * 1200; ++i) g->GetTileData(i);
  EXPECT_EQ(g->TileInitNum(), 1200 * 1200);
  // Uses the live level, not the peak: what the map keeps once loaded and decoded. Spread over
  // 1,440,000 cells the limit is about 27 bytes a cell, world file included.
  EXPECT_LT(heap.Live(), 40'000'000);
}

}  // namespace
}  // namespace hm::test
