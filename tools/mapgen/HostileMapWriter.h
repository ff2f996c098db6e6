#pragma once
// Writes damaged map files for reader tests, starting from a sound map. Edits are kept and
// applied when the bytes are produced, so several can be combined:
//
//   HostileMapWriter w(MapGenerator::Generate(options));
//   w.SetEntryCount(MapFile::Roads, 1000000);          // count beyond the data
//   w.SetItemCount(MapFile::CityBorders, 0, -1);       // negative count
//   w.SetIndex(MapFile::Roads, 0, 0, w.MapSize());     // index at MAP_SIZE
//   w.RepeatRangeCell(0, 2, 0);                        // range 0: node 2 repeats node 0's cell
//   w.SetDimensions(65536, 65537);                     // W x D beyond 32 bits (header only)
//   w.TruncateAt(MapFile::World, 12);                  // file length exactly 12
//   w.WriteTo(dir);
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "tools/mapgen/GeneratedMap.h"
#include "tools/mapgen/MapFileEncoder.h"

namespace hm {

class HostileMapWriter {
 public:
  explicit HostileMapWriter(GeneratedMap map);

  GeneratedMap& Map() { return m_Map; }
  const GeneratedMap& Map() const { return m_Map; }
  int32_t MapSize() const { return m_Map.width * m_Map.depth; }

  // The map index of item `item` of entry `entry`: a mountain cell (World), road point, range
  // node or border cell. False when there is no such item.
  bool SetIndex(MapFile file, size_t entry, size_t item, int32_t index);
  // Range `range`: node `node` takes the cell of node `sameAs`.
  bool RepeatRangeCell(size_t range, size_t node, size_t sameAs);

  // The first count of a file as written: the region count (World) or the entry count.
  void SetEntryCount(MapFile file, int32_t count);
  // World file only: the mountain count.
  void SetMountainCount(int32_t count);
  // The item count of one entry: P of a road, range or border, or K of a mountain (World; a
  // single byte, so only 0 to 255). False when there is no such entry or K is out of range.
  bool SetItemCount(MapFile file, size_t entry, int32_t count);
  // World file header only; the records stay those of the real map.
  void SetDimensions(int32_t width, int32_t depth);
  // The file ends after `length` bytes (no effect when it is shorter already).
  void TruncateAt(MapFile file, size_t length);

  std::optional<std::vector<uint8_t>> Bytes(MapFile file) const;
  // All four files under dir, as MapFileWriter lays them out.
  bool WriteTo(const std::filesystem::path& dir) const;

 private:
  struct Patch {
    enum class Field { EntryCount, MountainCount, ItemCount } field;
    size_t entry = 0;
    int32_t value = 0;
  };

  GeneratedMap m_Map;
  std::map<MapFile, std::vector<Patch>> m_Patches;
  std::optional<std::pair<int32_t, int32_t>> m_Dimensions;
  std::map<MapFile, size_t> m_Truncate;
};

}  // namespace hm
