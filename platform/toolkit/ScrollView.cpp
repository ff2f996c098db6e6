/*
 * Implements scrolling, a recycling list, a labelled group and a collapsible section. In
 * ScrollView, drags, scroller changes and layout changes all end in SetScrollOffset, which clamps
 * the offset, moves the content, syncs the scrollers silently and then notifies. ListView listens
 * to that notification and to its own size, and Refill reuses a small set of rows for whichever
 * items are in view. Foldout keeps its content's display and its closed class in step with its
 * toggle.
 */
#include "platform/toolkit/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace pf::tk {
namespace {
// Layout values are NaN until the first layout; counting them as 0 keeps NaN out of the
// arithmetic.
float Size(float v) { return std::isnan(v) ? 0.0f : v; }
}  // namespace

ScrollView::ScrollView(ScrollViewMode mode) : mode_(mode) {
  AddToClassList(ControlClass("scroll-view"));
  viewport_ = VisualElement::Create<VisualElement>();
  viewport_->AddToClassList(ControlClass("scroll-view", "content-viewport"));
  // The view takes its size from its style or its parent, not from its content.
  viewport_->style().position = Position::Absolute;
  viewport_->style().left = 0.0f;
  viewport_->style().top = 0.0f;
  viewport_->style().right = 0.0f;
  viewport_->style().bottom = 0.0f;
  content_ = VisualElement::Create<VisualElement>();
  content_->AddToClassList(ControlClass("scroll-view", "content-container"));
  viewport_->hierarchy().Add(content_.Get());
  hierarchy().Add(viewport_.Get());
  vertical_ = VisualElement::Create<Scroller>(0.0f, 0.0f, SliderDirection::Vertical);
  vertical_->AddToClassList(ControlClass("scroll-view", "vertical-scroller"));
  vertical_->style().position = Position::Absolute;
  vertical_->style().right = 0.0f;
  vertical_->style().top = 0.0f;
  vertical_->style().bottom = 0.0f;
  horizontal_ = VisualElement::Create<Scroller>(0.0f, 0.0f, SliderDirection::Horizontal);
  horizontal_->AddToClassList(ControlClass("scroll-view", "horizontal-scroller"));
  horizontal_->style().position = Position::Absolute;
  horizontal_->style().left = 0.0f;
  horizontal_->style().right = 0.0f;
  horizontal_->style().bottom = 0.0f;
  hierarchy().Add(vertical_.Get());
  hierarchy().Add(horizontal_.Get());
  // Each scroller supplies one axis and the other is taken from offset_. SetScrollOffset writes
  // back to the sliders without notifying, so this cannot loop.
  vertical_->valueChanged.Add([this](float v) { SetScrollOffset({offset_.x, v}); });
  horizontal_->valueChanged.Add([this](float v) { SetScrollOffset({v, offset_.y}); });
  SetMode(mode);

  RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) {
    dragging_ = true;
    // Stores pointer plus offset so that a move only has to subtract. Pressing at y 100 with
    // offset 30 stores 130; moving up to y 80 gives offset 50, so the content follows the pointer.
    dragFrom_ = e.position + offset_;
  });
  RegisterCallback<PointerMoveEvent>([this](PointerMoveEvent& e) {
    if (dragging_) SetScrollOffset(dragFrom_ - e.position);
  });
  RegisterCallback<PointerUpEvent>([this](PointerUpEvent&) { dragging_ = false; });
  // A resize of the view or of the content changes the scrollable extent, so the current offset is
  // clamped again.
  RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { SetScrollOffset(offset_); });
  content_->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { SetScrollOffset(offset_); });
}

void ScrollView::SetMode(ScrollViewMode m) {
  mode_ = m;
  const bool v = m != ScrollViewMode::Horizontal, h = m != ScrollViewMode::Vertical;
  if (vertical_) vertical_->style().display = v ? DisplayStyle::Flex : DisplayStyle::None;
  if (horizontal_) horizontal_->style().display = h ? DisplayStyle::Flex : DisplayStyle::None;
  if (content_) content_->style().flexDirection = FlexDirection::Column;
  // Reapplying the offset resets the axis the new mode does not scroll to 0, once the content has
  // been laid out.
  SetScrollOffset(offset_);
}

void ScrollView::SetScrollOffset(Vec2 offset) {
  // The furthest offset is the part of the content that does not fit: content 500 high in a
  // viewport of 200 allows 0 to 300, so a request for 350 becomes 300. Content smaller than the
  // viewport allows only 0.
  const float maxX = viewport_ && content_ ? std::max(0.0f, Size(content_->layout().width) - Size(viewport_->layout().width)) : 0;
  const float maxY =
      viewport_ && content_ ? std::max(0.0f, Size(content_->layout().height) - Size(viewport_->layout().height)) : 0;
  Vec2 o{mode_ == ScrollViewMode::Vertical ? 0.0f : std::clamp(offset.x, 0.0f, maxX),
         mode_ == ScrollViewMode::Horizontal ? 0.0f : std::clamp(offset.y, 0.0f, maxY)};
  // Before the first layout the extent is unknown: keep what was asked.
  if (content_ && std::isnan(content_->layout().height)) o = offset;
  const bool changed = o != offset_;
  offset_ = o;
  // The content moves against the offset: scrolling down by 50 shifts it up by 50.
  if (content_) content_->style().translate = pf::tk::Translate{Length(-o.x), Length(-o.y), 0};
  UpdateScrollers();
  // Comes last, so handlers see the stored offset and the synced scrollers. It is skipped when
  // clamping leaves the offset as it was, for instance when dragging past the end.
  if (changed) scrollOffsetChanged.Invoke(offset_);
}

