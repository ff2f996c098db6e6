// The scroll-view half of the recycling list: pointer and wheel movement, the late frame step,
// the estimated normalized position and the scrollbars.
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/canvas/ScrollBounds.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "ui/lists/RecycleScrollRectBase.h"

namespace hm {
namespace {

// Axis 0 is x and any other value is y, so the per-axis loops below share one body for both
// directions.
float Get(pf::Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(pf::Vec2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; }
pf::Vec2 Flat(pf::Vec3 v) { return {v.x, v.y}; }
bool Same(const pf::Bounds& a, const pf::Bounds& b) { return a.center == b.center && a.extents == b.extents; }

// Gives 0 without a world. LateUpdate then skips its speed estimate, which would divide by this
// value, and inertia moves nothing.
float UnscaledFrameTime() {
  pf::World* w = pf::World::Current();
  return w ? w->clock().unscaledDeltaTime() : 0.0f;
}

// Null when the component is null, has no node, or sits on a node whose transform is not a
// RectTransform.
pf::RectTransform* RectOf(pf::Component* c) {
  return c && c->node() ? dynamic_cast<pf::RectTransform*>(c->node()->transform()) : nullptr;
}

}  // namespace

void RecycleScrollRectBase::DrivenTracker::Add(pf::RectTransform* rect) {
  if (rect) driven.emplace_back(rect);
}

// Includes the content check, so the pointer handlers that test this first can use m_Content
// without testing it again.
bool RecycleScrollRectBase::IsActive() const { return isActiveAndEnabled() && m_Content.Get() != nullptr; }

void RecycleScrollRectBase::StopMovement() { m_Velocity = pf::Vec2::zero(); }

// Forces canvas updates until Rebuild has passed PostLayout once, so that positions are not worked
// out from a layout that never ran. It does nothing while the registry is rebuilding, as that
// would start an update inside an update. OnDisable clears the flag, so this applies again after
// each enabling.
void RecycleScrollRectBase::EnsureLayoutHasRebuilt() {
  if (!m_HasRebuiltLayout && !pf::CanvasUpdateRegistry::IsRebuildingLayout()) pf::Canvas::ForceUpdateCanvases();
}

// Returns the correction that brings the content, once moved by delta, back to the view's edge;
// zero means it may move there. With a view from 0 to 100 and content from 0 to 300, a delta of 20
// puts the left edge at 20, so offset.x is 0 - 20 = -20. Gaps up to 0.001 are ignored as rounding.
pf::Vec2 RecycleScrollRectBase::CalculateOffset(pf::Vec2 delta) {
  pf::Vec2 offset;
  if (m_MovementType == MovementType::Unrestricted) return offset;
  const pf::Vec2 min = Flat(m_ContentBounds.min()) + delta, max = Flat(m_ContentBounds.max()) + delta;
  const pf::Vec2 viewMin = Flat(m_ViewBounds.min()), viewMax = Flat(m_ViewBounds.max());
  if (m_Horizontal) {
    const float minOffset = viewMin.x - min.x, maxOffset = viewMax.x - max.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  // The top edge is tested first here, as the left edge is above. When both edges are off, only
  // the first one tested decides the offset.
  if (m_Vertical) {
    const float maxOffset = viewMax.y - max.y, minOffset = viewMin.y - min.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

// Pointer handlers ---------------------------------------------------------------------------

void RecycleScrollRectBase::OnInitializePotentialDrag(pf::PointerEventData& eventData) {
  if (eventData.button != pf::InputButton::Left) return;
  m_Velocity = pf::Vec2::zero();
}

// Stores the cursor and content positions that OnDrag measures from. m_Dragging is set last, so an
// early return leaves no half-started drag.
void RecycleScrollRectBase::OnBeginDrag(pf::PointerEventData& eventData) {
  if (eventData.button != pf::InputButton::Left || !IsActive()) return;
  pf::RectTransform* view = viewRect();
  if (!view) return;
  UpdateBounds(false);
  m_PointerStartLocalCursor = pf::Vec2::zero();
  // The origin is the press position, not the present one, so movement made before the drag was
  // recognised still counts: pressed at 100 and now at 110, the content moves by 10. The zero set
  // above stays as origin if the conversion fails.
  pf::RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.pressPosition,
                                                                eventData.pressEventCamera(), m_PointerStartLocalCursor);
  m_ContentStartPosition = m_Content->anchoredPosition();
  m_Dragging = true;
}

void RecycleScrollRectBase::OnEndDrag(pf::PointerEventData& eventData) {
  if (eventData.button != pf::InputButton::Left) return;
  // The velocity is kept on purpose of the next LateUpdate, which lets the content coast on or
  // spring back once m_Dragging is false.
  m_Dragging = false;
}

void RecycleScrollRectBase::OnDrag(pf::PointerEventData& eventData) {
  // m_Dragging is set only by OnBeginDrag, so a drag whose start was refused there moves nothing.
  if (!m_Dragging || eventData.button != pf::InputButton::Left || !IsActive()) return;
  pf::RectTransform* view = viewRect();
  if (!view) return;
  pf::Vec2 local;
  if (!pf::RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position,
                                                                    eventData.pressEventCamera(), local))
    return;
  UpdateBounds(false);
  // Worked out from the drag's start rather than added up event by event, so rounding does not
  // build up and the content stays tied to the cursor.
  pf::Vec2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
  // CalculateOffset expects a movement from where the content is now, not from where the drag
  // began, hence the subtraction of the current position.
  const pf::Vec2 offset = CalculateOffset(position - m_Content->anchoredPosition());
  position += offset;
  // Adding the offset has put the content exactly at the edge, which is the final answer for
  // Clamped. Elastic then shifts it by RubberDelta, worked out from the overshoot and the view
  // size, on each axis that is past its edge.
  if (m_MovementType == MovementType::Elastic) {
    const pf::Vec2 viewSize = Flat(m_ViewBounds.size());
    if (offset.x != 0) position.x -= pf::ScrollBounds::RubberDelta(offset.x, viewSize.x);
    if (offset.y != 0) position.y -= pf::ScrollBounds::RubberDelta(offset.y, viewSize.y);
  }
  SetContentAnchoredPosition(position);
}

void RecycleScrollRectBase::OnScroll(pf::PointerEventData& eventData) {
  if (!IsActive()) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds(false);
  pf::Vec2 delta = eventData.scrollDelta;
  // Canvas y grows upwards, so the sign is turned to make a positive wheel step move the content
  // down and bring earlier lines into view.
  delta.y *= -1;
  // A list that moves on one axis takes the stronger wheel component, whichever axis it came from.
  // For a horizontal list a scrollDelta of (0, 3) becomes (0, -3) above and then (-3, 0).
  if (m_Vertical && !m_Horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (m_Horizontal && !m_Vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  m_Scrolling = true;
  pf::Vec2 position = m_Content->anchoredPosition() + delta * m_ScrollSensitivity;
  // Only Clamped is corrected at once. Elastic content may pass the edge here and is pulled back
  // by LateUpdate, more slowly in the frame where m_Scrolling is set.
  if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - m_Content->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds(false);
}

// The late frame step ------------------------------------------------------------------------

void RecycleScrollRectBase::LateUpdate() {
  pf::RectTransform* c = m_Content.Get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds(false);
  const float dt = UnscaledFrameTime();
  pf::Vec2 offset = CalculateOffset(pf::Vec2::zero());
  // A running drag owns the position, so spring and inertia wait for its end. The limits are
  // squared lengths: 1e-10 means a length of 0.00001, below which a resting list is not moved.
  if (!m_Dragging && (offset.sqrMagnitude() >= 1e-10f || m_Velocity.sqrMagnitude() >= 1e-10f)) {
    pf::Vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      // Chosen per axis: one axis can spring back from its edge while the other still coasts.
      if (m_MovementType == MovementType::Elastic && Get(offset, a) != 0) {
        float speed = Get(m_Velocity, a);
        const float smoothTime = m_Scrolling ? m_Elasticity * 3.0f : m_Elasticity;
        const float p = Get(position, a);
        // The current velocity goes in as the starting speed and comes back changed, so a throw
        // that passes the edge runs smoothly into the spring. The target, p plus the offset, is
        // the edge itself.
        Set(position, a, pf::Mathf::SmoothDamp(p, p + Get(offset, a), speed, smoothTime, dt));
        if (std::fabs(speed) < 1) speed = 0;
        Set(m_Velocity, a, speed);
      } else if (m_Inertia) {
        // The rate is the share of speed left after one second, and the power makes the slowdown
        // independent of the frame rate. At a rate of 0.25 and a dt of 0.5 a speed of 1000 becomes
        // 500, and after a second such step 250, the same as one step of a full second. Speeds
        // below 1 are cut to 0, since decay alone would not get there.
        float v = Get(m_Velocity, a) * std::pow(m_DecelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        Set(m_Velocity, a, v);
        Set(position, a, Get(position, a) + v * dt);
      } else {
        Set(m_Velocity, a, 0);
      }
    }
    if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  // A frame of no time gives no speed estimate.
  if (m_Dragging && m_Inertia && dt > 0) {
    const pf::Vec2 newVelocity = (c->anchoredPosition() - m_PrevPosition) / dt;
    // Moves only part of the way to the newest speed, so one jerky frame does not decide the
    // throw. At a dt of 0.02 the share is 0.2: from 0 towards 500 gives 100.
    m_Velocity = pf::Vec2::Lerp(m_Velocity, newVelocity, dt * 10);
  }
  // The bars and m_OnValueChanged are served only when the view, the content or the position
  // differs from the stored values, so a resting list raises no events.
  if (!Same(m_ViewBounds, m_PrevViewBounds) || !Same(m_ContentBounds, m_PrevContentBounds) ||
      (c->anchoredPosition() - m_PrevPosition).sqrMagnitude() >= 1e-10f) {
    UpdateScrollbars(offset);
    m_OnValueChanged.Invoke(normalizedPosition());
    UpdatePrevData();
  }
  UpdateScrollbarVisibility();
  // Cleared only after the spring above has used it, so a wheel step softens the spring for a
  // single frame step.
  m_Scrolling = false;
}

// Normalized position ------------------------------------------------------------------------

float RecycleScrollRectBase::WholeLength() {
  // Ten lines of 50 with a spacing of 5 give 10 * 50 + 9 * 5 = 545, as there is one gap fewer than
  // lines. The helper's size is taken to be without spacing, which is added in both cases. Without
  // a helper the length is an estimate from the lines now in the content.
  const int lines = TotalLines();
  const float spacing = contentSpacing() * static_cast<float>(lines - 1);
  if (IRecycleScrollSizeHelper* helper = m_kSizeHelper.Get()) {
    const pf::Vec2 size = helper->GetItemsSize(lines);
    return (direction == RecycleScrollRectDirection::Vertical ? size.y : size.x) + spacing;
  }
  return LineSizeEstimate(m_ContentBounds) * static_cast<float>(lines) + spacing;
}

// Finds where the list would begin if the lines before StartLine were also laid out. Each of those
// has a gap after it, so here the gaps equal the lines: 4 lines of 50 with a spacing of 5 give
// 220. A vertical list begins at the top, so with the content's top at 30 the start is 250; a
// horizontal one begins at the left, so the length is subtracted.
float RecycleScrollRectBase::VirtualStart() {
  const int start = StartLine();
  float before = 0;
  if (IRecycleScrollSizeHelper* helper = m_kSizeHelper.Get()) {
    const pf::Vec2 size = helper->GetItemsSize(start);
    before = direction == RecycleScrollRectDirection::Vertical ? size.y : size.x;
  } else {
    before = LineSizeEstimate(m_ContentBounds) * static_cast<float>(start);
  }
  before += contentSpacing() * static_cast<float>(start);
  return direction == RecycleScrollRectDirection::Vertical ? m_ContentBounds.max().y + before
                                                           : m_ContentBounds.min().x - before;
}

float RecycleScrollRectBase::horizontalNormalizedPosition() {
  UpdateBounds(false);
  // Without items there is nothing to estimate a line size from, so the middle is reported.
  if (totalCount < 1 || itemTypeEnd <= itemTypeStart) return 0.5f;
  const float viewMin = m_ViewBounds.min().x, viewSize = m_ViewBounds.size().x;
  if (direction != RecycleScrollRectDirection::Horizontal) {
    // Across the list the content is all there.
    const float hidden = m_ContentBounds.size().x - viewSize;
    if (hidden <= 0.001f) return viewMin > m_ContentBounds.min().x ? 1.0f : 0.0f;
    return (viewMin - m_ContentBounds.min().x) / hidden;
  }
  const float whole = WholeLength(), start = VirtualStart();
  // 0 at the start of the list and 1 at its end. With the view's left at 0, its size 200, the
  // start at -100 and a whole length of 600 this gives 100 / 400 = 0.25. The result is not clamped
  // and leaves 0 to 1 while the content is past an edge.
  if (whole > viewSize) return (viewMin - start) / (whole - viewSize);
  return viewMin > start ? 1.0f : 0.0f;
}

// The meaning of 0 depends on the direction: along a vertical list it is the top and the value
// grows downwards, while across a horizontal list it is the bottom and grows upwards.
// SetNormalizedPosition follows the same rule, and the two must change together.
float RecycleScrollRectBase::verticalNormalizedPosition() {
  UpdateBounds(false);
  if (totalCount < 1 || itemTypeEnd <= itemTypeStart) return 0.5f;
  const float viewMax = m_ViewBounds.max().y, viewSize = m_ViewBounds.size().y;
  if (direction != RecycleScrollRectDirection::Vertical) {
    const float hidden = m_ContentBounds.size().y - viewSize;
    if (hidden <= 0.001f) return m_ViewBounds.min().y > m_ContentBounds.min().y ? 1.0f : 0.0f;
    return (m_ViewBounds.min().y - m_ContentBounds.min().y) / hidden;
  }
  const float whole = WholeLength(), start = VirtualStart();
  if (whole > viewSize) return (start - viewMax) / (whole - viewSize);
  return start > viewMax ? 1.0f : 0.0f;
}

pf::Vec2 RecycleScrollRectBase::normalizedPosition() {
  return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void RecycleScrollRectBase::SetNormalizedPosition(pf::Vec2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

// The inverse of the two getters: it works out how far the content must move for them to report
// the value. Nothing happens without content or items, since the lengths would have no basis.
void RecycleScrollRectBase::SetNormalizedPosition(float value, int axis) {
  pf::RectTransform* c = m_Content.Get();
  if (!c || totalCount < 1 || itemTypeEnd <= itemTypeStart) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds(false);
  const bool alongList = (axis == 1) == (direction == RecycleScrollRectDirection::Vertical);
  const float viewSize = Get(Flat(m_ViewBounds.size()), axis);
  pf::Vec2 anchored = c->anchoredPosition();
  const float current = Get(anchored, axis);
  float target = current;
  if (alongList) {
    const float whole = WholeLength();
    if (whole < viewSize) return;
    const float start = VirtualStart();
    // With the view's left at 0, the start at -100, 400 hidden and a value of 0.5, the shift is 0
    // - 200 + 100 = -100. The start then lies at -200, and the getter gives 200 / 400 = 0.5.
    if (axis == 0)
      target = current + (m_ViewBounds.min().x - value * (whole - viewSize) - start);
    else
      target = current - (start - value * (whole - viewSize) - m_ViewBounds.max().y);
  } else {
    const float hidden = Get(Flat(m_ContentBounds.size()), axis) - viewSize;
    const float minPosition = Get(Flat(m_ViewBounds.min()), axis) - value * hidden;
    target = current + minPosition - Get(Flat(m_ContentBounds.min()), axis);
  }
  // Shifts of 0.01 or less are dropped as rounding. After a real jump the speed on this axis is
  // cleared, or inertia would carry the content away from the requested position.
  if (std::fabs(target - current) > 0.01f) {
    Set(anchored, axis, target);
    c->SetAnchoredPosition(anchored);
    Set(m_Velocity, axis, 0);
    UpdateBounds(true);
  }
}

// Scrollbars ---------------------------------------------------------------------------------

bool RecycleScrollRectBase::HScrollingNeeded() const {
  return m_ContentBounds.size().x > m_ViewBounds.size().x + 0.01f;
}

bool RecycleScrollRectBase::VScrollingNeeded() const {
  return m_ContentBounds.size().y > m_ViewBounds.size().y + 0.01f;
}

void RecycleScrollRectBase::UpdateScrollbars(pf::Vec2 offset) {
  // Held for the whole loop, so a change event raised while the bars are being written is ignored
  // by the listener and does not move the list.
  m_bUpdatingBars = true;
  for (int axis = 0; axis < 2; ++axis) {
    pf::Scrollbar* bar = (axis == 0 ? m_HorizontalScrollbar : m_VerticalScrollbar).Get();
    if (!bar) continue;
    const bool alongList = (axis == 1) == (direction == RecycleScrollRectDirection::Vertical);
    const float contentSize = Get(Flat(m_ContentBounds.size()), axis);
    const float viewSize = Get(Flat(m_ViewBounds.size()), axis);
    float size = 1;
    if (contentSize > 0 && totalCount > 0) {
      const float whole = alongList ? WholeLength() : contentSize;
      // The handle shows the visible share and shrinks while the content is past an edge: a view
      // of 200 in a length of 800 gives 0.25, and with an overshoot of 40 it is 160 / 800 = 0.2.
      size = whole > 0 ? pf::Mathf::Clamp01((viewSize - std::fabs(Get(offset, axis))) / whole) : 1;
    }
    bar->SetSize(size);
    bar->SetValueWithoutNotify(axis == 0 ? horizontalNormalizedPosition() : verticalNormalizedPosition());
  }
  m_bUpdatingBars = false;
}

void RecycleScrollRectBase::UpdateScrollbarVisibility() {
  auto show = [](pf::Scrollbar* bar, ScrollbarVisibility mode, bool axisMoves, bool needed) {
    if (!bar || !bar->node()) return;
    // A permanent bar follows whether the axis may move at all; the other modes show the bar only
    // while the content is larger than the view.
    const bool want = mode == ScrollbarVisibility::Permanent ? axisMoves : needed;
    if (bar->node()->activeSelf() != want) bar->node()->SetActive(want);
  };
  show(m_HorizontalScrollbar.Get(), m_HorizontalScrollbarVisibility, m_Horizontal, HScrollingNeeded());
  show(m_VerticalScrollbar.Get(), m_VerticalScrollbarVisibility, m_Vertical, VScrollingNeeded());
}

void RecycleScrollRectBase::AddScrollbarListener(int axis) {
  pf::Scrollbar* bar = (axis == 0 ? m_HorizontalScrollbar : m_VerticalScrollbar).Get();
  // A bar already listened to is left alone, so calling this twice does not make one change move
  // the list twice.
  if (!bar || m_kListenedBar[axis].Get() == bar) return;
  RemoveScrollbarListener(axis);
  m_kListenedBar[axis] = bar;
  // The listener holds a bare pointer to this list, so it must be removed before the list goes
  // away; OnDisable does that.
  m_kBarListener[axis] = bar->onValueChanged.AddListener([this, axis](float v) {
    if (!m_bUpdatingBars) SetNormalizedPosition(v, axis);
  });
}

// Works on the bar that was really subscribed to, which may differ from the one now set. If that
// bar is gone, only the bookkeeping is reset.
void RecycleScrollRectBase::RemoveScrollbarListener(int axis) {
  if (pf::Scrollbar* old = m_kListenedBar[axis].Get()) old->onValueChanged.RemoveListener(m_kBarListener[axis]);
  m_kListenedBar[axis] = nullptr;
  m_kBarListener[axis] = 0;
}

void RecycleScrollRectBase::SetHorizontalScrollbar(pf::Scrollbar* bar) {
  RemoveScrollbarListener(0);
  m_HorizontalScrollbar = bar;
  // While the list is disabled the new bar is only stored, and OnEnable adds the listener later.
  if (isActiveAndEnabled()) AddScrollbarListener(0);
  SetDirtyCaching();
}

void RecycleScrollRectBase::SetVerticalScrollbar(pf::Scrollbar* bar) {
  RemoveScrollbarListener(1);
  m_VerticalScrollbar = bar;
  if (isActiveAndEnabled()) AddScrollbarListener(1);
  SetDirtyCaching();
}

void RecycleScrollRectBase::SetHorizontalScrollbarVisibility(ScrollbarVisibility v) {
  m_HorizontalScrollbarVisibility = v;
  SetDirtyCaching();
}

void RecycleScrollRectBase::SetVerticalScrollbarVisibility(ScrollbarVisibility v) {
  m_VerticalScrollbarVisibility = v;
  SetDirtyCaching();
}

void RecycleScrollRectBase::SetHorizontalScrollbarSpacing(float spacing) {
  m_HorizontalScrollbarSpacing = spacing;
  // Spacing is read directly during layout and is not part of the cached data, so a plain layout
  // request is enough.
  SetDirty();
}

void RecycleScrollRectBase::SetVerticalScrollbarSpacing(float spacing) {
  m_VerticalScrollbarSpacing = spacing;
  SetDirty();
}

void RecycleScrollRectBase::SetDirty() {
  if (node()) pf::LayoutRebuilder::MarkLayoutForRebuild(RectOf(this));
}

// Registering for a rebuild brings UpdateCachedData back at Prelayout, which a layout request
// alone does not ask for. An inactive list skips this because OnEnable registers anyway.
void RecycleScrollRectBase::SetDirtyCaching() {
  if (!isActiveAndEnabled()) return;
  pf::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
  SetDirty();
}

// Canvas rebuild and layout ------------------------------------------------------------------

void RecycleScrollRectBase::UpdateCachedData() {
  pf::RectTransform* own = RectOf(this);
  m_HorizontalScrollbarRect = RectOf(m_HorizontalScrollbar.Get());
  m_VerticalScrollbarRect = RectOf(m_VerticalScrollbar.Get());
  pf::RectTransform* view = viewRect();
  auto childOfList = [&](pf::RectTransform* r) { return r && own && r->node()->parent() == own->node(); };
  const bool viewIsChild = view && view != own && childOfList(view);
  const bool hIsChild = !m_HorizontalScrollbarRect || childOfList(m_HorizontalScrollbarRect.Get());
  const bool vIsChild = !m_VerticalScrollbarRect || childOfList(m_VerticalScrollbarRect.Get());
  // Making room for the bars resizes the view and bars relative to their parent, which fits only
  // if that parent is this list. A bar that is not set does not stand in the way, but a view that
  // is the list itself does.
  const bool allAreChildren = viewIsChild && hIsChild && vIsChild;
  m_HSliderExpand = allAreChildren && m_HorizontalScrollbarRect &&
                    m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
  m_VSliderExpand = allAreChildren && m_VerticalScrollbarRect &&
                    m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
  m_HSliderHeight = m_HorizontalScrollbarRect ? m_HorizontalScrollbarRect->rect().height : 0;
  m_VSliderWidth = m_VerticalScrollbarRect ? m_VerticalScrollbarRect->rect().width : 0;
}

// Prelayout caches what SetLayoutHorizontal and SetLayoutVertical read, so it must come before
// them. PostLayout measures the finished layout, and from then on EnsureLayoutHasRebuilt forces
// nothing.
void RecycleScrollRectBase::Rebuild(pf::CanvasUpdate update) {
  if (update == pf::CanvasUpdate::Prelayout) UpdateCachedData();
  if (update != pf::CanvasUpdate::PostLayout) return;
  UpdateBounds(false);
  UpdateScrollbars(pf::Vec2::zero());
  UpdatePrevData();
  m_HasRebuiltLayout = true;
}

void RecycleScrollRectBase::MeasureForLayout() {
  pf::RectTransform* view = viewRect();
  if (!view) return;
  m_ViewBounds = pf::ScrollBounds::ViewBounds(*view);
  if (pf::RectTransform* c = m_Content.Get()) m_ContentBounds = pf::ScrollBounds::RectBounds(*view, *c);
}

void RecycleScrollRectBase::SetLayoutHorizontal() {
  // Cleared only at the start of the horizontal pass; the vertical pass adds its bars to the same
  // record.
  m_Tracker.Clear();
  pf::RectTransform* view = viewRect();
  pf::RectTransform* c = m_Content.Get();
  // Starts from a view that fills the list, as if no bar were shown, and then takes space away.
  // MeasureForLayout must follow each change, since the scrolling tests below read the stored
  // bounds.
  if (view && (m_HSliderExpand || m_VSliderExpand)) {
    m_Tracker.Add(view);
    view->SetAnchors(pf::Vec2::zero(), pf::Vec2::one());
    view->SetSizeDelta(pf::Vec2::zero());
    view->SetAnchoredPosition(pf::Vec2::zero());
    if (c) pf::LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    MeasureForLayout();
  }
  if (view && m_VSliderExpand && VScrollingNeeded()) {
    // With stretched anchors a negative size delta makes the view smaller: a bar width of 20 and a
    // spacing of -3 take 17 off. The content is laid out again because a narrower view can change
    // its height.
    view->SetSizeDelta({-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->sizeDelta().y});
    if (c) pf::LayoutRebuilder::ForceRebuildLayoutImmediate(c);
    MeasureForLayout();
  }
  if (view && m_HSliderExpand && HScrollingNeeded()) {
    view->SetSizeDelta({view->sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)});
    MeasureForLayout();
  }
  // The horizontal bar may have taken the height that made the vertical one unnecessary. Content
  // 195 high fits a view of 200 but not the 180 left above a bar of 20. A zero x shows that no
  // width was reserved yet, and a negative y that height was.
  if (view && m_VSliderExpand && VScrollingNeeded() && view->sizeDelta().x == 0 && view->sizeDelta().y < 0)
    view->SetSizeDelta({-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->sizeDelta().y});
  MeasureForLayout();
}

void RecycleScrollRectBase::SetLayoutVertical() {
  // Each bar is stretched along its side and shortened by the other bar's size when that one is
  // needed, so the two do not overlap in the corner. This relies on the bounds measured by the
  // horizontal pass.
  if (m_VSliderExpand && m_HorizontalScrollbarRect) {
    pf::RectTransform* h = m_HorizontalScrollbarRect.Get();
    m_Tracker.Add(h);
    h->SetAnchorMin({0, h->anchorMin().y});
    h->SetAnchorMax({1, h->anchorMax().y});
    h->SetAnchoredPosition({0, h->anchoredPosition().y});
    h->SetSizeDelta({VScrollingNeeded() ? -(m_VSliderWidth + m_VerticalScrollbarSpacing) : 0, h->sizeDelta().y});
  }
  if (m_HSliderExpand && m_VerticalScrollbarRect) {
    pf::RectTransform* v = m_VerticalScrollbarRect.Get();
    m_Tracker.Add(v);
    v->SetAnchorMin({v->anchorMin().x, 0});
    v->SetAnchorMax({v->anchorMax().x, 1});
    v->SetAnchoredPosition({v->anchoredPosition().x, 0});
    v->SetSizeDelta({v->sizeDelta().x, HScrollingNeeded() ? -(m_HSliderHeight + m_HorizontalScrollbarSpacing) : 0});
  }
  MeasureForLayout();
}

// Enabling -----------------------------------------------------------------------------------

void RecycleScrollRectBase::OnEnable() {
  AddScrollbarListener(0);
  AddScrollbarListener(1);
  pf::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
  SetDirty();
}

void RecycleScrollRectBase::OnDisable() {
  pf::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  RemoveScrollbarListener(0);
  RemoveScrollbarListener(1);
  // Makes the next use after enabling wait for a fresh layout, and the velocity is cleared below
  // so that an old throw does not resume.
  m_HasRebuiltLayout = false;
  m_Tracker.Clear();
  m_Velocity = pf::Vec2::zero();
  SetDirty();
}

}  // namespace hm
