#pragma once
// Containers.
//   ScrollView: a viewport ("tk-scroll-view__content-viewport") showing its content container
//   ("tk-scroll-view__content-container", where Add puts children) shifted by scrollOffset, and
//   a vertical and a horizontal Scroller that follow the offset. A pointer dragged on the view
//   scrolls it. The viewport fills the view, so the view's size comes from its style or its
//   parent (flex-grow), not from its content.
//   ListView: rows made by makeItem and bound by bindItem(row, index) for itemsCount items of
//   fixedItemHeight; only the rows the view shows (plus one) exist, rebound as it scrolls.
//   GroupBox: a text label over its children. Foldout: a toggle that shows or hides its content.
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/Slider.h"

namespace pf::tk {

enum class ScrollViewMode { Vertical = 0, Horizontal, VerticalAndHorizontal };

class ScrollView : public VisualElement {
 public:
  explicit ScrollView(ScrollViewMode mode = ScrollViewMode::Vertical);
  std::string_view typeName() const override { return "ScrollView"; }
  VisualElement* contentContainer() override { return content_.Get() ? content_.Get() : this; }
  VisualElement* contentViewport() const { return viewport_.Get(); }
  Scroller* verticalScroller() const { return vertical_.Get(); }
  Scroller* horizontalScroller() const { return horizontal_.Get(); }
  ScrollViewMode mode() const { return mode_; }
  void SetMode(ScrollViewMode m);

  Vec2 scrollOffset() const { return offset_; }
  // Clamped to the content's extent beyond the viewport.
  void SetScrollOffset(Vec2 offset);
  // Scrolls the least so that the child is inside the viewport.
  void ScrollTo(VisualElement* child);
  // Runs with the offset whenever it changes.
  Delegate<Vec2> scrollOffsetChanged;

 private:
  void UpdateScrollers();
  Ref<VisualElement> viewport_, content_;
  Ref<Scroller> vertical_, horizontal_;
  ScrollViewMode mode_;
  Vec2 offset_;
  Vec2 dragFrom_;
  bool dragging_ = false;
};

class ListView : public BindableElement {
 public:
  ListView();
  std::string_view typeName() const override { return "ListView"; }

  std::function<VisualElement*()> makeItem;
  std::function<void(VisualElement*, int)> bindItem;
  std::function<void(VisualElement*, int)> unbindItem;
  float fixedItemHeight() const { return itemHeight_; }
  void SetFixedItemHeight(float h);
  int itemsCount() const { return count_; }
  void SetItemsCount(int n);
  int selectedIndex() const { return selected_; }
  void SetSelectedIndex(int i);
  Delegate<int> selectedIndexChanged;

  ScrollView* scrollView() const { return scrollView_.Get(); }
  void ScrollToItem(int index);
  // Rebinds every shown row.
  void RefreshItems();
  // Rows that exist now (shown or waiting).
  int rowCount() const { return static_cast<int>(rows_.size()); }
  VisualElement* GetRootElementForIndex(int index) const;

 private:
  void Refill();
  struct Row {
    Ref<VisualElement> element;
    int index = -1;
  };
  Ref<ScrollView> scrollView_;
  std::vector<Row> rows_;
  float itemHeight_ = 22;
  int count_ = 0;
  int selected_ = -1;
  float viewHeight_ = 0;
};

class GroupBox : public BindableElement {
 public:
  explicit GroupBox(std::string text = {});
  std::string_view typeName() const override { return "GroupBox"; }
  const std::string& text() const;
  void SetText(std::string t);

 private:
  Ref<Label> label_;
};

class Foldout : public BindableElement {
 public:
  Foldout();
  std::string_view typeName() const override { return "Foldout"; }
  VisualElement* contentContainer() override { return content_.Get() ? content_.Get() : this; }
  Toggle* toggle() const { return toggle_.Get(); }
  const std::string& text() const;
  void SetText(std::string t);
  // Open (content shown) or closed; a change sends ChangeEvent<bool>.
  bool value() const;
  void SetValue(bool open);
  void SetValueWithoutNotify(bool open);

 private:
  Ref<Toggle> toggle_;
  Ref<VisualElement> content_;
};

}  // namespace pf::tk
