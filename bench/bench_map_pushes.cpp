// A dynamic_units push of 2,000 marching troops with routes, already decoded into its JSON
// tree, applied by GameScene.OnDynamicUnits in one run on a generated 400 x 400 map (troop
// models on: every troop is registered, its entity asked for and its cell updated), against the
// floor of walking the same tree and reading every value once. The ratio of the two times is the
// handler's cost over reading the push. Between runs (untimed) the registry is emptied, the
// asked-for entities are cancelled and the queued events are drained, so every run does the same
// work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchWorld.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "platform/framework/ReferencePool.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSide = 400;
constexpr int kTroops = 2000;
constexpr int kCorners = 6;
constexpr float kDt = hm::bench::kBenchDt;

// Troop models at every distance.
constexpr const char* kRows = R"({"rows": [
  {"key": "1", "value": {"camera": [100, -2000], "mapground": 0, "1": 1, "team": 2}}]})";

// A troop marching from its cell through kCorners corners, each a few cells on.
Json MarchingTroop(int64_t guid, std::mt19937& rng) {
  std::uniform_int_distribution<int> start(10, kSide - 60);
  std::uniform_int_distribution<int> step(1, 5);
  int x = start(rng);
  int y = start(rng);
  Json path = Json::array({{x, y}});
  for (int i = 0; i < kCorners; ++i) {
    x += step(rng);
    y += step(rng) - 3;
    path.push_back({x, y});
  }
  const Json& first = path.front();
  return {{"type", 1},
          {"guid", guid},
          {"aid", 1000 + guid % 50},
          {"gid", guid % 7},
          {"name", "troop " + std::to_string(guid)},
          {"status", 3},
          {"arm_type", 1 + guid % 4},
          {"speed", 30},
          {"cur_pos", first},
          {"morale", {{"val", 50.5}, {"time", 1700000000}, {"max", 100}, {"speed", 1.5}}},
          {"heros", Json::array({{{"tid", 1}, {"lv", 10}}, {{"tid", 2}, {"lv", 8}}})},
          {"route",
           {{"distance", kCorners * 4}, {"from_pos", first}, {"path", path}, {"start_time", 1700000000000},
            {"target_pos", path.back()}}}};
}

struct PushBench {
  hm::bench::BenchServices s{kRows, true};
  std::shared_ptr<hm::Ground> map;
  Json push = Json::object();
  bool ok = false;

  PushBench() {
    map = hm::bench::GenerateGround(kSide, 11);
    hm::GameScene::Instance()->Dispose();
    hm::GameScene::Instance()->SetGround(map);
    std::mt19937 rng(7);
    for (int64_t g = 1; g <= kTroops; ++g) push[std::to_string(g)] = MarchingTroop(100000 + g, rng);
    ok = s.cfg->IsInit() && map != nullptr;
  }

  // Registry emptied, asked-for entities cancelled, queued events drained.
  void Reset() {
    map->ClearAllTroopEntity();
    s.entity->HideAllLoadingEntities();
    s.world.Step(kDt);
  }
};

void BM_DynamicUnitsPush(benchmark::State& state) {
  PushBench* setUp = hm::bench::SharedSetUp<PushBench>(state);
  if (setUp == nullptr) return;
  PushBench& b = *setUp;
  auto scene = hm::GameScene::Instance();
  hm::NetworkEventArgs* e = hm::NetworkEventArgs::Create(hm::EventTag::dynamic_units, {b.push});
  size_t registered = 0;
  for (auto _ : state) {
    scene->OnDynamicUnits(nullptr, *e);
    state.PauseTiming();
    registered = b.map->allTroops.size();
    b.Reset();
    state.ResumeTiming();
  }
  pf::ReferencePool::Release(e);
  state.SetItemsProcessed(state.iterations() * kTroops);
  state.counters["registered"] = static_cast<double>(registered);
}
BENCHMARK(BM_DynamicUnitsPush)->Unit(benchmark::kMillisecond);

// Every value of the tree read once: integers, numbers, texts and flags summed.
int64_t ReadAll(const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: {
      int64_t sum = 0;
      for (auto it = j.begin(); it != j.end(); ++it) sum += static_cast<int64_t>(it.key().size()) + ReadAll(it.value());
      return sum;
    }
    case Json::value_t::array: {
      int64_t sum = 0;
      for (const Json& e : j) sum += ReadAll(e);
      return sum;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return j.get<int64_t>();
    case Json::value_t::number_float:
      return static_cast<int64_t>(j.get<double>());
    case Json::value_t::string:
      return static_cast<int64_t>(j.get_ref<const std::string&>().size());
    case Json::value_t::boolean:
      return j.get<bool>() ? 1 : 0;
    default:
      return 0;
  }
}

void BM_DynamicUnitsReadFloor(benchmark::State& state) {
  PushBench* setUp = hm::bench::SharedSetUp<PushBench>(state);
  if (setUp == nullptr) return;
  PushBench& b = *setUp;
  hm::NetworkEventArgs* e = hm::NetworkEventArgs::Create(hm::EventTag::dynamic_units, {b.push});
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(e->Data()[0]));
  pf::ReferencePool::Release(e);
  state.SetItemsProcessed(state.iterations() * kTroops);
}
BENCHMARK(BM_DynamicUnitsReadFloor)->Unit(benchmark::kMillisecond);

}  // namespace
