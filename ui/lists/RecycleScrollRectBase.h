#pragma once
// A scroll view over a long list of which only the items covering the view, plus a margin,
// exist as nodes: items leaving the view go back to the item source, new ones are asked for at
// the other side, and each is filled with the data of its index. Every content move passes
// SetContentAnchoredPosition, whose UpdateBounds recycles.
//
// Along the scroll axis the list works in one coordinate s per orientation (GetDimension: y for
// a vertical list, -x for a horizontal one), so that the leading edge (top, left) is the largest
// s and the trailing edge the smallest. The scroll offset p is GetDimension of the content's
// anchored position and grows as later items come into view.
//
// The content's children are, in order, deletedItemTypeStart temp items, the live items of
// [itemTypeStart, itemTypeEnd), then deletedItemTypeEnd temp items; outside a recycling step
// both temp counts are 0.
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/LayoutInterfaces.h"
#include "platform/canvas/RectSizeChangedHandler.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Scrollbar.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/UIEvent.h"
#include "platform/framework/Routine.h"
#include "platform/framework/RoutineHost.h"
#include "ui/lists/IRecycleScrollItemSource.h"
#include "ui/lists/IRecycleScrollSizeHelper.h"

namespace pf {
class GridLayoutGroup;
class Node;
}  // namespace pf

namespace hm {

enum class RecycleScrollRectDirection { Vertical = 0, Horizontal = 1 };

// A source set by the owner. When the source is a component, it reads null once that is gone.
template <class T>
class RecycleSourceRef {
 public:
  RecycleSourceRef& operator=(T* source) {
    m_pSource = source;
    auto* c = dynamic_cast<pf::Component*>(source);
    m_bComponent = c != nullptr;
    m_kOwner = c;
    return *this;
  }
  T* Get() const { return m_bComponent && !m_kOwner.Get() ? nullptr : m_pSource; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* m_pSource = nullptr;
  pf::Ref<pf::Component> m_kOwner;
  bool m_bComponent = false;
};

class RecycleScrollRectBase : public pf::Component,
                              public pf::ICanvasElement,
                              public pf::ILayoutElement,
                              public pf::ILayoutGroup,
                              public pf::IInitializePotentialDragHandler,
                              public pf::IBeginDragHandler,
                              public pf::IDragHandler,
                              public pf::IEndDragHandler,
                              public pf::IScrollHandler,
                              public pf::IRectSizeChangedHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

  RecycleSourceRef<IRecycleScrollItemSource> m_kItemSource;
  int totalCount = 0;  // negative: endless in both directions
  RecycleSourceRef<IRecycleScrollSizeHelper> m_kSizeHelper;
  float threshold = 0;  // only grows
  bool reverseDirection = false;
  int itemTypeStart = 0;
  int itemTypeEnd = 0;
  RecycleScrollRectDirection direction = RecycleScrollRectDirection::Vertical;

  bool m_ContentSpaceInit = false;
  float m_ContentSpacing = 0;
  float m_ContentLeftPadding = 0;
  float m_ContentRightPadding = 0;
  float m_ContentTopPadding = 0;
  float m_ContentBottomPadding = 0;
  pf::Ref<pf::GridLayoutGroup> m_GridLayout;
  bool m_ContentConstraintCountInit = false;
  int m_ContentConstraintCount = 0;

  pf::Ref<pf::RectTransform> m_Content;
  bool m_Horizontal = true;
  bool m_Vertical = true;
  MovementType m_MovementType = MovementType::Elastic;
  float m_Elasticity = 0.1f;
  bool m_Inertia = true;
  float m_DecelerationRate = 0.135f;
  float m_ScrollSensitivity = 1.0f;
  pf::Ref<pf::RectTransform> m_Viewport;
  pf::Ref<pf::Scrollbar> m_HorizontalScrollbar;
  pf::Ref<pf::Scrollbar> m_VerticalScrollbar;
  ScrollbarVisibility m_HorizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility m_VerticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  float m_HorizontalScrollbarSpacing = 0;
  float m_VerticalScrollbarSpacing = 0;
  pf::UIEvent<pf::Vec2> m_OnValueChanged;

