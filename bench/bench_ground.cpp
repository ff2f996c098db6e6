// The map model on a generated 1200 x 1200 map: reading the four map files (the floor), reading
// them and constructing Ground, the same plus decoding every record, and random cell lookups.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <unistd.h>

#include "bench/HeapCounter.h"
#include "platform/core/Log.h"
#include "tools/mapgen/MapFileEncoder.h"
#include "tools/mapgen/MapFileWriter.h"
#include "tools/mapgen/MapGenerator.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"

namespace {

constexpr int kSide = 1200;

// Raw bytes of the four map files. ranges holds the MountainCurves file and borders the
// CityBorders file.
struct Files {
  std::vector<uint8_t> world, roads, ranges, borders;
};

// Generates the map on the first call and returns the same directory afterwards. The process id in
// the name keeps benchmark processes running at the same time from writing over each other's
// files.
const std::filesystem::path& MapDir() {
  static const std::filesystem::path dir = [] {
    pf::Log::SetConsoleLevel(pf::LogLevel::Error);
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("hexmarch-bench-ground-" + std::to_string(getpid()));
    hm::MapGenOptions o;
    // A fixed seed gives the same map on every run, so times from different runs can be compared.
    o.seed = 1;
    o.width = kSide;
    o.depth = kSide;
    hm::MapFileWriter::WriteMap(hm::MapGenerator::Generate(o), d);
    std::atexit([] { std::filesystem::remove_all(MapDir()); });
    return d;
  }();
  return dir;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Opening at the end gives the file's size, so the buffer is allocated once at its final length
  // before the position returns to the start for a single read.
  in.seekg(0, std::ios::end);
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

Files ReadAll() {
  const auto& dir = MapDir();
  Files f;
  f.world = ReadFile(dir / hm::MapFileEncoder::RelativePath(hm::MapFile::World));
  f.roads = ReadFile(dir / hm::MapFileEncoder::RelativePath(hm::MapFile::Roads));
  f.ranges = ReadFile(dir / hm::MapFileEncoder::RelativePath(hm::MapFile::MountainCurves));
  f.borders = ReadFile(dir / hm::MapFileEncoder::RelativePath(hm::MapFile::CityBorders));
  return f;
}

// Moves all four buffers into the map, so f holds no usable data afterwards and every construction
// needs a fresh ReadAll.
std::unique_ptr<hm::Ground> Construct(Files& f) {
  return hm::Ground::Create(std::move(f.world), std::move(f.roads), std::move(f.ranges), std::move(f.borders));
}

void BM_ReadFiles(benchmark::State& state) {
  // Called before the loop so that generating and writing the map on first use is not timed.
  MapDir();
  for (auto _ : state) {
    Files f = ReadAll();
    benchmark::DoNotOptimize(f.world.data());
    state.PauseTiming();  // freeing is not part of reading
    f = Files();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);

void BM_ReadAndConstruct(benchmark::State& state) {
  MapDir();
  for (auto _ : state) {
    Files f = ReadAll();
    auto g = Construct(f);
    benchmark::DoNotOptimize(g.get());
    state.PauseTiming();
    // The map now owns the file buffers, so destroying it is what frees them, and that is kept out
    // of the measured time.
    g.reset();
    f = Files();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadAndConstruct)->Unit(benchmark::kMillisecond);

// Construction plus the first cell lookup, which builds the tables left to the first query.
void BM_ReadConstructAndFirstLookup(benchmark::State& state) {
  MapDir();
  for (auto _ : state) {
    Files f = ReadAll();
    auto g = Construct(f);
    benchmark::DoNotOptimize(g->GetTiledByPos(kSide / 2, kSide / 2));
    state.PauseTiming();
    g.reset();
    f = Files();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadConstructAndFirstLookup)->Unit(benchmark::kMillisecond);

void BM_ReadConstructAndDecodeAll(benchmark::State& state) {
  MapDir();
  int64_t decodedBytes = 0;
  for (auto _ : state) {
    // Taken before the files are read, so the difference below counts the file buffers as well as
    // what the map builds from them.
    const int64_t before = hm::bench::heap::LiveBytes();
    Files f = ReadAll();
    auto g = Construct(f);
    // Visits all 1200 x 1200 = 1,440,000 cell indices. Reading one field of each record is enough
    // to make the call's result count as used.
    for (int i = 0; i < kSide * kSide; ++i) benchmark::DoNotOptimize(g->GetTileData(i).i32ConfigID);
    decodedBytes = hm::bench::heap::LiveBytes() - before;  // the map holds all four files
    state.PauseTiming();
    g.reset();
    f = Files();
    state.ResumeTiming();
  }
  // Reports the last iteration's figure, in units of 1,000,000 bytes.
  state.counters["decoded_MB"] = static_cast<double>(decodedBytes) / 1e6;
}
BENCHMARK(BM_ReadConstructAndDecodeAll)->Unit(benchmark::kMillisecond);

void BM_RandomGetTiledByPos(benchmark::State& state) {
  Files f = ReadAll();
  auto g = Construct(f);
  std::mt19937 rng(42);
  // Both bounds are inclusive, hence kSide - 1 to stay on the map.
  std::uniform_int_distribution<int> coord(0, kSide - 1);
  // The positions are drawn before timing starts, so the loop does not pay for random numbers. The
  // count is a power of two, 65,536, because the loop wraps its index with a bit mask: index
  // 65,536 & 65,535 is 0 again. Another size would break that wrap.
  std::vector<std::array<int, 2>> positions(1 << 16);
  for (auto& p : positions) p = {coord(rng), coord(rng)};
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = positions[i++ & (positions.size() - 1)];
    benchmark::DoNotOptimize(g->GetTiledByPos(p[0], p[1]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomGetTiledByPos);

}  // namespace
