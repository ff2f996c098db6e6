/*
 * Damages generated maps in chosen ways and checks that the damage lands exactly where intended. A
 * small map goes into HostileMapWriter, one or more changes are requested, and the result is
 * examined as raw bytes or through the independent mini reader. Structural damage must make the
 * reader refuse the files, while wrong values in well-formed files must come back unchanged.
 */
#include "tools/mapgen/HostileMapWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/tests/TempDir.h"
#include "tools/mapgen/MapGenerator.h"
#include "tools/mapgen/tests/MiniMapReader.h"

namespace hm {
namespace {

// The options are fixed, so each call gives the same map. Tests rely on this when they measure one
// writer's output and alter another's. Three ranges are asked for because a later test needs a
// second one.
GeneratedMap SmallMap() {
  MapGenOptions options;
  options.seed = 11;
  options.width = 20;
  options.depth = 14;
  options.ranges = 3;
  return MapGenerator::Generate(options);
}

// Reads a big-endian 32-bit value. The top byte is widened to unsigned before the shift, since a
// signed shift of a byte above 127 would not fit.
int32_t IntAt(const std::vector<uint8_t>& b, size_t offset) {
  return static_cast<int32_t>(uint32_t(b[offset]) << 24 | uint32_t(b[offset + 1]) << 16 | uint32_t(b[offset + 2]) << 8 | b[offset + 3]);
}

// The control for the tests below: without a change the files parse, so a refusal there comes from
// the requested damage.
TEST(HostileMapWriterTest, UntouchedWriterGivesReadableFiles) {
  pf::TempDir dir;
  HostileMapWriter w(SmallMap());
  ASSERT_TRUE(w.WriteTo(dir.path()));
  EXPECT_TRUE(test::ReadMiniMapDir(dir.path()));
}

TEST(HostileMapWriterTest, TruncationGivesExactLength) {
  for (MapFile file : MapFileEncoder::kAllFiles) {
    const size_t full = HostileMapWriter(SmallMap()).Bytes(file)->size();
    // Cuts at nothing, inside and just after the first four bytes, inside the next four, halfway,
    // and one byte short of complete.
    for (size_t k : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{7}, full / 2, full - 1}) {
      pf::TempDir dir;
      HostileMapWriter w(SmallMap());
      w.TruncateAt(file, k);
      ASSERT_TRUE(w.WriteTo(dir.path()));
      const auto path = dir.path() / MapFileEncoder::RelativePath(file);
      EXPECT_EQ(std::filesystem::file_size(path), k) << MapFileEncoder::RelativePath(file);
      EXPECT_FALSE(test::ReadMiniMapDir(dir.path())) << MapFileEncoder::RelativePath(file) << " at " << k;
    }
  }
}

TEST(HostileMapWriterTest, CountsBeyondTheDataOrNegative) {
  // The lambdas capture nothing, so they convert to plain function pointers. An ASSERT inside one
  // leaves only the lambda; the test carries on with the case.
  struct Case {
    const char* name;
    void (*apply)(HostileMapWriter&);
  } cases[] = {
      {"region count huge", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::World, 1 << 30); }},
      {"region count negative", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::World, -1); }},
      {"mountain count beyond", [](HostileMapWriter& w) { w.SetMountainCount(static_cast<int32_t>(w.Map().mountains.size()) + 1); }},
      {"mountain K beyond", [](HostileMapWriter& w) { ASSERT_TRUE(w.SetItemCount(MapFile::World, w.Map().mountains.size() - 1, 255)); }},
      {"road count negative", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::Roads, -5); }},
      {"road points beyond", [](HostileMapWriter& w) { ASSERT_TRUE(w.SetItemCount(MapFile::Roads, 0, 1000000)); }},
      {"range count beyond", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::MountainCurves, 1000); }},
      {"range nodes negative", [](HostileMapWriter& w) { ASSERT_TRUE(w.SetItemCount(MapFile::MountainCurves, 0, INT32_MIN)); }},
      {"border count beyond", [](HostileMapWriter& w) { w.SetEntryCount(MapFile::CityBorders, INT32_MAX); }},
      {"border cells beyond", [](HostileMapWriter& w) {
         // One more cell than the last border holds, with no further border behind it to supply
         // the bytes.
         ASSERT_TRUE(w.SetItemCount(MapFile::CityBorders, w.Map().borders.size() - 1,
                                    static_cast<int32_t>(w.Map().borders.back().cells.size()) + 1));
       }},
  };
  for (const Case& c : cases) {
    pf::TempDir dir;
    // A fresh writer for each case, so that changes do not add up.
    HostileMapWriter w(SmallMap());
    c.apply(w);
    ASSERT_TRUE(w.WriteTo(dir.path())) << c.name;
    EXPECT_FALSE(test::ReadMiniMapDir(dir.path())) << c.name;
  }
}