  // Run-time state.
  pf::Vec2 m_PointerStartLocalCursor;
  pf::Vec2 m_ContentStartPosition;
  pf::Ref<pf::RectTransform> m_ViewRect;
  pf::Bounds m_ContentBounds;
  pf::Bounds m_ViewBounds;
  pf::Vec2 m_Velocity;
  bool m_Dragging = false;
  bool m_Scrolling = false;
  pf::Vec2 m_PrevPosition;
  pf::Bounds m_PrevContentBounds;
  pf::Bounds m_PrevViewBounds;
  bool m_HasRebuiltLayout = false;
  bool m_HSliderExpand = false;
  bool m_VSliderExpand = false;
  float m_HSliderHeight = 0;
  float m_VSliderWidth = 0;
  pf::Ref<pf::RectTransform> m_Rect;
  pf::Ref<pf::RectTransform> m_HorizontalScrollbarRect;
  pf::Ref<pf::RectTransform> m_VerticalScrollbarRect;
  int deletedItemTypeStart = 0;
  int deletedItemTypeEnd = 0;
  pf::Vec3 m_Corners[4];
  // The rectangles whose placement the list drives (the viewport and the bars while a bar
  // expands the viewport); a record only, cleared on disable.
  struct DrivenTracker {
    std::vector<pf::Ref<pf::RectTransform>> driven;
    void Add(pf::RectTransform* rect);
    void Clear() { driven.clear(); }
  } m_Tracker;

  // Layout facts of the content, read once.
  float contentSpacing();
  int contentConstraintCount();
  int StartLine();
  int CurrentLines();
  int TotalLines();

  pf::RectTransform* content() const { return m_Content.Get(); }
  pf::RectTransform* viewport() const { return m_Viewport.Get(); }
  // Marks the list for a layout and canvas rebuild.
  void SetViewport(pf::RectTransform* viewport);
  // The viewport, or the list's own rectangle.
  pf::RectTransform* viewRect();
  pf::Vec2 velocity() const { return m_Velocity; }
  void SetVelocity(pf::Vec2 v) { m_Velocity = v; }

  // Scrollbars: setting one moves the value listener to it; these mark the list for rebuild.
  void SetHorizontalScrollbar(pf::Scrollbar* bar);
  void SetVerticalScrollbar(pf::Scrollbar* bar);
  void SetHorizontalScrollbarVisibility(ScrollbarVisibility v);
  void SetVerticalScrollbarVisibility(ScrollbarVisibility v);
  void SetHorizontalScrollbarSpacing(float spacing);
  void SetVerticalScrollbarSpacing(float spacing);

  // The position over the whole list, estimated from the live items: 0..1 per axis (0 left /
  // bottom). Reads give 0.5 and writes do nothing while the list has no item.
  pf::Vec2 normalizedPosition();
  void SetNormalizedPosition(pf::Vec2 value);
  float horizontalNormalizedPosition();
  float verticalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
  // axis 0 horizontal, 1 vertical.
  virtual void SetNormalizedPosition(float value, int axis);
  pf::UIEvent<pf::Vec2>& onValueChanged() { return m_OnValueChanged; }

  // The shift that brings the content moved by delta back into the allowed range.
  pf::Vec2 CalculateOffset(pf::Vec2 delta);
  // The list moves under the pointer: its base behaviour is active and it has content.
  bool IsActive() const;

  // Owner operations. The refills, refreshes and ClearCells need a content node and both
  // sources.
  void RefillCells(int startItem = 0, float contentOffset = 0);
  void RefillCellsFromEnd(int endItem = 0, bool alignStart = false);
  void RefreshCells(bool bForce = false);
  void RefreshCellsKeepPos(int count, bool keepPos);
  void ClearCells();
  void ScrollToCell(int index, float speed);
  void ScrollToCellWithinTime(int index, float time);
  virtual void StopMovement();

  // The visible edge items: the first (last) live item whose line reaches into the view, with
  // the distance of its line from the view's leading (trailing) edge.
  int GetFirstItem(float& offset);
  int GetLastItem(float& offset);

