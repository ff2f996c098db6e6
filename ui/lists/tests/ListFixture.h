/*
 * TestItems hands out nodes, sizes them by data index and logs each request, and ListFixture::Make
 * connects it to a list as both item source and data source. Tests then shift the content with
 * MoveBy or MoveTo and compare the live children with the index map that TestItems keeps. Make has
 * to run before the other helpers, since they read the list, view and content pointers that it
 * sets. Screen state is shared between tests, so it is reset on both sides of each one.
 */
#pragma once
// A recycling list on an overlay canvas: a 400 x 500 view (the list's own node) whose content
// is laid out by a vertical (or horizontal) layout group or a grid and sized by a content size
// fitter, fed by a small source that records what it is asked.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScrollBounds.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/core/Node.h"
#include "platform/engine/Screen.h"
#include "platform/testkit/TestWorld.h"
#include "ui/lists/IRecycleScrollDataSource.h"
#include "ui/lists/IRecycleScrollItemSource.h"
#include "ui/lists/RecycleHorizontalScrollRect.h"
#include "ui/lists/RecycleVerticalScrollRect.h"

namespace hm::testing {

// Item nodes from a pool of its own, sized per index (preferred height, or width for a
// horizontal list).
class TestItems : public IRecycleScrollItemSource, public IRecycleScrollDataSource {
 public:
  explicit TestItems(bool horizontal = false) : m_bHorizontal(horizontal) {
    m_pPool = pf::Node::Create("pool");
    m_pPool->SetActive(false);
  }

  // Logs the request before the failure hook runs, so a refused index still shows in allocated.
  // The most recently freed node is reused first, and created grows only when the free list is
  // empty.
  pf::Node* Alloc(int iIndex) override {
    allocated.push_back(iIndex);
    if (fail && fail(iIndex)) return nullptr;
    pf::Node* n = nullptr;
    if (!m_Free.empty()) {
      n = m_Free.back();
      m_Free.pop_back();
    } else {
      n = pf::Node::Create("item", m_pPool);
      n->AddComponent<pf::RectTransform>();
      n->AddComponent<pf::LayoutElement>();
      ++created;
    }
    n->SetActive(false);
    return n;
  }
  // The logged index is the one the last UnInitData saw, so released is right only when the list
  // clears a node just before giving it back.
  void Dealloc(pf::Node* kItem) override {
    released.push_back(m_LastCleared);
    kItem->SetParent(m_pPool, false);
    m_Free.push_back(kItem);
  }
  // Records which index the node now holds and writes its preferred size along the scroll axis
  // only, which the layout group then reads.
  void InitData(pf::Node* kItem, int iIndex) override {
    index[kItem] = iIndex;
    filled.push_back(iIndex);
    auto* le = kItem->GetComponent<pf::LayoutElement>();
    (m_bHorizontal ? le->preferredWidthValue : le->preferredHeightValue) = size(iIndex);
  }
  // A node that holds no data leaves INT32_MIN behind, so an unmatched clear shows up in released
  // as that value.
  void UnInitData(pf::Node* kItem) override {
    auto it = index.find(kItem);
    m_LastCleared = it == index.end() ? INT32_MIN : it->second;
    if (it != index.end()) index.erase(it);
  }

  int IndexOf(const pf::Node* n) const {
    auto it = index.find(n);
    return it == index.end() ? INT32_MIN : it->second;
  }
  // Empties the three logs only; the index map and the created count carry on, so live nodes can
  // still be looked up.
  void Forget() {
    allocated.clear();
    filled.clear();
    released.clear();
  }

  // Read when a node is filled, so a new function changes only items filled after it is set.
  std::function<float(int)> size = [](int) { return 100.0f; };
  // Empty by default, which means no request is refused; returning true for an index makes Alloc
  // give back null.
  std::function<bool(int)> fail;
  std::map<const pf::Node*, int> index;  // the data index each node holds
  std::vector<int> allocated, filled, released;
  int created = 0;

 private:
  bool m_bHorizontal;
  pf::Node* m_pPool;
  std::vector<pf::Node*> m_Free;
  int m_LastCleared = INT32_MIN;
};

class ListFixture : public ::testing::Test {
 protected:
  enum class Layout { Line, Grid };
  struct Options {
    bool horizontal = false;
    bool reversed = false;
    Layout layout = Layout::Line;
    float spacing = 10;
    int padding = 0;  // on every side
    int columns = 3;  // grid constraint count
    pf::GridLayoutGroup::Constraint constraint = pf::GridLayoutGroup::Constraint::FixedColumnCount;
    int total = 100;
  };

  void SetUp() override {
    pf::CanvasTypes::Register();
    pf::Screen::Reset();
    canvasNode = pf::Node::Create("Canvas");
    canvasNode->AddComponent<pf::RectTransform>();
    canvasNode->AddComponent<pf::Canvas>();
  }
  void TearDown() override { pf::Screen::Reset(); }

