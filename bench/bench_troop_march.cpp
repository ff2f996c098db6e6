// 2,000 marching troops of 20 cells each (status 3, half a second per cell) stepped for 600
// frames at 60 frames per second: the walk state of every troop in the Procedures phase, its
// move and look-at tweens, and the unselected straight line redrawn every frame. The floor steps
// 2,000 bare move tweens over the same legs (each leg's tween started by the previous one's end).
// Reported: time per frame, the ratio to the floor (in the march run's "ratio" counter), heap
// allocations per frame of the whole march frame, and of the straight-line redraw alone once the
// lines exist.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/HeapCounter.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/TroopData.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/lines/Line3D.h"
#include "platform/lines/LineManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "tools/mapgen/MapFileEncoder.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/MarchLine.h"
#include "worldmap/troops/TroopAlertState.h"
#include "worldmap/troops/TroopBattkeTieState.h"
#include "worldmap/troops/TroopBattleState.h"
#include "worldmap/troops/TroopCaptureState.h"
#include "worldmap/troops/TroopEscapeState.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopLogic.h"
#include "worldmap/troops/TroopSiegeState.h"
#include "worldmap/troops/TroopWalkState.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kTroops = 2000;
constexpr int kCells = 20;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
// Five marches share a map row, and each gets a slot of 22 columns: the start cell, the 20 cells
// walked and one spare. That makes the map 5 * 22 = 110 wide and 2000 / 5 = 400 deep.
constexpr int kPerRow = 5;
constexpr int kWidth = kPerRow * (kCells + 2);
constexpr int kDepth = kTroops / kPerRow;
// Half a second per cell: the whole march fits in the 600 frames.
constexpr int64_t kEndTime = kCells * 500;

// Seconds per frame of the floor run, left here for the march run to divide by. Zero means the
// floor has not run, and the march then reports no ratio.
double g_floorPerFrame = 0;

// Encodes a map of default cells into the four map files and lets Ground::Create build from them,
// so the bench needs no map on disk.
std::unique_ptr<hm::Ground> BlankMap() {
  hm::GeneratedMap m;
  m.width = kWidth;
  m.depth = kDepth;
  m.cells.resize(static_cast<size_t>(kWidth) * kDepth);
  return hm::Ground::Create(*hm::MapFileEncoder::Encode(m, hm::MapFile::World),
                            *hm::MapFileEncoder::Encode(m, hm::MapFile::Roads),
                            *hm::MapFileEncoder::Encode(m, hm::MapFile::MountainCurves),
                            *hm::MapFileEncoder::Encode(m, hm::MapFile::CityBorders));
}

// Troop 7 starts at column (7 % 5) * 22 = 44 of row 7 / 5 = 1.
hm::Ground::Pos Start(int i) { return {(i % kPerRow) * (kCells + 2), i / kPerRow}; }

Json RoutePath(hm::Ground::Pos from) { return Json::array({{from[0], from[1]}, {from[0] + kCells, from[1]}}); }

// One world with the map, the troops' nodes and records; the lines and tweens of the run.
struct MarchWorld {
  // The map also goes to the GameScene singleton, which outlives this object, so the destructor
  // has to take it back.
  MarchWorld() {
    world.clock().UseSteppedSources();
    map = BlankMap();
    hm::GameScene::Instance()->SetGround(map);
  }
  // The machines go first, while the nodes and TroopLogic components they point to still live in
  // the world. The scene, tween and line singletons are emptied next, so nothing of this run
  // carries over into the following one.
  ~MarchWorld() {
    machines.clear();
    hm::GameScene::Instance()->SetGround({});
    pf::TweenManager::Instance().Clear();
    pf::LineManager::Instance().Clear();
  }

  pf::World world;
  std::shared_ptr<hm::Ground> map;
  // Owns the state machines; TroopLogic::troopFsm holds just a raw pointer into this list.
  std::vector<std::unique_ptr<hm::TroopFsm>> machines;
};

