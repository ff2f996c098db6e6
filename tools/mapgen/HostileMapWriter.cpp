/*
 * Produces map files with chosen damage for reader tests. Damage takes two routes: cell indices
 * are changed in the map itself before encoding, while counts, dimensions and file length are only
 * noted and applied to the encoded bytes. The map therefore keeps its real structure, and the
 * encoder's layout tells where each count sits. Bytes encodes afresh on each call and leaves the
 * stored edits alone, so edits can go on between calls.
 */
#include "tools/mapgen/HostileMapWriter.h"

#include "platform/core/Log.h"
#include "tools/mapgen/MapFileWriter.h"

namespace hm {

namespace {

// Writes the high byte first: 1000000 becomes 00 0F 42 40. Going through unsigned lets a negative
// count keep its bit pattern, so -1 becomes four FF bytes.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The entries that hold items. For World these are the mountains, although SetEntryCount changes
// the region count of that file.
size_t EntryCount(const GeneratedMap& map, MapFile file) {
  switch (file) {
    case MapFile::World: return map.mountains.size();
    case MapFile::Roads: return map.roads.size();
    case MapFile::MountainCurves: return map.ranges.size();
    case MapFile::CityBorders: return map.borders.size();
  }
  return 0;
}

}  // namespace

HostileMapWriter::HostileMapWriter(GeneratedMap map) : m_Map(std::move(map)) {}

// Entry and item must exist, but the index value goes in unchecked, since a bad one is the
// purpose.
bool HostileMapWriter::SetIndex(MapFile file, size_t entry, size_t item, int32_t index) {
  if (entry >= EntryCount(m_Map, file)) return false;
  switch (file) {
    case MapFile::World:
      if (item >= m_Map.mountains[entry].cells.size()) return false;
      m_Map.mountains[entry].cells[item] = index;
      return true;
    case MapFile::Roads:
      if (item >= m_Map.roads[entry].points.size()) return false;
      m_Map.roads[entry].points[item].index = index;
      return true;
    case MapFile::MountainCurves:
      if (item >= m_Map.ranges[entry].nodes.size()) return false;
      m_Map.ranges[entry].nodes[item].index = index;
      return true;
    case MapFile::CityBorders:
      if (item >= m_Map.borders[entry].cells.size()) return false;
      m_Map.borders[entry].cells[item] = index;
      return true;
  }
  return false;
}

bool HostileMapWriter::RepeatRangeCell(size_t range, size_t node, size_t sameAs) {
  if (range >= m_Map.ranges.size() || node == sameAs) return false;
  auto& nodes = m_Map.ranges[range].nodes;
  if (node >= nodes.size() || sameAs >= nodes.size()) return false;
  // Only the cell is copied; the node keeps its own width. It takes the index as it is now, so a
  // later SetIndex on sameAs does not carry over.
  nodes[node].index = nodes[sameAs].index;
  return true;
}

void HostileMapWriter::SetEntryCount(MapFile file, int32_t count) {
  m_Patches[file].push_back({Patch::Field::EntryCount, 0, count});
}

void HostileMapWriter::SetMountainCount(int32_t count) {
  m_Patches[MapFile::World].push_back({Patch::Field::MountainCount, 0, count});
}

bool HostileMapWriter::SetItemCount(MapFile file, size_t entry, int32_t count) {
  if (entry >= EntryCount(m_Map, file)) return false;
  // K is stored in one byte, so a larger value would be cut down to another count without notice.
  if (file == MapFile::World && (count < 0 || count > 255)) return false;
  m_Patches[file].push_back({Patch::Field::ItemCount, entry, count});
  return true;
}

void HostileMapWriter::SetDimensions(int32_t width, int32_t depth) { m_Dimensions = {width, depth}; }

void HostileMapWriter::TruncateAt(MapFile file, size_t length) { m_Truncate[file] = length; }

// The order matters: encode, header, counts, then length. Count patches overwrite fields in place
// without moving anything, so the layout's offsets hold for all of them. They run in call order,
// and the last one for a field wins.
std::optional<std::vector<uint8_t>> HostileMapWriter::Bytes(MapFile file) const {
  MapFileLayout layout;
  std::optional<std::vector<uint8_t>> bytes = MapFileEncoder::Encode(m_Map, file, &layout);
  if (!bytes) return std::nullopt;
  if (file == MapFile::World && m_Dimensions) {
    PutInt(*bytes, 0, m_Dimensions->first);
    PutInt(*bytes, 4, m_Dimensions->second);
  }
  if (auto it = m_Patches.find(file); it != m_Patches.end()) {
    for (const Patch& p : it->second) {
      switch (p.field) {
        case Patch::Field::EntryCount:
          PutInt(*bytes, file == MapFile::World ? layout.regionCount : layout.entryCount, p.value);
          break;
        case Patch::Field::MountainCount:
          PutInt(*bytes, layout.mountainCount, p.value);
          break;
        case Patch::Field::ItemCount:
          if (file == MapFile::World) {
            (*bytes)[layout.itemCount[p.entry]] = static_cast<uint8_t>(p.value);
          } else {
            PutInt(*bytes, layout.itemCount[p.entry], p.value);
          }
          break;
      }
    }
  }
  // Truncation comes last because the patches write at offsets that may lie past the new end.
  if (auto it = m_Truncate.find(file); it != m_Truncate.end() && it->second < bytes->size()) bytes->resize(it->second);
  return bytes;
}

bool HostileMapWriter::WriteTo(const std::filesystem::path& dir) const {
  for (MapFile file : MapFileEncoder::kAllFiles) {
    std::optional<std::vector<uint8_t>> bytes = Bytes(file);
    // Stops at the first file that fails; files written before it are not removed here.
    if (!bytes || !MapFileWriter::WriteFile(dir / MapFileEncoder::RelativePath(file), *bytes)) return false;
  }
  return true;
}

}  // namespace hm