  // Builds the list on an inactive node, then activates it (its creation step runs then).
  RecycleScrollRect* Make(const Options& o) {
    items = std::make_unique<TestItems>(o.horizontal);
    pf::Node* n = pf::Node::Create("list", canvasNode);
    n->SetActive(false);
    view = n->AddComponent<pf::RectTransform>();
    // With both anchors on the canvas corner, the size delta is the size itself and the position
    // is the lower left corner: the view spans x 100 to 500 and y 100 to 600.
    view->SetAnchors({0, 0}, {0, 0});
    view->SetPivot({0, 0});
    view->SetSizeDelta({400, 500});
    view->SetAnchoredPosition({100, 100});
    if (o.horizontal) {
      list = n->AddComponent<RecycleHorizontalScrollRect>();
      list->m_Vertical = false;
    } else {
      list = n->AddComponent<RecycleVerticalScrollRect>();
      list->m_Horizontal = false;
    }
    content = pf::Node::Create("content", n)->AddComponent<pf::RectTransform>();
    // Anchored at the leading edge (the trailing one for a reversed list), filling across.
    const float lead = o.horizontal ? (o.reversed ? 1.f : 0.f) : (o.reversed ? 0.f : 1.f);
    if (o.horizontal) {
      content->SetAnchors({lead, 0}, {lead, 1});
      content->SetPivot({lead, 0.5f});
    } else {
      content->SetAnchors({0, lead}, {1, lead});
      content->SetPivot({0.5f, lead});
    }
    // Across the axis the anchors stretch, so a zero delta means the full width of the view; along
    // the axis the size fitter sets the length.
    content->SetSizeDelta({0, 0});
    content->SetAnchoredPosition({0, 0});
    pf::LayoutGroup* group = nullptr;
    if (o.layout == Layout::Grid) {
      auto* grid = content->node()->AddComponent<pf::GridLayoutGroup>();
      // Cells measure 100 along the scroll axis and 120 across it. Three default columns need 3 *
      // 120 + 2 * 10 = 380, which fits the 400 wide view.
      grid->cellSize = o.horizontal ? pf::Vec2{100, 120} : pf::Vec2{120, 100};
      grid->spacing = {o.spacing, o.spacing};
      grid->constraint = o.constraint;
      grid->constraintCount = o.columns;
      grid->startAxis = o.horizontal ? pf::GridLayoutGroup::Axis::Vertical : pf::GridLayoutGroup::Axis::Horizontal;
      group = grid;
    } else if (o.horizontal) {
      auto* h = content->node()->AddComponent<pf::HorizontalLayoutGroup>();
      h->spacing = o.spacing;
      // Without this, items could be stretched to share spare room and would no longer have the
      // size that TestItems gave them.
      h->childForceExpandWidth = false;
      group = h;
    } else {
      auto* v = content->node()->AddComponent<pf::VerticalLayoutGroup>();
      v->spacing = o.spacing;
      v->childForceExpandHeight = false;
      group = v;
    }
    group->padding = {o.padding, o.padding, o.padding, o.padding};
    auto* fit = content->node()->AddComponent<pf::ContentSizeFitter>();
    (o.horizontal ? fit->horizontalFit : fit->verticalFit) = pf::ContentSizeFitter::FitMode::PreferredSize;
    list->m_Content = content;
    list->m_kItemSource = items.get();
    list->m_kDataSource = items.get();
    list->totalCount = o.total;
    list->reverseDirection = o.reversed;
    // Nothing clamps or pulls back a position that a test writes; tests of edge behaviour choose
    // another movement type after Make.
    list->m_MovementType = RecycleScrollRectBase::MovementType::Unrestricted;
    // The grid's constraint is settled by now, as Awake checks it.
    n->SetActive(true);
    return list;
  }

  // p: the content's anchored position along the axis, growing as later items come in.
  float P() const { return list->GetDimension(content->anchoredPosition()); }
  // GetVector puts the distance on the scroll axis alone, so the same helper serves vertical and
  // horizontal lists.
  void MoveBy(float dp) { list->SetContentAnchoredPosition(content->anchoredPosition() + list->GetVector(dp)); }
  void MoveTo(float p) { MoveBy(p - P()); }

  // Live data indexes in child order.
  std::vector<int> Live() const {
    std::vector<int> out;
    for (int i = 0; i < content->node()->childCount(); ++i) out.push_back(items->IndexOf(content->node()->GetChild(i)));
    return out;
  }
  // Both ends are included: Range(2, 4) gives 2, 3, 4, and a start past the end gives an empty
  // vector.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }
  // Lets the list look up the index each node really holds; an empty string means that no rule is
  // broken.
  std::string Invariant() {
    return list->InvariantError([this](const pf::Node* n) { return items->IndexOf(n); });
  }
  // The item's box in the view's space.
  pf::Bounds ItemBounds(int dataIndex) const {
    for (int i = 0; i < content->node()->childCount(); ++i) {
      pf::Node* c = content->node()->GetChild(i);
      if (items->IndexOf(c) == dataIndex)
        return pf::ScrollBounds::RectBounds(*view, *dynamic_cast<pf::RectTransform*>(c->transform()));
    }
    // Marks the test as failed but lets it run on with default bounds, so a later mismatch may
    // only follow from this one.
    ADD_FAILURE() << "item " << dataIndex << " is not live";
    return {};
  }

  // Each step lasts 0.02 s by default, so 50 frames make one second.
  pf::TestWorld world{0.02f};
  pf::Node* canvasNode = nullptr;
  std::unique_ptr<TestItems> items;
  RecycleScrollRect* list = nullptr;
  pf::RectTransform* view = nullptr;
  pf::RectTransform* content = nullptr;
};

}  // namespace hm::testing