void ScrollView::UpdateScrollers() {
  if (!viewport_ || !content_) return;
  if (vertical_) {
    // The range goes first because the slider clamps its value to it; an offset of 250 set against
    // an old high value of 100 would be cut to 100.
    vertical_->SetHighValue(std::max(0.0f, Size(content_->layout().height) - Size(viewport_->layout().height)));
    if (vertical_->slider()) vertical_->slider()->SetValueWithoutNotify(offset_.y);
  }
  if (horizontal_) {
    horizontal_->SetHighValue(std::max(0.0f, Size(content_->layout().width) - Size(viewport_->layout().width)));
    if (horizontal_->slider()) horizontal_->slider()->SetValueWithoutNotify(offset_.x);
  }
}

void ScrollView::ScrollTo(VisualElement* child) {
  if (!child || !content_ || !viewport_ || !content_->Contains(child)) return;
  // The child's rectangle in the content's space.
  float x = 0, y = 0;
  // Layout positions are relative to the parent, so they are summed up to the content container.
  // The Contains check above ensures that the walk starts inside the content.
  for (VisualElement* e = child; e && e != content_.Get(); e = e->parent()) {
    x += Size(e->layout().x);
    y += Size(e->layout().y);
  }
  const float w = Size(child->layout().width), h = Size(child->layout().height);
  const float vw = Size(viewport_->layout().width), vh = Size(viewport_->layout().height);
  Vec2 o = offset_;
  // Each axis moves only if the child sticks out. With offset 0 and a viewport 100 high, a child
  // at y 150 and 30 high ends at 180, so the offset becomes 80.
  if (y < o.y) o.y = y;
  else if (y + h > o.y + vh) o.y = y + h - vh;
  if (x < o.x) o.x = x;
  else if (x + w > o.x + vw) o.x = x + w - vw;
  SetScrollOffset(o);
}

ListView::ListView() {
  AddToClassList(ControlClass("list-view"));
  scrollView_ = VisualElement::Create<ScrollView>(ScrollViewMode::Vertical);
  scrollView_->style().flexGrow = 1.0f;
  hierarchy().Add(scrollView_.Get());
  scrollView_->scrollOffsetChanged.Add([this](Vec2) { Refill(); });
  RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent& e) {
    // Only the list's own rectangle may set viewHeight_; another element's height would give the
    // wrong number of rows.
    if (e.target() != this) return;
    viewHeight_ = Size(e.newRect.height);
    Refill();
  });
}

void ListView::SetFixedItemHeight(float h) {
  // Written as !(h > 0) so that NaN is refused along with zero and negatives. Refill divides by
  // this height.
  if (!(h > 0) || h == itemHeight_) return;
  itemHeight_ = h;
  RefreshItems();
}

void ListView::SetItemsCount(int n) {
  count_ = std::max(0, n);
  // count_ is already updated here. Shrinking to 4 items with item 4 selected clears the selection
  // and notifies before the rows are rebound.
  if (selected_ >= count_) SetSelectedIndex(-1);
  RefreshItems();
}

// An index out of range means no selection, -1. Only existing rows are restyled here; rows bound
// later get the selected class in Refill.
void ListView::SetSelectedIndex(int i) {
  if (i < -1 || i >= count_) i = -1;
  if (i == selected_) return;
  selected_ = i;
  for (auto& r : rows_)
    if (r.element) r.element->EnableInClassList(ControlClass("list-view", "item--selected"), r.index == selected_);
  selectedIndexChanged.Invoke(selected_);
}

void ListView::ScrollToItem(int index) {
  if (!scrollView_ || index < 0 || index >= count_) return;
  const float top = static_cast<float>(index) * itemHeight_;
  const Vec2 o = scrollView_->scrollOffset();
  float y = o.y;
  // Moves the least needed: item 10 at height 22 spans 220 to 242, so a view 100 high at offset 0
  // scrolls to 142.
  if (top < y) y = top;
  else if (top + itemHeight_ > y + viewHeight_) y = top + itemHeight_ - viewHeight_;
  scrollView_->SetScrollOffset({o.x, y});
}

void ListView::RefreshItems() {
  for (auto& r : rows_) {
    if (r.element && r.index >= 0 && unbindItem) unbindItem(r.element.Get(), r.index);
    // Index -1 marks the row as unbound, which makes Refill bind it again even if it lands on the
    // same item. The elements themselves are kept.
    r.index = -1;
  }
  Refill();
}

