// Hex-grid path search on a 1200 x 1200 grid: PathFinding::GetPath on 1,000 random pairs up to
// 200 cells apart, against a textbook binary-heap A* on the same grid (std::priority_queue with
// lazy deletion, a flat closed array, the same cube-distance estimate, ties broken by the
// estimate) and the cube-distance computation alone as the floor. A list form (the open list
// stable-sorted by F before each expansion, linear membership scans of the open and closed
// lists) runs on 100 pairs up to 50 cells apart, with ours on the same pairs for its ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <queue>
#include <random>
#include <tuple>
#include <vector>

#include "platform/core/Log.h"
#include "worldmap/troops/PathFinding.h"

namespace {

using hm::PathFinding;
using Cube = PathFinding::Cube;

constexpr int kSide = 1200;

struct Pair {
  int x0, y0, x1, y1;
};

int CubeDistance(const Cube& a, const Cube& b) {
  return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 2;
}

std::vector<Pair> Pairs(int count, int maxApart, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> cell(0, kSide - 1), step(-maxApart, maxApart);
  std::vector<Pair> pairs;
  while (static_cast<int>(pairs.size()) < count) {
    Pair p{cell(rng), cell(rng), 0, 0};
    p.x1 = p.x0 + step(rng);
    p.y1 = p.y0 + step(rng);
    if (p.x1 < 0 || p.x1 >= kSide || p.y1 < 0 || p.y1 >= kSide) continue;
    if (CubeDistance(PathFinding::oddOffsetToCube(p.x0, p.y0), PathFinding::oddOffsetToCube(p.x1, p.y1)) > maxApart)
      continue;
    pairs.push_back(p);
  }
  return pairs;
}

const std::vector<Pair>& FarPairs() {
  static const std::vector<Pair> pairs = Pairs(1000, 200, 1200);
  return pairs;
}

const std::vector<Pair>& NearPairs() {
  static const std::vector<Pair> pairs = Pairs(100, 50, 50);
  return pairs;
}

PathFinding& Finder() {
  static PathFinding* finder = [] {
    auto* f = new PathFinding();
    f->InitMap(kSide, kSide, nullptr);
    return f;
  }();
  return *finder;
}

// The textbook form: g and closed marks stamped per search, duplicates in the heap skipped when
// popped.
class Textbook {
 public:
  Textbook() : g_(size_t(kSide) * kSide), gStamp_(g_.size()), closed_(g_.size()), parent_(g_.size()) {}

  int Search(int x0, int y0, int x1, int y1) {
    ++stamp_;
    const Cube end = PathFinding::oddOffsetToCube(x1, y1);
    const int start = x0 + y0 * kSide, goal = x1 + y1 * kSide;
    using Entry = std::tuple<int, int, int>;  // f, h, index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    Set(start, 0, -1);
    open.emplace(0, 0, start);
    while (!open.empty()) {
      const int index = std::get<2>(open.top());
      open.pop();
      if (closed_[size_t(index)] == stamp_) continue;
      closed_[size_t(index)] = stamp_;
      if (index == goal) break;
      const int x = index % kSide, y = index / kSide;
      const Cube here = PathFinding::oddOffsetToCube(x, y);
      const int gNext = g_[size_t(index)] + 1;
      for (const Cube& d : PathFinding::cubeDirectionVertors) {
        const Cube n{here[0] + d[0], here[1] + d[1], here[2] + d[2]};
        const auto at = PathFinding::cubeToOddOffset(n[0], n[1], n[2]);
        if (at[0] < 0 || at[0] >= kSide || at[1] < 0 || at[1] >= kSide) continue;
        const int m = at[0] + at[1] * kSide;
        if (closed_[size_t(m)] == stamp_) continue;
        if (gStamp_[size_t(m)] == stamp_ && g_[size_t(m)] <= gNext) continue;
        Set(m, gNext, index);
        const int h = CubeDistance(n, end);
        open.emplace(gNext + h, h, m);
      }
    }
    int length = 0;
    for (int i = goal; i >= 0; i = parent_[size_t(i)]) ++length;
    return length;
  }

