/*
 * Merges what several layout elements on one node say into a single size, and tells whether the
 * node is left out of layout groups. The size functions pass a getter for their axis to
 * GetLayoutProperty, which does the merging with 0 as the default.
 */
#include "platform/canvas/LayoutUtility.h"

#include "platform/canvas/LayoutInterfaces.h"
#include "platform/core/Node.h"

namespace pf {
namespace {
bool Live(const ILayoutElement& e) {
  auto* c = dynamic_cast<const Component*>(&e);
  return c && c->isActiveAndEnabled();
}
}  // namespace

float LayoutUtility::GetLayoutProperty(const RectTransform& rect, Getter getter, float defaultValue) {
  const Node* n = rect.node();
  if (!n) return defaultValue;
  float value = defaultValue;
  int best = -2147483647;
  bool any = false;
  for (ILayoutElement* e : n->GetComponents<ILayoutElement>()) {
    if (!Live(*e)) continue;
    const int priority = e->layoutPriority();
    // Equal priorities go on to the comparison of values; only lower ones are dropped.
    if (any && priority < best) continue;
    const float prop = getter(*e);
    // A negative answer does not claim its priority, so a lower element with a real value can
    // still win.
    if (prop < 0) continue;
    // For example, priority 0 with 90, then priority 1 with 50, gives 50; another priority 1 with
    // 70 raises it to 70.
    if (!any || priority > best) {
      best = priority;
      value = prop;
      any = true;
    } else if (prop > value) {
      value = prop;
    }
  }
  return value;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                   : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

// Minimum and preferred size are merged separately, so they may come from different elements:
// minimum 80 and preferred 50 give 80.
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  if (axis == 0) {
    return std::max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0),
                    GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
  }
  return std::max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0),
                  GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

// One enabled ignorer that says yes is enough, whatever others on the node answer.
bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  const Node* n = rect.node();
  if (!n) return false;
  for (ILayoutIgnorer* i : n->GetComponents<ILayoutIgnorer>()) {
    auto* c = dynamic_cast<const Component*>(i);
    if (c && c->isActiveAndEnabled() && i->ignoreLayout()) return true;
  }
  return false;
}

}  // namespace pf
