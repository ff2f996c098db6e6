/*
 * Keeps just enough item nodes in the content to cover the view and moves the content so that
 * visible items stay in place while lines come and go. UpdateBounds measures view and content, and
 * UpdateItems then adds and removes lines through the NewItem and DeleteItem methods. Live items
 * are the half-open range from itemTypeStart to itemTypeEnd, and their nodes sit between the start
 * and end temp items. The refill methods rebuild that range from an index, and the scroll routine
 * moves toward a cell frame by frame. A negative totalCount means an endless list.
 */
#include "ui/lists/RecycleScrollRectBase.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/HorizontalOrVerticalLayoutGroup.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/ScrollBounds.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace hm {
namespace {

// Rounds up so that a partial line counts as a line: 7 items at 3 per line give 3 lines.
int CeilDiv(int a, int b) { return b > 0 ? static_cast<int>(std::ceil(static_cast<float>(a) / b)) : 0; }
// Floor modulo, for the negative indexes of an endless list.
int Mod(int a, int b) { return b > 0 ? ((a % b) + b) % b : 0; }
// The first index of the line that holds index. With 3 per line, 7 gives 6 and -1 gives -3, so
// lines stay aligned below zero too.
int FloorToLine(int index, int count) { return index - Mod(index, count); }

// Without a world the time is 0, so a scroll in progress does not move.
float ScaledFrameTime() {
  pf::World* w = pf::World::Current();
  return w ? w->clock().deltaTime() : 0.0f;
}

}  // namespace

// Reads spacing and padding from the content's layout group and keeps them for later calls. A
// group that runs in one line is preferred to a grid, and with neither all values are 0. The grid
// found here is what GetSize uses, so contentSpacing has to be called before m_GridLayout is read.
void RecycleScrollRectBase::ReadContentLayout() {
  if (m_ContentSpaceInit) return;
  pf::RectTransform* c = m_Content.Get();
  if (!c || !c->node()) return;
  // Set only once there is a content, so calls made before that try again later.
  m_ContentSpaceInit = true;
  m_ContentSpacing = 0;
  m_ContentLeftPadding = m_ContentRightPadding = m_ContentTopPadding = m_ContentBottomPadding = 0;
  pf::LayoutGroup* group = nullptr;
  if (auto* line = c->node()->GetComponent<pf::HorizontalOrVerticalLayoutGroup>()) {
    m_ContentSpacing = line->spacing;
    group = line;
  } else if (auto* grid = c->node()->GetComponent<pf::GridLayoutGroup>()) {
    m_ContentSpacing = GetAbsDimension(grid->spacing);
    m_GridLayout = grid;
    group = grid;
  }
  if (group) {
    m_ContentLeftPadding = static_cast<float>(group->padding.left);
    m_ContentRightPadding = static_cast<float>(group->padding.right);
    m_ContentTopPadding = static_cast<float>(group->padding.top);
    m_ContentBottomPadding = static_cast<float>(group->padding.bottom);
  }
}

float RecycleScrollRectBase::contentSpacing() {
  ReadContentLayout();
  return m_ContentSpacing;
}

int RecycleScrollRectBase::contentConstraintCount() {
  if (m_ContentConstraintCountInit) return m_ContentConstraintCount;
  pf::RectTransform* c = m_Content.Get();
  // The answer 1 is not remembered here, since a content assigned later may have a grid.
  if (!c || !c->node()) return 1;
  m_ContentConstraintCountInit = true;
  m_ContentConstraintCount = 1;
  if (auto* grid = c->node()->GetComponent<pf::GridLayoutGroup>()) {
    if (grid->constraint == pf::GridLayoutGroup::Constraint::Flexible)
      pf::Log::Warning("[RecycleScrollRect] Flexible not supported yet");
    // A count below 1 would divide lines by zero.
    m_ContentConstraintCount = std::max(1, grid->constraintCount);
  }
  return m_ContentConstraintCount;
}

// Line numbers come from item indexes, not from children, so temp items do not count.
int RecycleScrollRectBase::StartLine() { return CeilDiv(itemTypeStart, contentConstraintCount()); }
int RecycleScrollRectBase::CurrentLines() { return CeilDiv(itemTypeEnd - itemTypeStart, contentConstraintCount()); }
int RecycleScrollRectBase::TotalLines() { return CeilDiv(totalCount, contentConstraintCount()); }

pf::RectTransform* RecycleScrollRectBase::viewRect() {
  if (!m_ViewRect) {
    if (pf::RectTransform* v = m_Viewport.Get())
      m_ViewRect = v;
    else if (node())
      m_ViewRect = dynamic_cast<pf::RectTransform*>(node()->transform());
  }
  return m_ViewRect.Get();
}

