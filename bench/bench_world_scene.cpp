// The world-map scene's visible-area streaming: a pan across a generated 1200 x 1200 map, one
// cell per frame for 600 frames at client view 40 with cell models on, each frame the
// recentring of GameScene.ResetCenterTiled and one world step (the headless entity service
// shows and hides what the scene asked for), against the floor of computing
// Ground.GetAreaTileds for the same 600 centres. The ratio of the two times per frame is the
// streaming's cost over the area query; "shows/frame" counts the entity shows the scene asked
// for (client ids handed out) per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchWorld.h"
#include "foundation/entity/EntityExtension.h"
#include "platform/engine/Camera.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/camera/CameraData.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace {

constexpr int kSide = 1200;
constexpr int kFrames = 600;
constexpr int kRow = 600;
constexpr int kFirstColumn = 300;
constexpr float kDt = hm::bench::kBenchDt;

// Near ground, tile models and the region overlay at every distance; 3D mountains nearer than
// -300, none beyond (the run without the mountain ranges).
constexpr const char* kRows = R"({"rows": [
  {"key": "1", "value": {"camera": [100, -300], "mapground": 0, "1": 1, "team": 2, "mountainshowtype": 2,
                         "areaLine": 1, "minimap": 0, "clickResponseType": 1}},
  {"key": "2", "value": {"camera": [-300, -2000], "mapground": 0, "1": 1, "team": 2, "mountainshowtype": 0,
                         "areaLine": 1, "minimap": 0, "clickResponseType": 1}}]})";
constexpr float kWithoutMountains = -500;

struct SceneBench {
  hm::bench::BenchServices s{kRows, true};
  hm::CameraController* camera = nullptr;
  std::shared_ptr<hm::Ground> map;
  bool ok = false;
  std::string why;
  float nearView = 0;  // the nearest view distance with client view 40

  SceneBench() {
    s.base->GetAssetLoader().RegisterTemplate(std::string(hm::Ground::mountainRangePath),
                                              [] { return pf::Node::Create("MountainRange"); });
    map = hm::bench::GenerateGround(kSide, 5);
    hm::GameScene::Instance()->Dispose();
    hm::GameScene::Instance()->SetGround(map);
    MakeRig();  // after the map: its file sets the cell pitch the client view is counted in
    auto scene = hm::GameScene::Instance();
    nearView = camera->ViewDistance();
    why = pf::Cat("tables ", s.cfg->IsInit(), ", map ", map != nullptr, ", client view ", scene->GetClientView(),
                  ", tile models ", scene->showTileModel(), ", view ", nearView);
    ok = s.cfg->IsInit() && map != nullptr && scene->GetClientView() == hm::GameScene::kMaxClientView &&
         scene->showTileModel() && nearView > -300;
  }

  // The rig as the sample scene makes it, far enough out for the widest client view.
  void MakeRig() {
    pf::Node* rig = pf::Node::Create("CameraRig");
    const pf::Quat rotation = pf::Quat::Euler(50, 0, 0);
    const pf::Vec3 focus(kFirstColumn * hm::Ground::CeilSize[0], 0, kRow * hm::Ground::CeilSize[1]);
    rig->transform()->SetPositionAndRotation(hm::CameraController::GetPosition(rotation, focus, 20.0f), rotation);
    auto* data = rig->AddComponent<hm::CameraData>();
    data->maxView = -2000;
    data->minView = 0;
    data->defaultView = -25;
    data->cameraofffset = 20;
    pf::Node* mainNode = pf::Node::Create("Main Camera", rig);
    auto* main = mainNode->AddComponent<pf::Camera>();
    main->fieldOfView = 30;
    auto* player = pf::Node::Create("PlayerCamera", mainNode)->AddComponent<pf::Camera>();
    camera = rig->AddComponent<hm::CameraController>();
    camera->m_kMainCamera = main;
    camera->m_kPlayerCamera = player;
    camera->m_kMainCameraData = data;
    camera->Init(0);
    for (float view = -25; view > -2000 && hm::GameScene::Instance()->GetClientView() < hm::GameScene::kMaxClientView;
         view -= 5)
      camera->SetCameraLocalPositionZ(view, false, false, 0);
  }
};

// Argument 1: with the mountain ranges of the window (3D mountains), 0: without.
void BM_ScenePanOneCellPerFrame(benchmark::State& state) {
  SceneBench* setUp = hm::bench::SharedSetUp<SceneBench>(state);
  if (setUp == nullptr) return;
  SceneBench& b = *setUp;
  b.camera->SetCameraLocalPositionZ(state.range(0) != 0 ? b.nearView : kWithoutMountains, false, false, 0);
  auto scene = hm::GameScene::Instance();
  scene->ResetCenterTiled(kFirstColumn, kRow);
  b.s.world.Step(kDt);
  int direction = 1;
  int column = kFirstColumn;
  int64_t shows = 0;
  for (auto _ : state) {
    const int before = hm::EntityExtension::GenerateSerialId(nullptr);
    for (int f = 0; f < kFrames; ++f) {
      column += direction;
      scene->ResetCenterTiled(column, kRow);
      b.s.world.Step(kDt);
    }
    shows += before - hm::EntityExtension::GenerateSerialId(nullptr) - 1;
    direction = -direction;  // the next run pans back, one cell per frame again
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["frame_us"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFrames), benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
  state.counters["shows/frame"] = static_cast<double>(shows) / static_cast<double>(state.iterations() * kFrames);
  state.counters["using"] = static_cast<double>(scene->usingTileds.size());
}
BENCHMARK(BM_ScenePanOneCellPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AreaTiledsFloor(benchmark::State& state) {
  SceneBench* setUp = hm::bench::SharedSetUp<SceneBench>(state);
  if (setUp == nullptr) return;
  SceneBench& b = *setUp;
  int64_t sum = 0;
  int direction = 1;
  int column = kFirstColumn;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      column += direction;
      const std::vector<hm::Tiled*> area = b.map->GetAreaTileds({column, kRow}, hm::GameScene::kMaxClientView);
      sum += static_cast<int64_t>(area.size());
    }
    direction = -direction;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["frame_us"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFrames), benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_AreaTiledsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
