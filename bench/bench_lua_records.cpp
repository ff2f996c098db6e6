// 1,000,000 reads of a troop record's `status` from Lua through its record handle (which
// follows the player, the troop map and the troop's field list on every read), against the
// same reads from a plain Lua table holding that value.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "link/player/MainPlayer.h"
#include "link/player/MainPlayerLuaExport.h"
#include "link/player/PlayerServices.h"
#include "platform/core/Log.h"
#include "platform/framework/EventBus.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaCustomExport.h"

namespace {

constexpr int kReads = 1000000;

// Both loops are the same but for what troop is. readHandle keeps the record and goes through it
// on every pass, while readTable reads status from the record once, before its loop, and then
// touches only a plain table.
const char kReaders[] = R"(
function readHandle(n)
  local troop = CS.MainPlayer.Instance:GetTroop(100)
  local sum = 0
  for i = 1, n do sum = sum + troop.status end
  return sum
end
function readTable(n)
  local troop = {status = CS.MainPlayer.Instance:GetTroop(100).status}
  local sum = 0
  for i = 1, n do sum = sum + troop.status end
  return sum
end
)";

// The hooks hold a raw pointer to bus, so the bus has to live as long as the player services may
// use it. Shared keeps the whole object in a static for that reason.
struct Setup {
  pf::EventBus bus;
  pf::LuaState lua;
  pf::LuaFunction handle, table;
  Setup() {
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    hm::PlayerServices::Hooks hooks;
    hooks.Bus = &bus;
    // The services are installed before OnLogin so that the login already finds the bus.
    hm::PlayerServices::Set(std::move(hooks));
    // Troop 100 is the one the scripts ask for, and its status 3 fixes the expected sum. Troop 200
    // comes first and has no status, so picking the wrong record would not give that sum.
    hm::MainPlayer::OnLogin(nlohmann::ordered_json::parse(
        R"({"id": 7, "troops": {"200": {"guid": 200}, "100": {"guid": 100, "status": 3, "name": "first"}}})"));
    pf::LuaCoreExport::Register(lua);
    hm::LuaCustomExport::Register(lua);
    hm::MainPlayerLuaExport::Register(lua);
    lua.DoString(kReaders, "bench");
    handle = pf::LuaFunction(lua.GetGlobal("readHandle"));
    table = pf::LuaFunction(lua.GetGlobal("readTable"));
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void Run(benchmark::State& state, const pf::LuaFunction& fn) {
  for (auto _ : state) {
    pf::LuaResult r = fn.Invoke(kReads);
    // Each read adds 3, so a correct run returns 3 x 1,000,000 = 3,000,000. A failed call or a
    // result that is not an integer is reported as an error too.
    if (!r.ok() || r.First().ToInteger() != int64_t{3} * kReads) state.SkipWithError("wrong sum");
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}

void BM_RecordHandleReads(benchmark::State& state) { Run(state, Shared().handle); }
void BM_PlainTableReads(benchmark::State& state) { Run(state, Shared().table); }

BENCHMARK(BM_PlainTableReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordHandleReads)->Unit(benchmark::kMillisecond);

}  // namespace