TEST(HostileMapWriterTest, CountPatchesLandOnTheCountFields) {
  HostileMapWriter w(SmallMap());
  const size_t roads = w.Map().roads.size();
  w.SetEntryCount(MapFile::Roads, -7);
  ASSERT_TRUE(w.SetItemCount(MapFile::Roads, 1, 99));
  const auto bytes = *w.Bytes(MapFile::Roads);
  EXPECT_EQ(IntAt(bytes, 0), -7);
  // Skips the road count (4 bytes), the first road's id and point count (8) and its points (12
  // each). With 5 points the second road starts at byte 72 and its point count at 76.
  const size_t secondRoad = 4 + 8 + 12 * w.Map().roads[0].points.size();
  EXPECT_EQ(IntAt(bytes, secondRoad), w.Map().roads[1].roadId);
  EXPECT_EQ(IntAt(bytes, secondRoad + 4), 99);
  // Valid road numbers end at roads - 1, so this one is refused.
  EXPECT_FALSE(w.SetItemCount(MapFile::Roads, roads, 1));
  EXPECT_FALSE(w.SetItemCount(MapFile::World, 0, 256));  // K is one byte
}

TEST(HostileMapWriterTest, IndicesOutsideTheMapAndRepeatedRangeCells) {
  HostileMapWriter w(SmallMap());
  const int32_t size = w.MapSize();
  // Uses -1 and size because they lie directly on either side of the valid range 0 to size - 1.
  ASSERT_TRUE(w.SetIndex(MapFile::Roads, 0, 0, -1));
  ASSERT_TRUE(w.SetIndex(MapFile::MountainCurves, 0, 1, size));
  ASSERT_TRUE(w.SetIndex(MapFile::CityBorders, 0, 0, size + 5));
  ASSERT_TRUE(w.SetIndex(MapFile::World, 0, 1, size));
  // RepeatRangeCell below needs a second range with a node 2; these checks stop the test if the
  // options no longer give one.
  ASSERT_GE(w.Map().ranges.size(), 2u);
  ASSERT_GE(w.Map().ranges[1].nodes.size(), 3u);
  ASSERT_TRUE(w.RepeatRangeCell(1, 2, 0));
  // Positions are checked even though values are not: one past the last point is refused, and so
  // is a node repeating itself.
  EXPECT_FALSE(w.SetIndex(MapFile::Roads, 0, w.Map().roads[0].points.size(), 0));
  EXPECT_FALSE(w.RepeatRangeCell(1, 0, 0));

  pf::TempDir dir;
  ASSERT_TRUE(w.WriteTo(dir.path()));
  const auto m = test::ReadMiniMapDir(dir.path());  // well-formed, only the values are wrong
  ASSERT_TRUE(m);
  EXPECT_EQ(m->roads[0].cells[0], -1);
  EXPECT_EQ(m->ranges[0].cells[1], size);
  EXPECT_EQ(m->borders[0].cells[0], size + 5);
  EXPECT_EQ(m->mountains[0].cells[1], size);
  EXPECT_EQ(m->ranges[1].cells[2], m->ranges[1].cells[0]);
}

TEST(HostileMapWriterTest, DimensionsBeyondThirtyTwoBits) {
  HostileMapWriter w(SmallMap());
  // The product is 2^32 + 65536, so a size computed in 32 bits would wrap to a believable 65536.
  w.SetDimensions(65536, 65537);
  const auto bytes = *w.Bytes(MapFile::World);
  EXPECT_EQ(IntAt(bytes, 0), 65536);
  EXPECT_EQ(IntAt(bytes, 4), 65537);
  // Only the dimension fields change; no cells are added to match them.
  EXPECT_EQ(bytes.size(), HostileMapWriter(SmallMap()).Bytes(MapFile::World)->size());
  EXPECT_FALSE(test::ReadMiniMap(bytes, *w.Bytes(MapFile::Roads), *w.Bytes(MapFile::MountainCurves), *w.Bytes(MapFile::CityBorders)));
}

}  // namespace
}  // namespace hm