void AddTroops(MarchWorld& w) {
  for (int i = 0; i < kTroops; ++i) {
    const hm::Ground::Pos from = Start(i);
    hm::Troop troop;
    troop.guid = 1'000'000 + i;
    troop.aid = 9;
    troop.status = 3;
    troop.cur_pos = std::vector<int32_t>{from[0], from[1]};
    // With start_time 0, end_time 10,000 and a distance of 20, each cell takes 500 ms, which is 30
    // frames at 60 per second.
    troop.route = Json{{"distance", kCells},
                       {"from_pos", {from[0], from[1]}},
                       {"path", RoutePath(from)},
                       {"start_time", 0},
                       {"target_pos", {from[0] + kCells, from[1]}}};
    troop.status_data = Json{{"end_time", kEndTime}};
    hm::Tiled* start = w.map->GetTiledByPos(from);
    auto record = std::make_shared<hm::TroopData>(-(i + 1), start->position, troop);
    hm::TroopData::Route cells;
    // Without a result the optional route stays unset; with one it is set even if the list is
    // empty. The raw cell pointers are wrapped in Ref for the record.
    if (auto next = w.map->GetRouteNextTileds(from, RoutePath(from))) {
      cells.emplace();
      for (hm::Tiled* c : *next) cells->push_back(pf::Ref<hm::Tiled>(c));
    }
    // The record gets its route before it is handed to the logic and before the machine enters the
    // walk state further down.
    record->UpdataRute(start->position, std::move(cells));

    pf::Node* node = pf::Node::Create("Troop");
    node->transform()->SetLocalPosition(start->position);
    auto* logic = node->AddComponent<hm::TroopLogic>();
    logic->SetTroopInfo(record);
    logic->canMove = true;
    logic->Guid = troop.guid;
    // All eight states are registered, although the bench itself starts just the walk state.
    std::vector<std::unique_ptr<hm::TroopFsm::State>> states;
    states.push_back(std::make_unique<hm::TroopIdleState>());
    states.push_back(std::make_unique<hm::TroopWalkState>());
    states.push_back(std::make_unique<hm::TroopBattleState>());
    states.push_back(std::make_unique<hm::TroopBattkeTieState>());
    states.push_back(std::make_unique<hm::TroopSiegeState>());
    states.push_back(std::make_unique<hm::TroopAlertState>());
    states.push_back(std::make_unique<hm::TroopCaptureState>());
    states.push_back(std::make_unique<hm::TroopEscapeState>());
    auto fsm = std::make_unique<hm::TroopFsm>(std::to_string(i), logic, std::move(states));
    fsm->Start<hm::TroopWalkState>();
    // The raw pointer stays valid after the move below, because moving a unique_ptr does not move
    // the machine it owns.
    logic->troopFsm = fsm.get();
    w.machines.push_back(std::move(fsm));
  }
}