VisualElement* ListView::GetRootElementForIndex(int index) const {
  for (const auto& r : rows_)
    if (r.index == index) return r.element.Get();
  return nullptr;
}

// Row i always shows item first + i. Scrolling within one item rebinds nothing, while moving first
// from 2 to 3 gives every kept row a new index and rebinds it.
void ListView::Refill() {
  ScrollView* sv = scrollView_.Get();
  if (!sv) return;
  VisualElement* content = sv->contentContainer();
  // The full height of all items gives the scroll view its range, though few rows exist.
  content->style().height = static_cast<float>(count_) * itemHeight_;
  // The extra row covers a view that starts partway through an item: 100 / 22 rounds up to 5, plus
  // 1 makes 6. Without a height yet, no rows are made.
  const int shown = viewHeight_ > 0 ? static_cast<int>(std::ceil(viewHeight_ / itemHeight_)) + 1 : 0;
  const int first = std::clamp(static_cast<int>(std::floor(sv->scrollOffset().y / itemHeight_)), 0, std::max(0, count_ - 1));
  // Near the end fewer rows are needed: with 8 items and first at 6, only 2 remain. An empty list
  // needs 0.
  const int needed = std::max(0, std::min(shown, count_ - first));
  while (static_cast<int>(rows_.size()) > needed) {
    Row r = rows_.back();
    rows_.pop_back();
    if (!r.element) continue;
    if (r.index >= 0 && unbindItem) unbindItem(r.element.Get(), r.index);
    r.element->RemoveFromHierarchy();
  }
  while (static_cast<int>(rows_.size()) < needed) {
    VisualElement* e = makeItem ? makeItem() : VisualElement::Create<VisualElement>();
    // A makeItem that returns null ends the loop, which would otherwise never reach the needed
    // count.
    if (!e) break;
    e->AddToClassList(ControlClass("list-view", "item"));
    e->style().position = Position::Absolute;
    e->style().left = 0.0f;
    e->style().right = 0.0f;
    content->Add(e);
    rows_.push_back({e, -1});
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    const int index = first + static_cast<int>(i);
    if (!r.element) continue;
    r.element->style().top = static_cast<float>(index) * itemHeight_;
    r.element->style().height = itemHeight_;
    if (r.index == index) continue;
    if (r.index >= 0 && unbindItem) unbindItem(r.element.Get(), r.index);
    // Set before bindItem runs, so GetRootElementForIndex already finds this row from inside the
    // callback.
    r.index = index;
    r.element->EnableInClassList(ControlClass("list-view", "item--selected"), index == selected_);
    if (bindItem) bindItem(r.element.Get(), index);
  }
}

GroupBox::GroupBox(std::string text) {
  AddToClassList(ControlClass("group-box"));
  label_ = VisualElement::Create<Label>();
  label_->AddToClassList(ControlClass("group-box", "label"));
  hierarchy().Add(label_.Get());
  SetText(std::move(text));
}

const std::string& GroupBox::text() const {
  // The function returns a reference, so the fallback string must outlive the call.
  static const std::string empty;
  return label_ ? label_->text() : empty;
}

void GroupBox::SetText(std::string t) {
  if (!label_) return;
  // An empty label is hidden so that it takes no space. The test must come before the text is
  // moved away.
  label_->style().display = t.empty() ? DisplayStyle::None : DisplayStyle::Flex;
  label_->SetText(std::move(t));
}

Foldout::Foldout() {
  AddToClassList(ControlClass("foldout"));
  toggle_ = VisualElement::Create<Toggle>();
  toggle_->AddToClassList(ControlClass("foldout", "toggle"));
  content_ = VisualElement::Create<VisualElement>();
  content_->AddToClassList(ControlClass("foldout", "content"));
  hierarchy().Add(toggle_.Get());
  hierarchy().Add(content_.Get());
  // Starts open; done before the callback is registered, so construction does not trigger it.
  toggle_->SetValueWithoutNotify(true);
  toggle_->RegisterValueChangedCallback([this](ChangeEvent<bool>& e) {
    if (content_) content_->style().display = e.newValue ? DisplayStyle::Flex : DisplayStyle::None;
    EnableInClassList(ControlClass("foldout", "closed"), !e.newValue);
  });
}

const std::string& Foldout::text() const {
  static const std::string empty;
  return toggle_ ? toggle_->text() : empty;
}

void Foldout::SetText(std::string t) {
  if (toggle_) toggle_->SetText(std::move(t));
}

bool Foldout::value() const { return toggle_ && toggle_->value(); }

void Foldout::SetValue(bool open) {
  if (!toggle_) return;
  toggle_->SetValue(open);
  // Applies the content display and class directly, so they match even when the toggle already had
  // this value.
  SetValueWithoutNotify(open);
}

void Foldout::SetValueWithoutNotify(bool open) {
  if (!toggle_) return;
  toggle_->SetValueWithoutNotify(open);
  if (content_) content_->style().display = open ? DisplayStyle::Flex : DisplayStyle::None;
  EnableInClassList(ControlClass("foldout", "closed"), !open);
}

}  // namespace pf::tk
