// The cells' step of one camera-distance pass at client view 40: on a generated 1200 x 1200 map
// with its "tiles" table, the 4,921 cells within hex radius 40 of the centre, 1000 troops in
// the cells' troop lists, every tenth cell an owned building with a banner. Each pass computes
// the four flags once and caches showBuildModel per step-less type, then runs OnCameraDis on
// every cell through the headless entity service. Against it, a flat loop over the same cells
// reading one field each. Each pass begins with the troop step (the parked troops' rings, from a
// six-entry stop configuration). Three passes: one that changes nothing (resource nodes shown,
// banners standing, rings placed), one that switches the resource nodes on (they are released,
// untimed, before each pass) and one that switches the troop displays on (the rings are
// withdrawn, untimed, before each pass). The counter "cell_bytes" is what each created cell
// holds (object and heap).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/HeapCounter.h"
#include "bench/BenchWorld.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/MapDataConfigAsset.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/TimerComponent.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "tools/mapgen/TileCatalog.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/scene/GameScene.h"

namespace {

constexpr int kSide = 1200;
constexpr int kRadius = 40;
constexpr int kTroops = 1000;
constexpr float kView = 30;

// Answers every instance request with an empty node on the next frame.
class EmptyLoader : public pf::AssetLoader {
 public:
  void LoadInstance(const std::string& asset, int, InstanceDone done) override {
    Later([asset, done] { done(pf::Node::Create(asset), {}); });
  }
};

struct Map {
  pf::World world;
  pf::Node* services = nullptr;
  pf::EntityComponent* entity = nullptr;
  std::unique_ptr<hm::Ground> ground;
  std::unordered_map<int, std::unique_ptr<hm::TilesConfig>> rows;
  std::vector<hm::Tiled*> cells;
  int64_t cellBytes = 0;
  bool ok = false;

  Map() {
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    pf::MainThread::BindToCurrentThread();
    world.clock().UseSteppedSources();
    services = pf::Node::Create("Services");
    services->SetActive(false);
    auto* base = services->AddComponent<pf::BaseComponent>();
    base->SetAssetLoader(std::make_shared<EmptyLoader>());
    entity = services->AddComponent<pf::EntityComponent>();
    services->AddComponent<pf::EventComponent>();
    services->AddComponent<hm::TimerComponent>();
    services->AddComponent<hm::TimeComponent>();
    auto* cfg = services->AddComponent<hm::GameConfigComponent>();
    auto stops = std::make_shared<hm::MapDataConfigAsset>();
    stops->StopConfig = {{1, {0, 180}},
                         {2, {0.5f, 0, 180}},
                         {3, {0.6f, 0, 120, 240}},
                         {4, {0.7f, 45, 135, 225, 315}},
                         {5, {0.8f, 0, 72, 144, 216, 288}},
                         {6, {0.9f, 0, 60, 120, 180, 240, 300}}};
    cfg->MapDataConfigAsset = stops;
    hm::AddEntityGroups(*entity);
    services->SetActive(true);
    hm::GameEntry::InitBuiltinComponents();
    hm::GameEntry::InitCustomComponents();
    world.Step(0.02f);

    // The map's own "tiles" table, mapped on first use.
    hm::MapServices::Hooks hooks;
    hooks.GetTiles = [this](int id) -> const hm::TilesConfig* {
      auto it = rows.find(id);
      if (it != rows.end()) return it->second.get();
      std::unique_ptr<hm::TilesConfig> row;
      if (auto json = hm::TileCatalog::Row(id)) {
        row = std::make_unique<hm::TilesConfig>();
        std::string error;
        if (!hm::JsonMapper::Read(*json, *row, error)) row.reset();
      }
      return rows.emplace(id, std::move(row)).first->second.get();
    };
    hm::MapServices::Set(std::move(hooks));

    ground = hm::bench::GenerateGround(kSide, 1);
    if (!ground) return;
    for (int i = 0; i < kSide * kSide; ++i) ground->GetTileData(i);  // decoding is not the cells' cost
    (void)ground->GetTiledByPos(0, 0);
    const std::vector<int> area = ground->GetAreaTileds(kSide / 2, kSide / 2, kRadius);
    const int64_t before = hm::bench::heap::LiveBytes();
    for (int index : area) cells.push_back(ground->GetTiledByIndex(index));
    cellBytes = (hm::bench::heap::LiveBytes() - before) / static_cast<int64_t>(cells.size());

    // Every tenth cell an owned building (a banner); 1000 troops spread over the cells.
    for (size_t i = 0; i < cells.size(); i += 10) {
      hm::Building b;
      b.id = cells[i]->MapData().i32ConfigID;
      b.tid = 104;
      b.owner = 5;
      cells[i]->RefreshBuilding(b);
      cells[i]->SetTiledStatus(201, 201);
    }
    for (int t = 0; t < kTroops; ++t) {
      hm::Troop troop;
      troop.guid = 1000 + t;
      troop.status = t % 3 == 0 ? 10 : 2;
      cells[(static_cast<size_t>(t) * 7919) % cells.size()]->troops.push_back(
          std::make_shared<hm::TroopData>(0, pf::Vec3{}, troop));
    }

    hm::CameraController::Instance()->SetViewDistance(kView);
    auto& levels = hm::GameScene::Instance()->steplessdic[static_cast<int>(kView)];
    for (const char* key : {"occupyArea", "1", "team", "mountainshowtype"}) levels[key] = 1;
    ok = cells.size() == 3 * kRadius * (kRadius + 1) + 1;
  }