void BM_TroopMarch(benchmark::State& state) {
  pf::Log::SetConsoleLevel(pf::LogLevel::Warning);
  int64_t frames = 0;
  int64_t allocations = 0;
  int64_t lineAllocations = 0;
  int64_t lineFrames = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto w = std::make_unique<MarchWorld>();
      AddTroops(*w);
      // World::Step drives the machines through this hook. The lambda refers to w, so the hook
      // must be let go before w is reset.
      pf::PhaseHook hook = w->world.OnPhase(pf::FramePhase::Procedures, [&] {
        for (auto& m : w->machines) m->Update(w->world.clock().deltaTime(), w->world.clock().unscaledDeltaTime());
      });
      state.ResumeTiming();
      // Allocations and time are read right around the Step loop, which keeps building the map and
      // the 2,000 troops out of both figures.
      const int64_t before = hm::bench::heap::Allocations();
      const auto t0 = std::chrono::steady_clock::now();
      for (int f = 0; f < kFrames; ++f) w->world.Step(kDt);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      allocations += hm::bench::heap::Allocations() - before;
      frames += kFrames;
      state.PauseTiming();

      // The straight lines alone, once they exist: each troop's line to its target, redrawn.
      std::vector<hm::MarchLine::Line> lines;
      std::vector<hm::MarchLine::CellRefs> targets;
      hm::MarchLine& march = hm::MarchLine::Instance();
      for (int i = 0; i < kTroops; ++i) {
        lines.push_back(march.Spawn());
        const hm::Ground::Pos from = Start(i);
        targets.emplace_back(std::vector<pf::Ref<hm::Tiled>>{w->map->GetTiledByPos({from[0] + kCells, from[1]})});
      }
      // Redraws every line from a point `step` units along x from the troop's start cell to its
      // fixed target. The 60 counted calls go from 0.05 to 3 units, so the points differ on every
      // frame.
      auto redraw = [&](float step) {
        for (int i = 0; i < kTroops; ++i) {
          const pf::Vec3 at = w->map->GetTiledByPos(Start(i))->position + pf::Vec3(step, 0, 0);
          march.SetPoints(lines[static_cast<size_t>(i)], at, targets[static_cast<size_t>(i)], hm::GameDef::MapRedColor,
                          false);
          // A line is put on auto drawing just once; later passes find it there and go straight to
          // DrawAll.
          if (!lines[static_cast<size_t>(i)]->isAutoDrawing()) march.AutoDawing(lines[static_cast<size_t>(i)]);
        }
        pf::LineManager::Instance().DrawAll();
      };
      // An uncounted first pass sets the points and switches on auto drawing, so those first-time
      // costs stay out of the per-frame figure.
      redraw(0);
      const int64_t lineBefore = hm::bench::heap::Allocations();
      for (int f = 1; f <= 60; ++f) redraw(static_cast<float>(f) * 0.05f);
      lineAllocations += hm::bench::heap::Allocations() - lineBefore;
      lineFrames += 60;
      // MarchLine is a singleton: the lines go back to its pool, and the pool is then emptied so
      // that it keeps none of them past this world.
      for (auto& l : lines) march.Recycle(l);
      march.linePool.clear();
      // Assigning an empty hook releases the callback while the world and the machines it uses
      // still exist.
      hook = {};
      w.reset();
    }
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["line_allocs_per_frame"] =
      lineFrames > 0 ? static_cast<double>(lineAllocations) / static_cast<double>(lineFrames) : 0;
  const double perFrame = frames > 0 ? seconds / static_cast<double>(frames) : 0;
  state.counters["per_frame_us"] = perFrame * 1e6;
  // A march frame of 2 ms over a floor frame of 0.5 ms would give a ratio of 4.
  if (g_floorPerFrame > 0) {
    // The floor run registers first and fills it.
    state.counters["floor_per_frame_us"] = g_floorPerFrame * 1e6;
    state.counters["ratio"] = perFrame / g_floorPerFrame;
  }
}

// The same legs as bare move tweens: 20 half-second legs of 2,000 nodes, on real time.
void BM_TroopMarchFloor(benchmark::State& state) {
  pf::Log::SetConsoleLevel(pf::LogLevel::Warning);
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      // Lives in an inner block, so its teardown falls in the paused part of the iteration.
      MarchWorld w;
      std::vector<pf::Transform*> nodes;
      // Counts the legs already started for each troop, which is also the column offset of the
      // cell it is heading for.
      std::vector<int> leg(kTroops, 0);
      // A std::function, because the completion callback has to call it again by reference. The
      // first call raises leg[i] from 0 to 1 and aims one cell ahead; the call after the twentieth
      // leg finds 20 and ends the chain.
      std::function<void(int)> next = [&](int i) {
        if (leg[static_cast<size_t>(i)] >= kCells) return;
        const hm::Ground::Pos from = Start(i);
        const int to = ++leg[static_cast<size_t>(i)];
        const pf::Vec3 p = w.map->GetTiledByPos({from[0] + to, from[1]})->position;
        pf::Tweens::LocalMove(nodes[static_cast<size_t>(i)], p, 0.5f)
            ->SetEase(pf::Ease::Linear)
            ->SetUpdate(true)
            ->OnComplete([&next, i] { next(i); });
      };
      for (int i = 0; i < kTroops; ++i) {
        pf::Node* node = pf::Node::Create("Troop");
        node->transform()->SetLocalPosition(w.map->GetTiledByPos(Start(i))->position);
        nodes.push_back(node->transform());
        // Must follow the push_back, since next(i) reads nodes[i].
        next(i);
      }
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      for (int f = 0; f < kFrames; ++f) w.world.Step(kDt);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      frames += kFrames;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  g_floorPerFrame = frames > 0 ? seconds / static_cast<double>(frames) : 0;
  state.counters["per_frame_us"] = g_floorPerFrame * 1e6;
}

}  // namespace

// Benchmarks run in registration order by default, so the floor has to stay ahead of the march;
// swapped, g_floorPerFrame would still be 0 and the ratio would be missing. Iterations(1) makes
// each a single pass of 600 frames.
BENCHMARK(BM_TroopMarchFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TroopMarch)->Unit(benchmark::kMillisecond)->Iterations(1);
