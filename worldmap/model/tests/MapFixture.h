/*
 * Maps for tests start as a GeneratedMap, either blank or from the generator. Build encodes one
 * into four byte vectors and hands them to Ground::Create, so a test can also take the MapBytes
 * from EncodeAll, change them and build from the result.
 */
#pragma once
// Small hand-made and generated maps encoded as the four map files, and a log recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tools/mapgen/GeneratedMap.h"
#include "tools/mapgen/HostileMapWriter.h"
#include "tools/mapgen/MapFileEncoder.h"
#include "tools/mapgen/MapGenerator.h"
#include "worldmap/model/Ground.h"

namespace hm::test {

struct MapBytes {
  std::vector<uint8_t> world, roads, ranges, borders;
};

inline MapBytes EncodeAll(const GeneratedMap& map) {
  MapBytes b;
  b.world = *MapFileEncoder::Encode(map, MapFile::World);
  b.roads = *MapFileEncoder::Encode(map, MapFile::Roads);
  b.ranges = *MapFileEncoder::Encode(map, MapFile::MountainCurves);
  b.borders = *MapFileEncoder::Encode(map, MapFile::CityBorders);
  return b;
}

inline std::unique_ptr<Ground> Build(const MapBytes& b) {
  return Ground::Create(b.world, b.roads, b.ranges, b.borders);
}

inline std::unique_ptr<Ground> Build(const GeneratedMap& map) { return Build(EncodeAll(map)); }

// W x D cells of nothing (terrain 0, cropland 0), no tables.
inline GeneratedMap Blank(int w, int d) {
  GeneratedMap m;
  m.width = w;
  m.depth = d;
  // Widening the width first makes the product a size_t, so it cannot overflow int; every cell is
  // value-initialised.
  m.cells.resize(static_cast<size_t>(w) * d);
  return m;
}

// With the default seed, calls that give only a size pass the same options to the generator.
inline GeneratedMap Generated(int w, int d, uint64_t seed = 7) {
  MapGenOptions o;
  o.seed = seed;
  o.width = w;
  o.depth = d;
  return MapGenerator::Generate(o);
}

// Records the log lines written while it lives.
class LogRecorder {
 public:
  struct Line {
    pf::LogLevel level;
    std::string text;
  };
  LogRecorder() {
    // The recorder's address is both the key for removal and the lambda's capture, so the object
    // must stay where it was built until its destructor runs.
    pf::Log::AddListener(this, [this](const std::string& text, const std::string&, pf::LogLevel level) {
      lines.push_back({level, text});
    });
  }
  ~LogRecorder() { pf::Log::RemoveListener(this); }
  int Count(pf::LogLevel level) const {
    int n = 0;
    for (const Line& l : lines) n += l.level == level ? 1 : 0;
    return n;
  }
  bool Has(pf::LogLevel level, const std::string& part) const {
    for (const Line& l : lines)
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<Line> lines;
};

}  // namespace hm::test
