/*
 * Turns a generated map into the bytes of one of its four files. The exact size is worked out
 * first and gives the buffer its capacity, then the fields are written in a fixed order with each
 * count ahead of its items. Offsets of the counts are noted along the way when the caller passes a
 * layout. An oversized file, an overfull mountain or a failed buffer ends in a log line and no
 * bytes.
 */
#include "tools/mapgen/MapFileEncoder.h"

#include <climits>

#include "foundation/bytes/ByteBuffer.h"
#include "platform/core/Log.h"

namespace hm {

namespace {

// Caps a count at INT32_MAX so that the cast cannot turn it negative.
int32_t Count(size_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }

// Must match the writes in Encode field by field, because the result becomes the buffer's
// capacity. Sums are 64-bit so that a size past INT_MAX can still be seen. One road of 3 points
// takes 4 + 8 + 12 * 3 = 48 bytes.
int64_t EncodedSize(const GeneratedMap& map, MapFile file) {
  int64_t size = 4;
  switch (file) {
    case MapFile::World:
      size = 8 + static_cast<int64_t>(map.cells.size()) * MapFileEncoder::kCellRecordSize + 4 + 8 * static_cast<int64_t>(map.regions.size()) + 4;
      for (const auto& m : map.mountains) size += 9 + 4 * static_cast<int64_t>(m.cells.size());
      break;
    case MapFile::Roads:
      for (const auto& r : map.roads) size += 8 + 12 * static_cast<int64_t>(r.points.size());
      break;
    case MapFile::MountainCurves:
      for (const auto& r : map.ranges) size += 8 + 5 * static_cast<int64_t>(r.nodes.size());
      break;
    case MapFile::CityBorders:
      for (const auto& b : map.borders) size += 8 + 4 * static_cast<int64_t>(b.cells.size());
      break;
  }
  return size;
}

// Has to run just before the count is written, since the buffer's top is then the offset of that
// count.
void Mark(MapFileLayout* layout, size_t MapFileLayout::*field, const ByteBuffer& buf) {
  if (layout) layout->*field = static_cast<size_t>(buf.GetTop());
}

// Called twice per entry, before and after its count, which keeps itemCount and firstItem the same
// length. For an entry with no items, firstItem is the offset where the next entry starts or the
// file ends.
void MarkItem(MapFileLayout* layout, const ByteBuffer& buf, bool first) {
  if (!layout) return;
  (first ? layout->firstItem : layout->itemCount).push_back(static_cast<size_t>(buf.GetTop()));
}

}  // namespace

std::string_view MapFileEncoder::RelativePath(MapFile file) {
  switch (file) {
    case MapFile::World: return "Data/World_S1_Client.bytes";
    case MapFile::Roads: return "RoadData/RoadS1.bytes";
    case MapFile::MountainCurves: return "MountainCurve/Curve_World_S1.bytes";
    case MapFile::CityBorders: return "CityBorderData/CityBorder_World_S1.bytes";
  }
  return {};
}

std::optional<std::vector<uint8_t>> MapFileEncoder::Encode(const GeneratedMap& map, MapFile file, MapFileLayout* layout) {
  const int64_t size = EncodedSize(map, file);
  if (size > INT_MAX) {
    pf::Log::Error(pf::Cat("[MapFileEncoder] ", RelativePath(file), " too large: ", size, " bytes"));
    return std::nullopt;
  }
  // Clears offsets left by an earlier call; the vectors would otherwise keep growing.
  if (layout) *layout = MapFileLayout{};
  ByteBuffer buf(static_cast<int>(size));
  switch (file) {
    case MapFile::World:
      buf.WriteInt(map.width);
      buf.WriteInt(map.depth);
      for (const MapCellRecord& c : map.cells) {
        buf.WriteByte(c.terrain);
        buf.WriteByte(c.cropland);
        buf.WriteByte(c.level);
        buf.WriteByte(c.state);
        buf.WriteShort(c.country);
        buf.WriteInt(c.region);
      }
      Mark(layout, &MapFileLayout::regionCount, buf);
      buf.WriteInt(Count(map.regions.size()));
      for (const MapRegionCentre& r : map.regions) {
        buf.WriteInt(r.id);
        buf.WriteInt(r.centre);
      }
      Mark(layout, &MapFileLayout::mountainCount, buf);
      buf.WriteInt(Count(map.mountains.size()));
      for (const MapMountain& m : map.mountains) {
        // The cell count is stored in one byte, so 256 would not fit. Failing here leaves the
        // layout partly filled.
        if (m.cells.size() > 255) {
          pf::Log::Error(pf::Cat("[MapFileEncoder] Mountain at ", m.centre, " has ", m.cells.size(), " cells (at most 255)"));
          return std::nullopt;
        }
        buf.WriteInt(m.configId);
        buf.WriteInt(m.centre);
        MarkItem(layout, buf, false);
        buf.WriteByte(static_cast<int>(m.cells.size()));
        MarkItem(layout, buf, true);
        for (int32_t cell : m.cells) buf.WriteInt(cell);
      }
      break;
    case MapFile::Roads:
      Mark(layout, &MapFileLayout::entryCount, buf);
      buf.WriteInt(Count(map.roads.size()));
      for (const MapRoad& r : map.roads) {
        buf.WriteInt(r.roadId);
        MarkItem(layout, buf, false);
        buf.WriteInt(Count(r.points.size()));
        MarkItem(layout, buf, true);
        for (const MapRoadPoint& p : r.points) {
          buf.WriteInt(p.index);
          buf.WriteFloat(p.x);
          buf.WriteFloat(p.z);
        }
      }
      break;
    case MapFile::MountainCurves:
      Mark(layout, &MapFileLayout::entryCount, buf);
      buf.WriteInt(Count(map.ranges.size()));
      for (const MapMountainRange& r : map.ranges) {
        buf.WriteInt(r.key);
        MarkItem(layout, buf, false);
        buf.WriteInt(Count(r.nodes.size()));
        MarkItem(layout, buf, true);
        for (const MapRangeNode& n : r.nodes) {
          buf.WriteInt(n.index);
          buf.WriteByte(n.width);
        }
      }
      break;
    case MapFile::CityBorders:
      Mark(layout, &MapFileLayout::entryCount, buf);
      buf.WriteInt(Count(map.borders.size()));
      for (const MapCityBorder& b : map.borders) {
        buf.WriteInt(b.cityId);
        MarkItem(layout, buf, false);
        buf.WriteInt(Count(b.cells.size()));
        MarkItem(layout, buf, true);
        for (int32_t cell : b.cells) buf.WriteInt(cell);
      }
      break;
  }
  // Write errors are gathered by the buffer and checked once here, before the bytes are handed
  // out.
  if (buf.Failed()) {
    pf::Log::Error(pf::Cat("[MapFileEncoder] ", RelativePath(file), ": ", buf.LastError()));
    return std::nullopt;
  }
  return buf.ToArray();
}

}  // namespace hm
