#pragma once
// Writes generated files: each goes to a temporary name beside its target and is renamed over
// it once complete, so a reader never sees half a file. Parent folders are created.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "tools/mapgen/GeneratedMap.h"

namespace hm {

class MapFileWriter {
 public:
  // False with a log line when anything fails; the target is then left as it was.
  static bool WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
  static bool WriteFile(const std::filesystem::path& path, std::string_view text);
  // The four map data files under dir ("Data/World_S1_Client.bytes", ...). All four are encoded
  // before the first is written.
  static bool WriteMap(const GeneratedMap& map, const std::filesystem::path& dir);
};

}  // namespace hm
