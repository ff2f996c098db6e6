// The detail lookups of one camera-distance pass at client view 40 with 1000 troops, on the
// sample detail rows: GameScene.GetStepLess for the keys each of the 4,921 cells within hex
// radius 40 reads ("1", "team", "mapground", "mountainshowtype", "occupyArea", "controlArea" and
// its step-less type) and each troop reads ("team", "tiles"), against a flat loop over the same
// cells and troops reading a precomputed level per key. The ratio of the two times is the cost
// of the cached lookup; the first time over 16.7 ms is the pass's share of a frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchWorld.h"
#include "foundation/entry/GameEntry.h"
#include "worldmap/scene/GameScene.h"

namespace {

constexpr int kRadius = 40;
constexpr int kCells = 3 * kRadius * (kRadius + 1) + 1;  // 4,921
constexpr int kTroops = 1000;
constexpr float kView = -30;
constexpr std::string_view kCellKeys[] = {"1", "team", "mapground", "mountainshowtype", "occupyArea", "controlArea"};
constexpr std::string_view kTroopKeys[] = {"team", "tiles"};
// Step-less types of the cells: mostly plain cells, some buildings and cities.
constexpr std::string_view kTypes[] = {"1", "1", "1", "1", "1", "1", "3", "104", "105", "10101"};

std::string SampleRows() {
  std::ifstream in("content/Assets/GameMain/Configs/db/en_US/stepless_map.txt");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The configuration service with the sample detail rows, in the entry point's slot.
struct Tables {
  hm::bench::BenchServices s{SampleRows(), false};
  bool ok = s.cfg->IsInit() && hm::GameEntry::GameCfg() == s.cfg && s.cfg->GetAllStep().Count() > 0;
};

void BM_GetStepLessOfOnePass(benchmark::State& state) {
  if (hm::bench::SharedSetUp<Tables>(state) == nullptr) return;
  hm::GameScene::Instance()->Dispose();
  auto scene = hm::GameScene::Instance();
  // Each cell keeps its step-less type as text, as the cell caches it.
  std::vector<std::string> types(kCells);
  for (int i = 0; i < kCells; ++i) types[i] = std::string(kTypes[i % std::size(kTypes)]);
  int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCells; ++i) {
      for (std::string_view key : kCellKeys) sum += scene->GetStepLess(kView, key);
      sum += scene->GetStepLess(kView, types[i]);
    }
    for (int t = 0; t < kTroops; ++t)
      for (std::string_view key : kTroopKeys) sum += scene->GetStepLess(kView, key);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kCells * 7 + kTroops * 2));
  scene->Dispose();
}
BENCHMARK(BM_GetStepLessOfOnePass)->Unit(benchmark::kMicrosecond);

void BM_PrecomputedLevelsOfOnePass(benchmark::State& state) {
  if (hm::bench::SharedSetUp<Tables>(state) == nullptr) return;
  // One level per key, read once; cells and troops hold key numbers.
  auto scene = hm::GameScene::Instance();
  std::vector<std::string_view> keys(std::begin(kCellKeys), std::end(kCellKeys));
  keys.insert(keys.end(), std::begin(kTypes), std::end(kTypes));
  keys.push_back("tiles");
  std::vector<int> level(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) level[k] = scene->GetStepLess(kView, keys[k]);
  const int typeBase = static_cast<int>(std::size(kCellKeys));
  const int tiles = static_cast<int>(keys.size()) - 1;
  // The seven key numbers of every cell and the two of every troop.
  std::vector<int> cellKeys;
  for (int i = 0; i < kCells; ++i) {
    for (int k = 0; k < typeBase; ++k) cellKeys.push_back(k);
    cellKeys.push_back(typeBase + i % static_cast<int>(std::size(kTypes)));
  }
  std::vector<int> troopKeys;
  for (int t = 0; t < kTroops; ++t) {
    troopKeys.push_back(1);
    troopKeys.push_back(tiles);
  }
  int64_t sum = 0;
  for (auto _ : state) {
    for (int key : cellKeys) sum += level[key];
    for (int key : troopKeys) sum += level[key];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kCells * 7 + kTroops * 2));
  scene->Dispose();
}
BENCHMARK(BM_PrecomputedLevelsOfOnePass)->Unit(benchmark::kMicrosecond);

}  // namespace