  // Axis operations of the orientation.
  virtual float GetSize(pf::RectTransform* item, bool includeSpacing) = 0;
  virtual float GetDimension(pf::Vec2 vector) = 0;
  virtual float GetAbsDimension(pf::Vec2 vector) = 0;
  virtual pf::Vec2 GetVector(float value) = 0;
  // Recycles for the bounds; true when items changed.
  virtual bool UpdateItems(pf::Bounds& viewBounds, pf::Bounds& contentBounds);
  virtual void InitData(pf::Node* item, int index) = 0;
  virtual void UnInitData(pf::Node* item) = 0;
  virtual pf::Node* GetFromTempPool(int itemIdx) = 0;
  virtual void ReturnToTempPool(bool fromStart, int count = 1) = 0;
  virtual void ClearTempPool() = 0;

  // Canvas element: after layout the bounds are measured and the state recorded.
  void Rebuild(pf::CanvasUpdate update) override;
  void LayoutComplete() override {}
  void GraphicUpdateComplete() override {}

  // Pointer handlers: the primary button drags, the wheel scrolls.
  void OnScroll(pf::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(pf::PointerEventData& eventData) override;
  void OnBeginDrag(pf::PointerEventData& eventData) override;
  void OnEndDrag(pf::PointerEventData& eventData) override;
  void OnDrag(pf::PointerEventData& eventData) override;
  // Elastic return, inertia, the dragging velocity and the value-changed event, on unscaled
  // time.
  void LateUpdate() override;

  // Applies the position on the axes that may move; a change recycles.
  virtual void SetContentAnchoredPosition(pf::Vec2 position);

  // Layout element of no opinion, and layout group of its own node that measures the bounds.
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return -1; }
  float preferredWidth() const override { return -1; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return -1; }
  float preferredHeight() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return -1; }
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // A new size of the list's rectangle marks it for rebuild.
  void OnRectTransformDimensionsChange() override { SetDirty(); }

  // Empty when the child order holds; else what breaks it. indexOf, when given, names the data
  // index a node was last filled with, and the live items are checked to be in index order.
  std::string InvariantError(const std::function<int(const pf::Node*)>& indexOf = {});

  // The routine that moves the content towards a cell at speed units per second of scaled time.
  pf::Routine ScrollToCellRoutine(int index, float speed);
  bool IsScrolling() const { return m_kRoutines.RunningCount() > 0; }

 protected:
  // The item source answered null: the step adds nothing more.
  bool m_bAllocFailed = false;

  float NewItemAtStart(bool includeSpacing);
  float NewItemAtEnd(bool includeSpacing);
  float DeleteItemAtStart();
  float DeleteItemAtEnd();
  void UpdateBounds(bool updateItems);
  void UpdatePrevData();
  // Scrollbar sizes and values.
  virtual void UpdateScrollbars(pf::Vec2 offset);
  void UpdateScrollbarVisibility();
  // A forced canvas update when the layout has not been rebuilt since the last change.
  void EnsureLayoutHasRebuilt();
  // The whole length along the axis and the virtual start of the whole list, estimated.
  float WholeLength();
  float VirtualStart();
  void SetDirty();
  // Marks the list for a layout and canvas rebuild.
  void SetDirtyCaching();
  void MeasureForLayout();
  // The grid constraint the orientation needs; an error at creation when the content's differs.
  void CheckGridConstraint(int requiredConstraint);

 private:
  bool Moving() const;
  bool IndexValid(int index) const;
  float LineSizeEstimate(const pf::Bounds& contentBounds);
  float LeadingPadding();
  float TrailingPadding();
  // The largest and smallest s of a box.
  float Leading(const pf::Bounds& b);
  float Trailing(const pf::Bounds& b);
  void ShiftContent(float size);
  void FinishRefill();
  pf::RectTransform* ItemRect(int childIndex) const;
  pf::Bounds CellBounds(int childIndex);
  void ReadContentLayout();

  void UpdateCachedData();
  bool HScrollingNeeded() const;
  bool VScrollingNeeded() const;
  void AddScrollbarListener(int axis);
  void RemoveScrollbarListener(int axis);

  pf::RoutineHost m_kRoutines;
  int m_kBarListener[2] = {0, 0};
  pf::Ref<pf::Scrollbar> m_kListenedBar[2];
  bool m_bUpdatingBars = false;
};

}  // namespace hm
