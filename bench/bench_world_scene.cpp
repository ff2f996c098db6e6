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

#include "foundation/config/GameConfigComponent.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Camera.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "tools/mapgen/MapFileEncoder.h"
#include "tools/mapgen/MapGenerator.h"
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
constexpr float kDt = 0.02f;

// Near ground, tile models and the region overlay at every distance; 3D mountains nearer than
// -300, none beyond (the run without the mountain ranges).
constexpr const char* kRows = R"({"rows": [
  {"key": "1", "value": {"camera": [100, -300], "mapground": 0, "1": 1, "team": 2, "mountainshowtype": 2,
                         "areaLine": 1, "minimap": 0, "clickResponseType": 1}},
  {"key": "2", "value": {"camera": [-300, -2000], "mapground": 0, "1": 1, "team": 2, "mountainshowtype": 0,
                         "areaLine": 1, "minimap": 0, "clickResponseType": 1}}]})";
constexpr float kWithoutMountains = -500;

struct SceneBench {
  pf::World world;
  pf::Node* services = nullptr;
  hm::GameConfigComponent* cfg = nullptr;
  pf::EntityComponent* entity = nullptr;
  hm::CameraController* camera = nullptr;
  std::shared_ptr<hm::Ground> map;
  bool ok = false;
  std::string why;
  float nearView = 0;  // the nearest view distance with client view 40

  SceneBench() {
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    pf::MainThread::BindToCurrentThread();
    world.clock().UseSteppedSources();
    services = pf::Node::Create("Services");
    services->SetActive(false);
    services->AddComponent<hm::GameEntry>();
    auto* base = services->AddComponent<pf::BaseComponent>();
    base->ApplySetting("OnlineDB", "false");
    services->AddComponent<pf::EventComponent>();
    entity = services->AddComponent<pf::EntityComponent>();
    cfg = services->AddComponent<hm::GameConfigComponent>();
    cfg->SetTextAssetLoader([](const std::string& asset, hm::GameConfigComponent::TextLoaded done) {
      const bool table = asset.find("/db/") != std::string::npos;
      const std::string text = asset.find("stepless_map") != std::string::npos ? kRows : R"({"rows": []})";
      pf::MainThread::Post([done, text, table] { done(table ? std::optional<std::string>(text) : std::nullopt, ""); });
    });
    services->SetActive(true);
    world.Step(kDt);
    hm::AddEntityGroups(*entity);
    base->GetAssetLoader().RegisterTemplate(std::string(hm::Ground::mountainRangePath),
                                            [] { return pf::Node::Create("MountainRange"); });
    cfg->LoadConfigs();
    for (int i = 0; i < 100 && !cfg->IsInit(); ++i) world.Step(kDt);

    hm::MapGenOptions o;
    o.seed = 5;
    o.width = kSide;
    o.depth = kSide;
    const hm::GeneratedMap generated = hm::MapGenerator::Generate(o);
    map = hm::Ground::Create(*hm::MapFileEncoder::Encode(generated, hm::MapFile::World),
                             *hm::MapFileEncoder::Encode(generated, hm::MapFile::Roads),
                             *hm::MapFileEncoder::Encode(generated, hm::MapFile::MountainCurves),
                             *hm::MapFileEncoder::Encode(generated, hm::MapFile::CityBorders));
    hm::GameScene::Instance()->Dispose();
    hm::GameScene::Instance()->SetGround(map);
    MakeRig();  // after the map: its file sets the cell pitch the client view is counted in
    auto scene = hm::GameScene::Instance();
    nearView = camera->ViewDistance();
    why = pf::Cat("tables ", cfg->IsInit(), ", map ", map != nullptr, ", client view ", scene->GetClientView(),
                  ", tile models ", scene->showTileModel(), ", view ", nearView);
    ok = cfg->IsInit() && map != nullptr && scene->GetClientView() == hm::GameScene::kMaxClientView &&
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

SceneBench& Shared() {
  static SceneBench bench;
  return bench;
}

// Argument 1: with the mountain ranges of the window (3D mountains), 0: without.
void BM_ScenePanOneCellPerFrame(benchmark::State& state) {
  SceneBench& b = Shared();
  if (!b.ok) {
    state.SkipWithError(("scene set-up failed: " + b.why).c_str());
    return;
  }
  b.camera->SetCameraLocalPositionZ(state.range(0) != 0 ? b.nearView : kWithoutMountains, false, false, 0);
  auto scene = hm::GameScene::Instance();
  scene->ResetCenterTiled(kFirstColumn, kRow);
  b.world.Step(kDt);
  int direction = 1;
  int column = kFirstColumn;
  int64_t shows = 0;
  for (auto _ : state) {
    const int before = hm::EntityExtension::GenerateSerialId(nullptr);
    for (int f = 0; f < kFrames; ++f) {
      column += direction;
      scene->ResetCenterTiled(column, kRow);
      b.world.Step(kDt);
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
  SceneBench& b = Shared();
  if (!b.ok) {
    state.SkipWithError(("scene set-up failed: " + b.why).c_str());
    return;
  }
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
