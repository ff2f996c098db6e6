// Fire and drain of 1,000,000 pooled events against calling the same handlers directly, and
// against the same handlers called through the bus's handler type from a vector of events.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/framework/EventBus.h"

namespace {

constexpr int kEvents = 1000000;

class TickArgs : public pf::BaseEventArgs {
 public:
  static int EventId() { return pf::EventClassId<TickArgs>(); }
  int Id() const override { return EventId(); }
  void Clear() override { value = 0; }
  int64_t value = 0;
};

struct Counter {
  int64_t sum = 0;
  void OnTick(void*, pf::BaseEventArgs& e) { sum += static_cast<TickArgs&>(e).value; }
};

void BM_DirectCalls(benchmark::State& state) {
  Counter a, b;
  TickArgs e;
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) {
      e.value = i;
      a.OnTick(nullptr, e);
      b.OnTick(nullptr, e);
      benchmark::DoNotOptimize(e);
    }
    benchmark::DoNotOptimize(a.sum + b.sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMillisecond);

// The fair floor of a fire and drain: the same handlers, held as the bus holds them
// (EventHandler), called for each event of a plain vector of the same events; no pool, no
// queue, no lock.
void BM_HandlersFromAVector(benchmark::State& state) {
  Counter a, b;
  const std::vector<pf::EventHandler> handlers = {pf::EventHandler::Of<&Counter::OnTick>(&a),
                                                  pf::EventHandler::Of<&Counter::OnTick>(&b)};
  std::vector<TickArgs> events(1000);
  for (auto _ : state) {
    for (int i = 0; i < kEvents; i += 1000) {
      for (int k = 0; k < 1000; ++k) events[k].value = i + k;
      for (TickArgs& e : events) {
        for (const pf::EventHandler& h : handlers) h(nullptr, e);
      }
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(a.sum + b.sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_HandlersFromAVector)->Unit(benchmark::kMillisecond);

void BM_FireAndDrain(benchmark::State& state) {
  pf::EventBus bus;
  Counter a, b;
  bus.Subscribe(TickArgs::EventId(), pf::EventHandler::Of<&Counter::OnTick>(&a));
  bus.Subscribe(TickArgs::EventId(), pf::EventHandler::Of<&Counter::OnTick>(&b));
  for (auto _ : state) {
    // One frame's worth of events per drain keeps the pool small, as in steady play.
    for (int i = 0; i < kEvents; i += 1000) {
      for (int k = 0; k < 1000; ++k) {
        auto* e = pf::ReferencePool::Acquire<TickArgs>();
        e->value = i + k;
        bus.Fire(nullptr, e);
      }
      bus.Drain();
    }
    benchmark::DoNotOptimize(a.sum + b.sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_FireAndDrain)->Unit(benchmark::kMillisecond);

void BM_FireNow(benchmark::State& state) {
  pf::EventBus bus;
  Counter a, b;
  bus.Subscribe(TickArgs::EventId(), pf::EventHandler::Of<&Counter::OnTick>(&a));
  bus.Subscribe(TickArgs::EventId(), pf::EventHandler::Of<&Counter::OnTick>(&b));
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) {
      auto* e = pf::ReferencePool::Acquire<TickArgs>();
      e->value = i;
      bus.FireNow(nullptr, e);
    }
    benchmark::DoNotOptimize(a.sum + b.sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_FireNow)->Unit(benchmark::kMillisecond);

}  // namespace
