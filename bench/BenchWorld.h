#pragma once
// What the world-map benchmarks set up alike: the game's services with the step-less detail
// rows ("stepless_map") and empty other tables, a map generated from a seed, and the one
// set-up a benchmark binary shares between its runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "tools/mapgen/MapFileEncoder.h"
#include "tools/mapgen/MapGenerator.h"
#include "worldmap/model/Ground.h"

namespace hm::bench {

constexpr float kBenchDt = 0.02f;

// A world on stepped clocks with the entry point, base, event and configuration services (and
// the entity service with the game's groups when asked), the tables loaded: "stepless_map"
// holds `steplessRows`, every other table is empty.
struct BenchServices {
  pf::World world;
  pf::Node* services = nullptr;
  pf::BaseComponent* base = nullptr;
  GameConfigComponent* cfg = nullptr;
  pf::EntityComponent* entity = nullptr;  // null unless asked for

  BenchServices(std::string steplessRows, bool withEntities) {
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    pf::MainThread::BindToCurrentThread();
    world.clock().UseSteppedSources();
    services = pf::Node::Create("Services");
    services->SetActive(false);
    services->AddComponent<GameEntry>();
    base = services->AddComponent<pf::BaseComponent>();
    base->ApplySetting("OnlineDB", "false");
    services->AddComponent<pf::EventComponent>();
    if (withEntities) entity = services->AddComponent<pf::EntityComponent>();
    cfg = services->AddComponent<GameConfigComponent>();
    cfg->SetTextAssetLoader([rows = std::move(steplessRows)](const std::string& asset,
                                                              GameConfigComponent::TextLoaded done) {
      const bool table = asset.find("/db/") != std::string::npos;
      const std::string text = asset.find("stepless_map") != std::string::npos ? rows : R"({"rows": []})";
      pf::MainThread::Post([done, text, table] { done(table ? std::optional<std::string>(text) : std::nullopt, ""); });
    });
    services->SetActive(true);
    world.Step(kBenchDt);
    if (entity != nullptr) AddEntityGroups(*entity);
    cfg->LoadConfigs();
    for (int i = 0; i < 100 && !cfg->IsInit(); ++i) world.Step(kBenchDt);
  }
};

// A side x side map generated from the seed, as its four files load it; null when it does not.
inline std::unique_ptr<Ground> GenerateGround(int side, int seed) {
  MapGenOptions o;
  o.seed = seed;
  o.width = side;
  o.depth = side;
  const GeneratedMap generated = MapGenerator::Generate(o);
  return Ground::Create(*MapFileEncoder::Encode(generated, MapFile::World),
                        *MapFileEncoder::Encode(generated, MapFile::Roads),
                        *MapFileEncoder::Encode(generated, MapFile::MountainCurves),
                        *MapFileEncoder::Encode(generated, MapFile::CityBorders));
}

// The set-up of type T, made on first use and shared by every run of the binary; null, with
// the run marked skipped, when its `ok` is false (naming its `why` when it has one).
template <class T>
T* SharedSetUp(benchmark::State& state) {
  static T setUp;
  if (setUp.ok) return &setUp;
  std::string reason = "set-up failed";
  if constexpr (requires { setUp.why; }) reason += ": " + setUp.why;
  state.SkipWithError(reason.c_str());
  return nullptr;
}

}  // namespace hm::bench