  // One pass of the cells' step.
  int Pass(bool showtiledmodel) {
    const bool isinemptytype = hm::Tiled::isInEmptyType();
    const bool needteam = !isinemptytype;
    const bool showmountain3d = hm::GameScene::Instance()->showMountain3D();
    (void)hm::Tiled::showTileModel();
    std::unordered_map<std::string, bool> buildModel;
    int built = 0;
    for (hm::Tiled* cell : cells) {
      const std::string& type = cell->GetStepLessType();
      auto it = buildModel.find(type);
      if (it == buildModel.end()) it = buildModel.emplace(type, cell->showBuildModel()).first;
      built += it->second ? 1 : 0;
      cell->OnCameraDis(isinemptytype, showtiledmodel, needteam, showmountain3d);
    }
    return built;
  }
  // Hides every placed troop and forgets the rings.
  int WithdrawTroops() {
    int placed = 0;
    for (hm::Tiled* cell : cells) {
      for (auto& [guid, angle] : cell->troopentities) {
        if (entity->HasEntity(angle.entityid) || entity->IsLoadingEntity(angle.entityid)) entity->HideEntity(angle.entityid);
        ++placed;
      }
      cell->troopentities.clear();
      for (const auto& troop : cell->troops) troop->ClearEntityId();
    }
    return placed;
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
  }
};

void BM_CellsPassNoChange(benchmark::State& state) {
  Map* setUp = hm::bench::SharedSetUp<Map>(state);
  if (setUp == nullptr) return;
  Map& m = *setUp;
  m.Pass(true);
  m.Settle();
  const int serial = hm::EntityExtension::s_iSerialId;
  for (auto _ : state) benchmark::DoNotOptimize(m.Pass(true));
  state.counters["shows_per_pass"] = static_cast<double>(serial - hm::EntityExtension::s_iSerialId) /
                                     static_cast<double>(state.iterations());
  state.counters["cells"] = static_cast<double>(m.cells.size());
  state.counters["cell_bytes"] = static_cast<double>(m.cellBytes);
  state.counters["sizeof_Tiled"] = sizeof(hm::Tiled);
}
BENCHMARK(BM_CellsPassNoChange)->Unit(benchmark::kMicrosecond);

void BM_CellsPassResourceNodesOn(benchmark::State& state) {
  Map* setUp = hm::bench::SharedSetUp<Map>(state);
  if (setUp == nullptr) return;
  Map& m = *setUp;
  int nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.Pass(false);
    m.Settle();
    state.ResumeTiming();
    benchmark::DoNotOptimize(m.Pass(true));
    state.PauseTiming();
    nodes = 0;
    for (const hm::Tiled* cell : m.cells) nodes += cell->m_tiledLogic != 0 ? 1 : 0;
    m.Settle();
    state.ResumeTiming();
  }
  state.counters["nodes_shown"] = nodes;
}
BENCHMARK(BM_CellsPassResourceNodesOn)->Unit(benchmark::kMicrosecond);

void BM_CellsPassTroopsOn(benchmark::State& state) {
  Map* setUp = hm::bench::SharedSetUp<Map>(state);
  if (setUp == nullptr) return;
  Map& m = *setUp;
  int placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.Pass(true);
    m.Settle();
    m.WithdrawTroops();
    m.Settle();
    state.ResumeTiming();
    benchmark::DoNotOptimize(m.Pass(true));
    state.PauseTiming();
    placed = 0;
    for (const hm::Tiled* cell : m.cells) placed += static_cast<int>(cell->troopentities.size());
    m.Settle();
    state.ResumeTiming();
  }
  state.counters["troops_placed"] = placed;
}
BENCHMARK(BM_CellsPassTroopsOn)->Unit(benchmark::kMicrosecond);

void BM_FlatLoopOverTheCells(benchmark::State& state) {
  Map* setUp = hm::bench::SharedSetUp<Map>(state);
  if (setUp == nullptr) return;
  Map& m = *setUp;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const hm::Tiled* cell : m.cells) sum += cell->m_tiledLogic;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FlatLoopOverTheCells)->Unit(benchmark::kMicrosecond);

}  // namespace
