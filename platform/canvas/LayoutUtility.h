#pragma once
// Layout sizes of a rectangle, merged from the enabled layout elements on its node: the
// highest priority with an opinion wins, and within one priority the largest value.
#include "platform/canvas/RectTransform.h"

namespace pf {

class ILayoutElement;

class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform& rect, int axis);
  // At least the minimum size.
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
  static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
  static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
  static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }

  using Getter = float (*)(const ILayoutElement&);
  static float GetLayoutProperty(const RectTransform& rect, Getter getter, float defaultValue);
  // True when an enabled layout ignorer on the node asks to be left out of layout groups.
  static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace pf
