// 600 frames of a fling over a recycling vertical list of 100,000 items of mixed heights (60 to
// 140, spacing 10, view 500): 300 frames forward from a speed of 60,000 units per second and 300
// back, each frame's move large enough for far jumps at the start, with the frame loop and the
// canvas update of every frame. The floor is the same 600 frames moving a plain ScrollRect whose
// content holds the 6 fixed nodes the view shows, its layout rebuilt and its bounds measured each
// frame. The ratio of the two times is the cost of recycling; peak_nodes is the most item nodes
// the list held at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "ui/lists/RecycleVerticalScrollRect.h"

namespace {

constexpr int kItems = 100000;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60;

float HeightOf(int index) { return 60.0f + static_cast<float>((index * 7919) % 81); }

// Per-frame moves of the fling: decelerating forward, then the same back.
std::vector<float> FlingMoves() {
  std::vector<float> moves;
  float speed = 60000;
  for (int i = 0; i < kFrames / 2; ++i) {
    moves.push_back(speed * kDt);
    speed *= std::pow(0.135f, kDt);
  }
  const size_t half = moves.size();
  for (size_t i = 0; i < half; ++i) moves.push_back(-moves[i]);
  return moves;
}

class Pool : public hm::IRecycleScrollItemSource, public hm::IRecycleScrollDataSource {
 public:
  Pool() {
    m_pRoot = pf::Node::Create("pool");
    m_pRoot->SetActive(false);
  }
  pf::Node* Alloc(int) override {
    if (!m_Free.empty()) {
      pf::Node* n = m_Free.back();
      m_Free.pop_back();
      return n;
    }
    pf::Node* n = pf::Node::Create("item", m_pRoot);
    n->AddComponent<pf::RectTransform>();
    n->AddComponent<pf::LayoutElement>();
    return n;
  }
  void Dealloc(pf::Node* item) override {
    item->SetParent(m_pRoot, false);
    m_Free.push_back(item);
  }
  void InitData(pf::Node* item, int index) override {
    item->GetComponent<pf::LayoutElement>()->preferredHeightValue = HeightOf(index);
  }
  void UnInitData(pf::Node*) override {}

 private:
  pf::Node* m_pRoot;
  std::vector<pf::Node*> m_Free;
};

struct Scene {
  pf::World world;
  pf::Node* canvas = nullptr;

  Scene() {
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    pf::MainThread::BindToCurrentThread();
    pf::CanvasTypes::Register();
    world.clock().UseSteppedSources();
    pf::World::SetCurrent(&world);
    canvas = pf::Node::Create("Canvas");
    canvas->AddComponent<pf::RectTransform>();
    canvas->AddComponent<pf::Canvas>();
  }
  ~Scene() { pf::World::SetCurrent(nullptr); }

  // A 400 x 500 view with a top-anchored content laid out as a column sized to its children.
  pf::RectTransform* View(pf::Node*& node) {
    node = pf::Node::Create("view", canvas);
    node->SetActive(false);
    auto* view = node->AddComponent<pf::RectTransform>();
    view->SetAnchors({0, 0}, {0, 0});
    view->SetPivot({0, 0});
    view->SetSizeDelta({400, 500});
    return view;
  }
  pf::RectTransform* Content(pf::Node* view) {
    auto* content = pf::Node::Create("content", view)->AddComponent<pf::RectTransform>();
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    auto* column = content->node()->AddComponent<pf::VerticalLayoutGroup>();
    column->spacing = 10;
    column->childForceExpandHeight = false;
    content->node()->AddComponent<pf::ContentSizeFitter>()->verticalFit = pf::ContentSizeFitter::FitMode::PreferredSize;
    return content;
  }
};

void BM_RecycleListFling(benchmark::State& state) {
  const std::vector<float> moves = FlingMoves();
  int peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    Pool pool;
    pf::Node* node = nullptr;
    scene->View(node);
    auto* list = node->AddComponent<hm::RecycleVerticalScrollRect>();
    pf::RectTransform* content = scene->Content(node);
    list->m_Content = content;
    list->m_kItemSource = &pool;
    list->m_kDataSource = &pool;
    list->totalCount = kItems;
    list->m_Horizontal = false;
    list->m_MovementType = hm::RecycleScrollRectBase::MovementType::Unrestricted;
    node->SetActive(true);
    list->RefillCells(0, 0);
    state.ResumeTiming();
    for (float move : moves) {
      list->SetContentAnchoredPosition(content->anchoredPosition() + pf::Vec2{0, move});
      scene->world.Step(kDt);
      peak = std::max(peak, content->node()->childCount());
    }
    benchmark::DoNotOptimize(list->itemTypeStart);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["peak_nodes"] = peak;
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_RecycleListFling)->Unit(benchmark::kMillisecond);

void BM_ScrollRectFloor(benchmark::State& state) {
  const std::vector<float> moves = FlingMoves();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    pf::Node* node = nullptr;
    scene->View(node);
    auto* scroll = node->AddComponent<pf::ScrollRect>();
    pf::RectTransform* content = scene->Content(node);
    scroll->content = content;
    scroll->horizontal = false;
    scroll->inertia = false;
    scroll->movementType = pf::ScrollRect::MovementType::Unrestricted;
    for (int i = 0; i < 6; ++i) {
      pf::Node* item = pf::Node::Create("item", content->node());
      item->AddComponent<pf::RectTransform>();
      item->AddComponent<pf::LayoutElement>()->preferredHeightValue = HeightOf(i);
    }
    node->SetActive(true);
    state.ResumeTiming();
    for (float move : moves) {
      content->SetAnchoredPosition(content->anchoredPosition() + pf::Vec2{0, move});
      pf::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
      scene->world.Step(kDt);
    }
    benchmark::DoNotOptimize(content->anchoredPosition());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ScrollRectFloor)->Unit(benchmark::kMillisecond);

}  // namespace
