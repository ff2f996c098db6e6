/*
 * Gathers the children to lay out, keeps the sizes reported for each axis (0 horizontal, 1
 * vertical), and offers the placement arithmetic. The horizontal input step refills the child
 * list, so it has to run before anything reads rectChildren.
 */
#include "platform/canvas/LayoutGroup.h"

#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/LayoutUtility.h"
#include "platform/core/Node.h"

namespace pf {

RectTransform* LayoutGroup::rectTransform() const {
  return node() ? dynamic_cast<RectTransform*>(node()->transform()) : nullptr;
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  const Node* n = node();
  if (!n) return;
  for (int i = 0; i < n->childCount(); ++i) {
    Node* c = n->GetChild(i);
    if (!c->activeInHierarchy()) continue;
    auto* rt = dynamic_cast<RectTransform*>(c->transform());
    if (!rt || LayoutUtility::IgnoresLayout(*rt)) continue;
    rectChildren_.push_back(rt);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

// The anchor values run row by row, three to a row: value 5 gives 5 % 3 = 2, so 1 across, and 5 /
// 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// With width 100, left and right padding 10 and content 40, the surplus is 40; centred content
// starts at 10 + 20 = 30. Content too large makes the surplus negative, which moves a centred
// start back.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const RectTransform* rt = rectTransform();
  const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0;
  const float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) const {
  const Vec2 sd = child.sizeDelta();
  SetChildAlongAxis(child, axis, pos, axis == 0 ? sd.x : sd.y);
}

// Positions count from the left or top edge, so a larger vertical pos is further down.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

}  // namespace pf
