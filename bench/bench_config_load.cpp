// Loading the 25 configuration tables of 5,000 rows each from local text assets (parse,
// row conversion, storage) against parsing the same 25 JSON texts alone with simdjson's DOM
// parser (the floor) and with nlohmann. Compare the times per iteration: the ratio is the
// loader's cost over bare parsing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "foundation/config/GameConfigComponent.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"

namespace {

constexpr int kRows = 5000;
// The path is relative, so the benchmark has to be started from the directory that holds content/.
const std::filesystem::path kSamples =
    std::filesystem::path("content/Assets/GameMain/Configs/db/en_US");
// Each name serves twice: "heroes" selects the sample heroes.txt under kSamples and is later the
// file name under which the enlarged table is registered with the content store. A name without a
// matching sample file leaves nothing to parse, and building the tables then throws.
const char* const kViewNames[] = {
    "heroes",         "stepless_map",  "parameters",   "teams",        "countries",
    "novice_buffs",   "state",         "spells",       "buffs",        "building_effects",
    "buildings",      "tiles",         "monsters",     "items",        "special_props",
    "battle_scenes",  "msg_push",      "list",         "grid_ui_click", "trial_map",
    "trial_monster",  "trial_special_monster", "camp", "commands",     "role_languages",
};

// view -> JSON text of kRows rows, each a copy of the sample's first row with its own key.
const std::vector<std::pair<std::string, std::string>>& Tables() {
  // The texts are built once, on the first call, and kept for the life of the process, so every
  // benchmark works on identical input.
  static const std::vector<std::pair<std::string, std::string>> tables = [] {
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* view : kViewNames) {
      std::ifstream in(kSamples / (std::string(view) + ".txt"));
      std::stringstream s;
      s << in.rdbuf();
      const nlohmann::ordered_json sample = nlohmann::ordered_json::parse(s.str());
      const nlohmann::ordered_json& first = sample["rows"][0];
      nlohmann::ordered_json doc = {{"rows", nlohmann::ordered_json::array()}};
      for (int i = 1; i <= kRows; ++i) {
        // Copying the sample's first row keeps the real column set and value shapes, so the cost
        // per row follows the shipped table and only the row count is synthetic.
        nlohmann::ordered_json row = first;
        row["key"] = std::to_string(i);
        // The id inside the value follows the key, so row 7 has key "7" and id 7. Rows whose value
        // is not an object, or has no id, differ from each other by key alone.
        if (row["value"].is_object() && row["value"].contains("id")) row["value"]["id"] = i;
        doc["rows"].push_back(std::move(row));
      }
      out.emplace_back(view, doc.dump());
    }
    return out;
  }();
  return tables;
}

// All benchmarks here divide by this same total, which makes their bytes-per-second figures
// directly comparable.
int64_t TotalBytes() {
  int64_t n = 0;
  for (const auto& [view, text] : Tables()) n += static_cast<int64_t>(text.size());
  return n;
}

void BM_LoadConfigsLocal(benchmark::State& state) {
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  pf::MainThread::BindToCurrentThread();
  auto& store = pf::ContentStore::Shared();
  // The generated texts must be in the store before LoadConfigs runs, since the loader is to read
  // these and not the short samples.
  for (const auto& [view, text] : Tables()) store.RegisterMemory("Assets/GameMain/Configs/db/en_US/" + view + ".txt", text);
  store.RegisterMemory(hm::GameConfigComponent::MapDataAssetName, R"({"StopConfig":[]})");

  pf::World world;
  world.clock().UseSteppedSources();
  pf::Node* services = pf::Node::Create("Services");
  services->AddComponent<pf::BaseComponent>()->ApplySetting("OnlineDB", "false");
  auto* cfg = services->AddComponent<hm::GameConfigComponent>();
  for (auto _ : state) {
    // Unloading the previous round lies inside the timed loop, so the reported time covers UnInit,
    // LoadConfigs and the world steps until the component is ready.
    cfg->UnInit();
    cfg->LoadConfigs();
    // Loading may finish over several world steps. The counter caps the wait at 100 steps, which
    // is 2 simulated seconds at 0.02 each, so a load that never completes ends in the error below
    // and not in an endless loop.
    int frames = 0;
    while (!cfg->IsInit() && frames++ < 100) world.Step(0.02f);
    if (!cfg->IsInit()) {
      state.SkipWithError("tables did not load");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
  // The store is a shared instance, so the registered texts are dropped here to keep them from
  // later benchmarks.
  store.ClearMemory();
}
BENCHMARK(BM_LoadConfigsLocal)->Unit(benchmark::kMillisecond);

template <class Json>
void ParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& [view, text] : Tables()) {
      // The tree is destroyed at the end of each pass, so its release is timed along with the
      // parsing.
      Json doc = Json::parse(text);
      benchmark::DoNotOptimize(doc);
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void BM_ParseSimdjsonDomOnly(benchmark::State& state) {
  // One parser serves all iterations, so its buffers are reused and not allocated anew for each
  // text. An element points into the parser's memory and is valid only until the next parse, which
  // is why doc is used and dropped within one pass.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    for (const auto& [view, text] : Tables()) {
      simdjson::dom::element doc;
      // get returns an error code that is zero on success, so a true condition means the text was
      // rejected.
      if (parser.parse(text).get(doc)) {
        state.SkipWithError("not JSON");
        return;
      }
      benchmark::DoNotOptimize(doc);
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_ParseSimdjsonDomOnly)->Unit(benchmark::kMillisecond);

void BM_ParseJsonOnly(benchmark::State& state) { ParseOnly<nlohmann::json>(state); }
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

// The loader's own tree type (objects keep member order).
void BM_ParseOrderedJsonOnly(benchmark::State& state) { ParseOnly<nlohmann::ordered_json>(state); }
BENCHMARK(BM_ParseOrderedJsonOnly)->Unit(benchmark::kMillisecond);

}  // namespace