 private:
  void Set(int index, int g, int parent) {
    g_[size_t(index)] = g;
    gStamp_[size_t(index)] = stamp_;
    parent_[size_t(index)] = parent;
  }
  std::vector<int> g_;
  std::vector<uint32_t> gStamp_, closed_;
  std::vector<int> parent_;
  uint32_t stamp_ = 0;
};

// The list form: a full stable sort of the open list by F before each expansion, linear scans.
int ListSearch(int x0, int y0, int x1, int y1) {
  struct Node {
    int x, y, g, h, parent;
    int f() const { return g + h; }
  };
  std::vector<Node> nodes;  // every discovered node; lists hold indices into it
  std::vector<int> open, closed;
  const Cube end = PathFinding::oddOffsetToCube(x1, y1);
  nodes.push_back({x0, y0, 0, 0, -1});
  open.push_back(0);
  auto find = [&](const std::vector<int>& list, int x, int y) {
    for (int i : list)
      if (nodes[size_t(i)].x == x && nodes[size_t(i)].y == y) return true;
    return false;
  };
  int last = -1;
  while (!open.empty()) {
    std::stable_sort(open.begin(), open.end(), [&](int a, int b) { return nodes[size_t(a)].f() < nodes[size_t(b)].f(); });
    const int n = open.front();
    open.erase(open.begin());
    closed.push_back(n);
    if (nodes[size_t(n)].x == x1 && nodes[size_t(n)].y == y1) {
      last = n;
      break;
    }
    const Cube here = PathFinding::oddOffsetToCube(nodes[size_t(n)].x, nodes[size_t(n)].y);
    for (const Cube& d : PathFinding::cubeDirectionVertors) {
      const Cube c{here[0] + d[0], here[1] + d[1], here[2] + d[2]};
      const auto at = PathFinding::cubeToOddOffset(c[0], c[1], c[2]);
      if (at[0] < 0 || at[0] >= kSide || at[1] < 0 || at[1] >= kSide) continue;
      if (find(open, at[0], at[1]) || find(closed, at[0], at[1])) continue;
      nodes.push_back({at[0], at[1], nodes[size_t(n)].g + 1, CubeDistance(c, end), n});
      open.push_back(static_cast<int>(nodes.size()) - 1);
    }
  }
  int length = 0;
  for (int i = last; i >= 0; i = nodes[size_t(i)].parent) ++length;
  return length;
}

void Quiet() { pf::Log::SetConsoleLevel(pf::LogLevel::Warning); }

void BM_Ours(benchmark::State& state, const std::vector<Pair>& (*pairs)()) {
  Quiet();
  PathFinding& finder = Finder();
  for (auto _ : state) {
    size_t total = 0;
    for (const Pair& p : pairs()) total += finder.GetPath(pf::Vec2(p.x0, p.y0), pf::Vec2(p.x1, p.y1))->size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK_CAPTURE(BM_Ours, far_1000, FarPairs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, near_100, NearPairs)->Unit(benchmark::kMillisecond);

void BM_Textbook(benchmark::State& state) {
  static Textbook* textbook = new Textbook();
  for (auto _ : state) {
    size_t total = 0;
    for (const Pair& p : FarPairs()) total += size_t(textbook->Search(p.x0, p.y0, p.x1, p.y1));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_Textbook)->Unit(benchmark::kMillisecond);

void BM_CubeDistanceFloor(benchmark::State& state) {
  for (auto _ : state) {
    int total = 0;
    for (const Pair& p : FarPairs())
      total += CubeDistance(PathFinding::oddOffsetToCube(p.x0, p.y0), PathFinding::oddOffsetToCube(p.x1, p.y1));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CubeDistanceFloor)->Unit(benchmark::kMillisecond);

void BM_ListForm(benchmark::State& state) {
  for (auto _ : state) {
    size_t total = 0;
    for (const Pair& p : NearPairs()) total += size_t(ListSearch(p.x0, p.y0, p.x1, p.y1));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ListForm)->Unit(benchmark::kMillisecond);

}  // namespace
