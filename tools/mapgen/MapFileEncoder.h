#pragma once
// The four map data files as bytes, written through ByteBuffer (big-endian).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/mapgen/GeneratedMap.h"

namespace hm {

enum class MapFile : uint8_t { World, Roads, MountainCurves, CityBorders };

// Where the count fields of one encoded file lie.
struct MapFileLayout {
  // World file: the region and mountain counts; files 2 to 4: the entry count in `entryCount`.
  size_t regionCount = 0;
  size_t mountainCount = 0;
  size_t entryCount = 0;
  // Per entry: the offset of its item count (K, one byte, for a mountain; P, four bytes, for a
  // road, range or border).
  std::vector<size_t> itemCount;
  // Offset of the first item of each entry.
  std::vector<size_t> firstItem;
};

class MapFileEncoder {
 public:
  static constexpr int kCellRecordSize = 10;
  static constexpr MapFile kAllFiles[] = {MapFile::World, MapFile::Roads, MapFile::MountainCurves, MapFile::CityBorders};

  // Path of a file under "Assets/WorldMapEditor/ConfigData/".
  static std::string_view RelativePath(MapFile file);

  // nullopt with a log line when the file does not fit a buffer. Counts and indices are written
  // as they stand in `map` (the hostile writer relies on that); `layout` receives the offsets.
  static std::optional<std::vector<uint8_t>> Encode(const GeneratedMap& map, MapFile file, MapFileLayout* layout = nullptr);
};

}  // namespace hm