void RecycleScrollRectBase::SetViewport(pf::RectTransform* viewport) {
  m_Viewport = viewport;
  // viewRect caches its result, so the cache must go or the old viewport would still be measured.
  m_ViewRect = nullptr;
  SetDirty();
  if (isActiveAndEnabled()) pf::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

float RecycleScrollRectBase::LeadingPadding() {
  ReadContentLayout();
  return direction == RecycleScrollRectDirection::Vertical ? m_ContentTopPadding : m_ContentLeftPadding;
}

float RecycleScrollRectBase::TrailingPadding() {
  ReadContentLayout();
  return direction == RecycleScrollRectDirection::Vertical ? m_ContentBottomPadding : m_ContentRightPadding;
}

// GetDimension gives positions that fall along the list. In a horizontal list, bounds from x 0 to
// 100 give 0 and -100: the leading edge is 0 and the trailing edge -100. Taking the larger of both
// corners finds the leading edge whichever sign the direction uses.
float RecycleScrollRectBase::Leading(const pf::Bounds& b) {
  const pf::Vec3 lo = b.min(), hi = b.max();
  return std::max(GetDimension({lo.x, lo.y}), GetDimension({hi.x, hi.y}));
}

float RecycleScrollRectBase::Trailing(const pf::Bounds& b) {
  const pf::Vec3 lo = b.min(), hi = b.max();
  return std::min(GetDimension({lo.x, lo.y}), GetDimension({hi.x, hi.y}));
}

// The delete methods ask this so that a moving list keeps its lines near the ends of the data.
bool RecycleScrollRectBase::Moving() const { return m_Dragging || m_Velocity.sqrMagnitude() >= 1e-10f; }

// A positive size moves the content the way scrolling on does; in a horizontal list that is to the
// left. The previous and start positions move by the same amount, so differences taken against
// them do not see the correction as a scroll.
void RecycleScrollRectBase::ShiftContent(float size) {
  pf::RectTransform* c = m_Content.Get();
  if (!c) return;
  const pf::Vec2 shift = GetVector(size);
  c->SetAnchoredPosition(c->anchoredPosition() + shift);
  m_PrevPosition += shift;
  m_ContentStartPosition += shift;
}

// The index counts all children, temp items included, so the first live item is at
// deletedItemTypeStart.
pf::RectTransform* RecycleScrollRectBase::ItemRect(int childIndex) const {
  pf::RectTransform* c = m_Content.Get();
  pf::Node* child = c && c->node() ? c->node()->GetChild(childIndex) : nullptr;
  return child ? dynamic_cast<pf::RectTransform*>(child->transform()) : nullptr;
}

// Puts one whole line in front of the live items and returns its size. -1 means that no line can
// be added, because the data starts here, an allocation failed or there is no content; 0 means
// that the line has no size. Callers end their loops on these values.
float RecycleScrollRectBase::NewItemAtStart(bool includeSpacing) {
  const int count = contentConstraintCount();
  if (m_bAllocFailed || !m_Content) return -1;
  // Lines at the start are whole, so fewer than count items before itemTypeStart means the
  // beginning has been reached.
  if (totalCount >= 0 && itemTypeStart < count) return -1;
  float size = 0;
  for (int i = 0; i < count; ++i) {
    // The index is lowered first because GetFromTempPool works out the sibling slot from
    // itemTypeStart. If no node comes back, it is raised again so that the range still matches the
    // children.
    itemTypeStart--;
    pf::Node* item = GetFromTempPool(itemTypeStart);
    if (!item) {
      itemTypeStart++;
      break;
    }
    item->SetSiblingIndex(deletedItemTypeStart);
    size = std::max(GetSize(dynamic_cast<pf::RectTransform*>(item->transform()), includeSpacing), size);
  }
  // Lines are removed only when they lie this far outside the view. With lines of 40 the threshold
  // is at least 60, so a line just added at the edge is not removed again at once.
  threshold = std::max(threshold, size * 1.5f);
  if (size > 0) {
    m_HasRebuiltLayout = false;
    if (!reverseDirection) ShiftContent(size);
  }
  return size;
}

// Mirror of NewItemAtStart with the same return values, but the last line may be partial here.
float RecycleScrollRectBase::NewItemAtEnd(bool includeSpacing) {
  const int count = contentConstraintCount();
  if (m_bAllocFailed || !m_Content) return -1;
  if (totalCount >= 0 && itemTypeEnd >= totalCount) return -1;
  pf::Node* content = m_Content->node();
  float size = 0;
  const int live = content->childCount() - deletedItemTypeStart - deletedItemTypeEnd;
  // Completes a partial line before a new one is begun. With 3 per line, 7 live items ask for 3 -
  // 1 = 2 more, and 6 ask for a full line of 3.
  const int add = count - Mod(live, count);
  for (int i = 0; i < add; ++i) {
    pf::Node* item = GetFromTempPool(itemTypeEnd);
    if (!item) break;
    item->SetSiblingIndex(content->childCount() - deletedItemTypeEnd - 1);
    size = std::max(GetSize(dynamic_cast<pf::RectTransform*>(item->transform()), includeSpacing), size);
    itemTypeEnd++;
    if (totalCount >= 0 && itemTypeEnd >= totalCount) break;
  }
  threshold = std::max(threshold, size * 1.5f);
  if (size > 0) {
    m_HasRebuiltLayout = false;
    // In a reversed list it is growth at the end that would push the visible items away, so the
    // shift is made here and not in NewItemAtStart.
    if (reverseDirection) ShiftContent(-size);
  }
  return size;
}

// Hands the first line to the temp items and returns its size, or 0 if nothing may be removed. The
// nodes remain children of the content until ClearTempPool, so the next live item is found by the
// raised temp count.
float RecycleScrollRectBase::DeleteItemAtStart() {
  const int count = contentConstraintCount();
  if (!m_Content) return 0;
  // While the list moves, the first line is kept once the last line of the data is loaded or close
  // to it.
  if (Moving() && totalCount >= 0 && itemTypeEnd >= totalCount - count) return 0;
  if (itemTypeEnd <= itemTypeStart) return 0;
  float size = 0;
  for (int i = 0; i < count && itemTypeStart < itemTypeEnd; ++i) {
    size = std::max(GetSize(ItemRect(deletedItemTypeStart), true), size);
    ReturnToTempPool(true, 1);
    itemTypeStart++;
  }
  if (size > 0) {
    m_HasRebuiltLayout = false;
    if (!reverseDirection) ShiftContent(-size);
  }
  return size;
}

float RecycleScrollRectBase::DeleteItemAtEnd() {
  const int count = contentConstraintCount();
  if (!m_Content) return 0;
  if (Moving() && totalCount >= 0 && itemTypeStart < count) return 0;
  if (itemTypeEnd <= itemTypeStart) return 0;
  pf::Node* content = m_Content->node();
  float size = 0;
  for (int i = 0; i < count; ++i) {
    size = std::max(GetSize(ItemRect(content->childCount() - deletedItemTypeEnd - 1), true), size);
    ReturnToTempPool(false, 1);
    itemTypeEnd--;
    // Stops at a line boundary, so a partial last line goes alone. With 3 per line and itemTypeEnd
    // 8, items 7 and 6 are removed and the end rests at 6.
    if (Mod(itemTypeEnd, count) == 0 || itemTypeEnd <= itemTypeStart) break;
  }
  if (size > 0) {
    m_HasRebuiltLayout = false;
    if (reverseDirection) ShiftContent(size);
  }
  return size;
}

// Average line size without spacing: lines of 40 with gaps of 10 make 240 for five lines, and (240
// - 40) / 5 gives 40 back. Returns 0 when no item is live.
float RecycleScrollRectBase::LineSizeEstimate(const pf::Bounds& contentBounds) {
  const int lines = CurrentLines();
  if (lines <= 0) return 0;
  const pf::Vec3 size = contentBounds.size();
  return (GetAbsDimension({size.x, size.y}) - contentSpacing() * (lines - 1)) / lines;
}

// Works in a fixed order: jump if the content lies far outside the view, add lines at both ends,
// remove lines at both ends, then give the unused temp items back. The content bounds are not
// measured again in between, so the loops add up line sizes instead. Returns whether the caller
// must lay the content out again.
bool RecycleScrollRectBase::UpdateItems(pf::Bounds& viewBounds, pf::Bounds& contentBounds) {
  m_bAllocFailed = false;
  const int count = contentConstraintCount();
  const float spacing = contentSpacing();
  const pf::Vec3 viewSize3 = viewBounds.size(), contentSize3 = contentBounds.size();
  const float viewSize = GetAbsDimension({viewSize3.x, viewSize3.y});
  const float contentSize = GetAbsDimension({contentSize3.x, contentSize3.y});
  bool changed = false;

  // A jump empties the content and moves it n lines on; the content bounds collapse to a point
  // where the emptied content now stands.
  auto jump = [&](bool forward, float gap) {
    const int live = itemTypeEnd - itemTypeStart;
    const float step = LineSizeEstimate(contentBounds) + spacing;
    // Items of no size give no line size to skip by.
    int n = step > 0 ? static_cast<int>(std::floor(gap / step)) : 0;
    if (forward) {
      // The highest start that still leaves room for as many items as were live before the jump.
      const int maxStart = totalCount >= 0 ? std::max(totalCount - live, 0) : INT_MAX;
      ReturnToTempPool(true, live);
      itemTypeStart = itemTypeEnd;
      if (totalCount >= 0 && itemTypeStart + n * count > maxStart)
        n = static_cast<int>(std::floor(static_cast<float>(maxStart - itemTypeStart) / count));
      itemTypeStart += n * count;
      if (totalCount >= 0) itemTypeStart = std::max(itemTypeStart, 0);
      itemTypeEnd = itemTypeStart;
      // The first item past the old ones starts a spacing after them.
      const float move = n * step + (reverseDirection ? 0 : contentSize + spacing);
      ShiftContent(-move);
      // The bounds stand a spacing further back: the first line added counts its spacing.
      const pf::Vec2 centre = GetVector(-(contentSize * 0.5f + n * step));
      // Bounds without size make the loops below fill the view as if the list were empty, using
      // the old nodes that now wait as temp items.
      contentBounds = pf::Bounds(contentBounds.center + pf::Vec3(centre.x, centre.y, 0), pf::Vec3());
    } else {
      ReturnToTempPool(false, live);
      itemTypeEnd = itemTypeStart;
      if (totalCount >= 0 && itemTypeStart - n * count < 0)
        n = static_cast<int>(std::floor(static_cast<float>(itemTypeStart) / count));
      itemTypeStart -= n * count;
      if (totalCount >= 0) itemTypeStart = std::max(itemTypeStart, 0);
      itemTypeEnd = itemTypeStart;
      const float move = n * step + (reverseDirection ? contentSize + spacing : 0);
      ShiftContent(move);
      const pf::Vec2 centre = GetVector(contentSize * 0.5f + n * step);
      contentBounds = pf::Bounds(contentBounds.center + pf::Vec3(centre.x, centre.y, 0), pf::Vec3());
    }
    changed = true;
  };
  // Tests whether the content ends more than a view length before the view begins. Creating every
  // line in between would be wasted work, so they are skipped. After this jump the range is empty,
  // which keeps the opposite test below from running in the same step.
  if (itemTypeEnd > itemTypeStart) {
    const float gap = Trailing(contentBounds) - Leading(viewBounds);
    if (gap > viewSize) jump(true, gap);
  }
  if (itemTypeEnd > itemTypeStart) {
    const float gap = Trailing(viewBounds) - Leading(contentBounds);
    if (gap > viewSize) jump(false, gap);
  }

  const float leadPad = LeadingPadding(), trailPad = TrailingPadding();
  // holds gets the total size changed so far, and once adds or removes a line. A size of 0 or less
  // ends the loop, which also keeps items without size from looping for ever.
  auto repeat = [&](auto&& holds, auto&& once) {
    float acc = 0;
    while (holds(acc)) {
      const float size = once();
      if (size <= 0) break;
      acc += size;
      changed = true;
    }
  };
  // Positions fall along the list: with the view ending at -300 and the content at -250, one line
  // of 50 brings the two together and the loop ends.
  repeat([&](float acc) { return Trailing(viewBounds) < Trailing(contentBounds) + trailPad - acc; },
         [&] { return NewItemAtEnd(true); });
  repeat([&](float acc) { return Leading(viewBounds) > Leading(contentBounds) - leadPad + acc; },
         [&] { return NewItemAtStart(true); });
  // Removal needs the threshold on top. With the view ending at -300, the content at -400 and a
  // threshold of 60, -300 is above -340, so a line of 50 goes; then -300 is below -290 and the
  // loop stops.
  repeat([&](float acc) { return Trailing(viewBounds) > Trailing(contentBounds) + threshold + trailPad + acc; },
         [&] { return DeleteItemAtEnd(); });
  repeat([&](float acc) { return Leading(viewBounds) < Leading(contentBounds) - threshold - leadPad - acc; },
         [&] { return DeleteItemAtStart(); });

  // Also after a failed allocation, so that no temp item outlives the step.
  if (changed || deletedItemTypeStart > 0 || deletedItemTypeEnd > 0) ClearTempPool();
  // Cleared on the way out so that the next step asks the item source again.
  m_bAllocFailed = false;
  return changed;
}

void RecycleScrollRectBase::UpdateBounds(bool updateItems) {
  pf::RectTransform* view = viewRect();
  if (!view) return;
  m_ViewBounds = pf::ScrollBounds::ViewBounds(*view);
  pf::RectTransform* c = m_Content.Get();
  if (!c) {
    m_ContentBounds = pf::Bounds();
    return;
  }
  // UpdateItems gets these bounds by reference and may replace them after a jump, so they are only
  // a working copy until the content is measured again below.
  m_ContentBounds = pf::ScrollBounds::RectBounds(*view, *c);
  if (updateItems && UpdateItems(m_ViewBounds, m_ContentBounds)) {
    // The items changed: lay the content out now and measure it again.
    if (!pf::CanvasUpdateRegistry::IsRebuildingLayout()) pf::LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    m_ContentBounds = pf::ScrollBounds::RectBounds(*view, *c);
  }
  pf::ScrollBounds::FitToView(m_ContentBounds, m_ViewBounds, c->pivot());
}

// Stores position and bounds as the base for later comparisons, so call it after the content has
// reached its final place.
void RecycleScrollRectBase::UpdatePrevData() {
  if (pf::RectTransform* c = m_Content.Get())
    m_PrevPosition = c->anchoredPosition();
  else
    m_PrevPosition = pf::Vec2::zero();
  m_PrevViewBounds = m_ViewBounds;
  m_PrevContentBounds = m_ContentBounds;
}

void RecycleScrollRectBase::SetContentAnchoredPosition(pf::Vec2 position) {
  pf::RectTransform* c = m_Content.Get();
  if (!c) return;
  const pf::Vec2 current = c->anchoredPosition();
  if (!m_Horizontal) position.x = current.x;
  if (!m_Vertical) position.y = current.y;
  // The limit is on the squared distance, so moves shorter than about 0.03 units are dropped and
  // cause no item update.
  if ((position - current).sqrMagnitude() > 0.001f) {
    c->SetAnchoredPosition(position);
    UpdateBounds(true);
  }
}

// Common end of both refills. Leftover temp items go first, or the layout would still count them.
// Then the bounds are measured without changing items, and movement and previous data are reset so
// that the refill does not look like a scroll.
void RecycleScrollRectBase::FinishRefill() {
  m_bAllocFailed = false;
  ClearTempPool();
  if (pf::RectTransform* c = m_Content.Get()) pf::LayoutRebuilder::ForceRebuildLayoutImmediate(c);
  pf::Canvas::ForceUpdateCanvases();
  UpdateBounds(false);
  UpdateScrollbars(pf::Vec2::zero());
  StopMovement();
  UpdatePrevData();
}

// Rebuilds the list so that startItem leads the view, moved by contentOffset. The current children
// become temp items and are filled again where possible. If the data ends before the view is full,
// lines are added on the other side.
void RecycleScrollRectBase::RefillCells(int startItem, float contentOffset) {
  pf::RectTransform* c = m_Content.Get();
  pf::RectTransform* view = viewRect();
  if (!c || !view) return;
  ReadContentLayout();
  m_bAllocFailed = false;
  StopMovement();
  // A reversed list counts startItem from the end of the data: with 20 items, 3 becomes 17.
  if (reverseDirection) startItem = totalCount - startItem;
  // Starts on a line boundary: with 3 per line, item 7 starts the fill at 6.
  itemTypeStart = totalCount >= 0 ? FloorToLine(startItem, contentConstraintCount()) : startItem;
  itemTypeEnd = itemTypeStart;
  // The temp items are put on the side away from the first fill.
  ReturnToTempPool(reverseDirection, c->node()->childCount());

  const float sizeToFill = std::fabs(contentOffset) + GetAbsDimension(view->rect().size());
  float sizeFilled = 0;
  bool first = true;
  // A line of no size ends the fill after the first (whose spacing is not counted).
  auto fill = [&](bool atStart, int* lines) {
    while (sizeToFill > sizeFilled) {
      const float size = atStart ? NewItemAtStart(!first) : NewItemAtEnd(!first);
      if (size < 0 || (size == 0 && !first)) break;
      first = false;
      sizeFilled += size;
      if (lines) ++*lines;
    }
  };
  // For 20 items, lines of 50 and a view of 300, starting at 18 gives two lines and 100 units
  // here; the call for the other side adds four lines before them.
  fill(reverseDirection, nullptr);
  int otherSide = 0;
  fill(!reverseDirection, &otherSide);

  float overshoot = 0;
  if (otherSide >= 2) {
    const float padding = direction == RecycleScrollRectDirection::Vertical
                              ? m_ContentTopPadding + m_ContentBottomPadding
                              : m_ContentLeftPadding + m_ContentRightPadding;
    // The other side may fill more than was asked for: 330 units for a view of 300 leave 30, by
    // which the content is moved on to show its end.
    overshoot = std::max(sizeFilled - sizeToFill, 0.0f) + padding;
  }
  if (reverseDirection) overshoot = -overshoot;
  // The position along the list is set outright, which replaces the shifts made while lines were
  // added. The other axis keeps its value.
  pf::Vec2 pos = c->anchoredPosition();
  const pf::Vec2 target = GetVector(overshoot - contentOffset);
  if (direction == RecycleScrollRectDirection::Vertical)
    pos.y = target.y;
  else
    pos.x = target.x;
  c->SetAnchoredPosition(pos);
  m_ContentStartPosition = pos;
  FinishRefill();
}

// Counterpart of RefillCells that fills back from the end of the data first. alignStart leaves the
// surplus of the last line out of the position, so the content is not moved on by it.
void RecycleScrollRectBase::RefillCellsFromEnd(int endItem, bool alignStart) {
  pf::RectTransform* c = m_Content.Get();
  pf::RectTransform* view = viewRect();
  if (!c || !view) return;
  ReadContentLayout();
  m_bAllocFailed = false;
  StopMovement();
  // endItem is a distance from the end: with 20 items, 0 gives 20, one past the last index.
  if (!reverseDirection) endItem = totalCount - endItem;
  itemTypeStart = itemTypeEnd = endItem;
  if (totalCount >= 0) itemTypeStart = FloorToLine(itemTypeStart, contentConstraintCount());
  ReturnToTempPool(!reverseDirection, c->node()->childCount());

  const float sizeToFill = GetAbsDimension(view->rect().size());
  float sizeFilled = 0;
  bool first = true;
  auto fill = [&](bool atStart) {
    while (sizeToFill > sizeFilled) {
      const float size = atStart ? NewItemAtStart(!first) : NewItemAtEnd(!first);
      if (size < 0 || (size == 0 && !first)) break;
      first = false;
      sizeFilled += size;
    }
  };
  fill(!reverseDirection);
  fill(reverseDirection);

  float overshoot = alignStart ? 0 : std::max(sizeFilled - sizeToFill, 0.0f);
  if (reverseDirection) overshoot = -overshoot;
  const float padding = direction == RecycleScrollRectDirection::Vertical
                            ? m_ContentTopPadding + m_ContentBottomPadding
                            : m_ContentLeftPadding + m_ContentRightPadding;
  pf::Vec2 pos = c->anchoredPosition();
  const pf::Vec2 target = GetVector(overshoot + padding);
  if (direction == RecycleScrollRectDirection::Vertical)
    pos.y = target.y;
  else
    pos.x = target.x;
  c->SetAnchoredPosition(pos);
  m_ContentStartPosition = pos;
  FinishRefill();
}

// Fills the existing children again in order from itemTypeStart and gives back those beyond the
// data. UpdateBounds then adds or removes lines to suit the view. An inactive list is skipped
// unless bForce is set.
void RecycleScrollRectBase::RefreshCells(bool bForce) {
  pf::RectTransform* c = m_Content.Get();
  if (!c || (!bForce && !isActiveAndEnabled())) return;
  pf::Node* content = c->node();
  itemTypeEnd = itemTypeStart;
  int i = 0;
  while (i < content->childCount()) {
    pf::Node* child = content->GetChild(i);
    if (itemTypeEnd < totalCount) {
      InitData(child, itemTypeEnd);
      itemTypeEnd++;
      ++i;
    } else {
      // The item source normally takes the node out, so the next child moves into slot i and i
      // must not advance.
      UnInitData(child);
      // A source that keeps the node in the content leaves it where it is.
      if (i < content->childCount() && content->GetChild(i) == child) ++i;
    }
  }
  UpdateBounds(true);
  UpdateScrollbars(pf::Vec2::zero());
}

void RecycleScrollRectBase::RefreshCellsKeepPos(int count, bool keepPos) {
  const int old = totalCount;
  // Set before the refresh, since both paths read the new total. With keepPos the start moves by
  // the change in count: from 100 to 105 items, start 20 becomes 25, again 80 before the end.
  totalCount = count;
  if (keepPos)
    RefillCells(std::clamp(itemTypeStart + (count - old), 0, std::max(count, 0)), 0);
  else
    RefreshCells(false);
}

void RecycleScrollRectBase::ClearCells() {
  pf::RectTransform* c = m_Content.Get();
  if (!c) return;
  pf::Node* content = c->node();
  // Runs backwards because UnInitData can remove the child, which would shift the indexes after
  // it.
  for (int i = content->childCount() - 1; i >= 0; --i)
    if (pf::Node* child = content->GetChild(i)) UnInitData(child);
  itemTypeStart = itemTypeEnd = 0;
  deletedItemTypeStart = deletedItemTypeEnd = 0;
  totalCount = 0;
}

// Finds the first item not wholly before the view, from the bounds last measured, so call
// UpdateBounds first. If the content starts 120 units before the view and lines take 50, the
// offset runs -120, -70, -20; the third line crosses the edge, so two lines are skipped and offset
// ends at -20. Without a content or view, offset is left as given.
int RecycleScrollRectBase::GetFirstItem(float& offset) {
  pf::RectTransform* c = m_Content.Get();
  if (!c || !viewRect()) return itemTypeStart;
  offset = Leading(m_ViewBounds) - Leading(m_ContentBounds);
  const int count = contentConstraintCount();
  const int first = deletedItemTypeStart, end = c->node()->childCount() - deletedItemTypeEnd;
  int skipped = 0;
  for (int i = first; i < end; i += count) {
    float size = 0;
    for (int k = i; k < std::min(i + count, end); ++k) size = std::max(size, GetSize(ItemRect(k), i != first));
    if (offset + size > 0) break;
    offset += size;
    skipped += std::min(count, end - i);
  }
  return itemTypeStart + skipped;
}

int RecycleScrollRectBase::GetLastItem(float& offset) {
  pf::RectTransform* c = m_Content.Get();
  if (!c || !viewRect()) return itemTypeEnd - 1;
  offset = Trailing(m_ContentBounds) - Trailing(m_ViewBounds);
  const int count = contentConstraintCount();
  const int first = deletedItemTypeStart, end = c->node()->childCount() - deletedItemTypeEnd;
  // Lines start at itemTypeStart; the last one may be partial.
  const int live = end - first;
  // Walking back from the end, the first line may be short: 7 live items at 3 per line give a last
  // line of 1, and the lines before it have 3.
  int lineLength = Mod(live, count) == 0 ? count : Mod(live, count);
  int skipped = 0;
  for (int last = end; last > first; last -= lineLength, lineLength = count) {
    float size = 0;
    for (int k = std::max(first, last - lineLength); k < last; ++k) size = std::max(size, GetSize(ItemRect(k), last != end));
    if (offset + size > 0) break;
    offset += size;
    skipped += std::min(lineLength, last - first);
  }
  offset = -offset;
  return itemTypeEnd - 1 - skipped;
}

// An endless list accepts any index, negative ones included.
bool RecycleScrollRectBase::IndexValid(int index) const {
  if (totalCount >= 0 && (index < 0 || index >= totalCount)) {
    pf::Log::Error("invalid index " + std::to_string(index));
    return false;
  }
  return true;
}

void RecycleScrollRectBase::ScrollToCell(int index, float speed) {
  if (!IndexValid(index)) return;
  // Two scroll routines at once would both move the content, so the running one is stopped first.
  m_kRoutines.StopAllRoutines();
  if (speed <= 0) {
    RefillCells(index, 0);
    return;
  }
  m_kRoutines.StartRoutine(ScrollToCellRoutine(index, speed));
}

void RecycleScrollRectBase::ScrollToCellWithinTime(int index, float time) {
  if (!IndexValid(index)) return;
  m_kRoutines.StopAllRoutines();
  if (time <= 0) {
    RefillCells(index, 0);
    return;
  }
  // GetFirstItem and GetLastItem read the stored bounds, so these are renewed first.
  UpdateBounds(false);
  float offset = 0;
  const int current = reverseDirection ? GetLastItem(offset) : GetFirstItem(offset);
  const int count = contentConstraintCount();
  // Compares lines, not items: with 3 per line, going from item 12 to item 30 gives 4 - 10 = -6.
  const int k = current / count - index / count;
  const float spacing = contentSpacing();
  float distance = 0;
  if (k == 0)
    distance = offset;
  else if (IRecycleScrollSizeHelper* helper = m_kSizeHelper.Get())
    distance = offset + GetDimension(helper->GetItemsSize(current) - helper->GetItemsSize(index)) + spacing * (k - 1);
  else
    distance = spacing * (k - 1) + LineSizeEstimate(m_ContentBounds) * k - offset;
  // The distance only sets the speed, for example 600 units in 2 seconds give 300 per second.
  // Where the scroll ends is decided by the routine, which measures the real cell.
  m_kRoutines.StartRoutine(ScrollToCellRoutine(index, std::fabs(distance) / time));
}

pf::Bounds RecycleScrollRectBase::CellBounds(int childIndex) {
  pf::RectTransform* view = viewRect();
  pf::RectTransform* cell = ItemRect(childIndex);
  if (!view || !cell) return pf::Bounds();
  return pf::ScrollBounds::RectBounds(*view, *cell);
}

// Moves the content each frame until the cell's leading edge meets that of the view, or the
// trailing edges meet in a reversed list. While the cell is not loaded only the direction is
// known; UpdateBounds loads lines on the way until the cell can be measured. A drag pauses the
// routine without ending it.
pf::Routine RecycleScrollRectBase::ScrollToCellRoutine(int index, float speed) {
  bool needMoving = true;
  while (needMoving) {
    co_await pf::NextFrame();
    if (m_Dragging) continue;
    const float frameMove = ScaledFrameTime() * speed;
    float move = 0;
    if (index < itemTypeStart) {
      move = -frameMove;
    } else if (index >= itemTypeEnd) {
      move = frameMove;
    } else {
      if (pf::RectTransform* view = viewRect()) m_ViewBounds = pf::ScrollBounds::ViewBounds(*view);
      const pf::Bounds cell = CellBounds(deletedItemTypeStart + index - itemTypeStart);
      const float d = reverseDirection ? Trailing(m_ViewBounds) - Trailing(cell) : Leading(m_ViewBounds) - Leading(cell);
      pf::RectTransform* c = m_Content.Get();
      const int liveEnd = c ? c->node()->childCount() - deletedItemTypeEnd : 0;
      if (totalCount >= 0) {
        // Near the end of the data the cell may be unable to reach the leading edge. Once the last
        // item is loaded and its end lies inside the view, going on would only show empty space.
        if (d > 0 && itemTypeEnd == totalCount && !reverseDirection &&
            Trailing(CellBounds(liveEnd - 1)) > Trailing(m_ViewBounds))
          break;
        if (d < 0 && itemTypeStart == 0 && reverseDirection &&
            Leading(CellBounds(deletedItemTypeStart)) < Leading(m_ViewBounds))
          break;
      }
      if (std::fabs(d) < frameMove) {
        // The last step is the exact rest, so the cell is not passed. At speed 500 and a frame of
        // 0.02 seconds a step is 10, so a rest of 6 is moved as 6.
        move = d;
        needMoving = false;
      } else {
        move = (d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f) * frameMove;
      }
    }
    if (move != 0) {
      if (pf::RectTransform* c = m_Content.Get()) {
        const pf::Vec2 shift = GetVector(move);
        c->SetAnchoredPosition(c->anchoredPosition() + shift);
        m_PrevPosition += shift;
        m_ContentStartPosition += shift;
        UpdateBounds(true);
      }
    }
  }
  StopMovement();
  UpdatePrevData();
}

// The routine works on this object's members, so it must not be resumed after the list is
// destroyed.
void RecycleScrollRectBase::OnDestroy() { m_kRoutines.StopAllRoutines(); }

// Only logs: a grid with another constraint is still used. A content without a grid passes.
void RecycleScrollRectBase::CheckGridConstraint(int requiredConstraint) {
  pf::RectTransform* c = m_Content.Get();
  auto* grid = c && c->node() ? c->node()->GetComponent<pf::GridLayoutGroup>() : nullptr;
  if (grid && static_cast<int>(grid->constraint) != requiredConstraint)
    pf::Log::Error("[RecycleScrollRect] unsupported GridLayoutGroup constraint");
}

// Checks what must hold between steps: no temp items are left, there is one child per live index,
// and child i holds item itemTypeStart + i. For the range 5 to 8 that means three children holding
// 5, 6 and 7. Returns a description of the first mismatch, or an empty string if there is none or
// no content; without indexOf the item check is left out.
std::string RecycleScrollRectBase::InvariantError(const std::function<int(const pf::Node*)>& indexOf) {
  pf::RectTransform* c = m_Content.Get();
  if (!c) return "";
  if (deletedItemTypeStart != 0 || deletedItemTypeEnd != 0)
    return "temp counts " + std::to_string(deletedItemTypeStart) + "/" + std::to_string(deletedItemTypeEnd);
  pf::Node* content = c->node();
  const int live = itemTypeEnd - itemTypeStart;
  if (content->childCount() != live)
    return std::to_string(content->childCount()) + " children for the live range [" + std::to_string(itemTypeStart) +
           ", " + std::to_string(itemTypeEnd) + ")";
  if (indexOf) {
    for (int i = 0; i < live; ++i) {
      const int index = indexOf(content->GetChild(i));
      if (index != itemTypeStart + i)
        return "child " + std::to_string(i) + " holds item " + std::to_string(index) + ", not " +
               std::to_string(itemTypeStart + i);
    }
  }
  return "";
}

}  // namespace hm
