// Decoding a 256 KiB "evt" frame of 2,000 cell records into the JSON tree: ours against
// nlohmann's from_msgpack and against msgpack-cxx's unpack alone (the floor).
#include <benchmark/benchmark.h>

#include <msgpack.hpp>
#include <nlohmann/json.hpp>

#include "link/network/MessagePackJson.h"

namespace {

using Json = nlohmann::ordered_json;

// Encodes the frame once and returns the same bytes to each benchmark, so all three decode
// identical input.
const std::vector<uint8_t>& Frame() {
  static const std::vector<uint8_t> bytes = [] {
    Json cells = Json::array();
    for (int i = 0; i < 2000; ++i) {
      // The 2,000 records fill a block 500 wide and 4 high: record 1234 lies at x 234, y 2. The
      // fields mix the kinds a decoder must handle: owner is above 32 bits, flags joins booleans
      // with a floating-point number, and hp ends in a negative value for all but the first
      // record.
      cells.push_back(Json{{"id", 100000 + i},
                           {"x", i % 500},
                           {"y", i / 500},
                           {"owner", 9000000000ULL + static_cast<uint64_t>(i)},
                           {"type", i % 7},
                           {"level", i % 10},
                           {"name", "cell-record-" + std::to_string(i)},
                           {"flags", Json::array({i % 2 == 0, i % 3 == 0, 1.5 * i})},
                           {"guild", "guild-of-" + std::to_string(i % 50) + "-xxxxxxxxxxxxxxxxx"},
                           {"hp", Json::array({i, i * 2, i * 3, -i})}});
    }
    // The frame nests as the tag "evt" followed by an array holding the push name, a 0 and the
    // cell list.
    return Json::to_msgpack(Json::array({"evt", Json::array({"view_data", 0, cells})}));
  }();
  return bytes;
}

void BM_Ours(benchmark::State& state) {
  const auto& f = Frame();
  for (auto _ : state) {
    // A new tree per iteration means that allocating and freeing its nodes is part of the time, as
    // it is in the nlohmann benchmark.
    Json tree;
    std::string error;
    bool ok = hm::MessagePackJson::Decode(f.data(), f.size(), tree, error);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size()));
  state.counters["frame_bytes"] = static_cast<double>(f.size());
}

void BM_NlohmannFromMsgpack(benchmark::State& state) {
  const auto& f = Frame();
  for (auto _ : state) {
    Json tree = Json::from_msgpack(f.begin(), f.end());
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size()));
}

void BM_MsgpackUnpackOnly(benchmark::State& state) {
  const auto& f = Frame();
  for (auto _ : state) {
    // This yields msgpack's own object tree and no JSON. The handle owns the memory behind
    // oh.get(), so it must outlive any use of the object.
    msgpack::object_handle oh = msgpack::unpack(reinterpret_cast<const char*>(f.data()), f.size());
    benchmark::DoNotOptimize(oh.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size()));
}

BENCHMARK(BM_Ours);
BENCHMARK(BM_NlohmannFromMsgpack);
BENCHMARK(BM_MsgpackUnpackOnly);

}  // namespace
