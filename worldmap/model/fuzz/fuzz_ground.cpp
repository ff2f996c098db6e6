// Loads hostile bytes as the four map files, then runs bounded queries on any map that loads.
// The first 12 input bytes give the lengths of the world, road and mountain-range files; the
// rest of the input after those three is the city-border file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

uint32_t Length(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);  // bad input is expected to log
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 12) return 0;
  std::span<const uint8_t> rest(input + 12, size - 12);
  std::span<const uint8_t> files[4];
  for (int i = 0; i < 3; ++i) {
    const size_t n = rest.empty() ? 0 : Length(input + 4 * i) % (rest.size() + 1);
    files[i] = rest.first(n);
    rest = rest.subspan(n);
  }
  files[3] = rest;
  auto bytes = [&](int i) { return std::vector<uint8_t>(files[i].begin(), files[i].end()); };
  auto g = hm::Ground::Create(bytes(0), bytes(1), bytes(2), bytes(3));
  if (!g) return 0;

  const int w = hm::Ground::MAP_WIDTH;
  const int d = hm::Ground::MAP_DEPTH;
  Check(w >= 1 && d >= 1 && w * d == hm::Ground::MAP_SIZE);
  const int probes[][2] = {{0, 0}, {w - 1, d - 1}, {w, 0}, {0, d}, {-1, 0}, {w / 2, d / 2}};
  for (const auto& p : probes) {
    hm::Tiled* cell = g->GetTiledByPos(p[0], p[1]);
    Check((cell != nullptr) == (p[0] >= 0 && p[1] >= 0 && p[0] < w && p[1] < d));
    if (cell) Check(cell->pos[0] == p[0] && cell->pos[1] == p[1]);
    for (int index : g->GetAreaTileds(p[0], p[1], 2)) Check(index >= -1 && index < w * d);
  }
  for (int id : g->GetAllCityRange()) {
    for (int cell : g->RegionBorder(id)) Check(cell >= 0 && cell < w * d);
  }
  for (const auto& [id, centre] : g->citynodedic) {
    for (int cell : g->RegionArea(id)) Check(cell >= 0 && cell < w * d);
  }
  for (int i = 0; i < 64; ++i) g->UpdateTile();
  const auto path = nlohmann::ordered_json::parse("[[0,0],[" + std::to_string(w - 1) + "," + std::to_string(d - 1) + "]]");
  for (int index : g->GetRouteNextTiledsPos({0, 0}, path)) Check(index >= 0 && index < w * d);
  g->Destroy();
  return 0;
}
