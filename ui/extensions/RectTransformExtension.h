#pragma once
// Rect transforms for Lua: a child list filled from a template, a delayed call, sizes and
// stretch offsets.
#include "platform/lua/LuaStack.h"

namespace pf {
class Node;
class RectTransform;
class Tween;
}  // namespace pf

namespace hm {

class RectTransformExtension {
 public:
  // Makes the rect show `count` items: with fewer children, copies of the template (the first
  // child when it is null) are made under the rect keeping the template's world pose, and every
  // item is shown; with as many or more, the items past count are hidden. func(item node, i)
  // runs for i = 1..count. Without template and children it logs a warning and does nothing.
  static void UpdateChild(pf::RectTransform* rect, pf::LuaFunction func, int count, pf::Node* itemTemplate);
  // A float tween of `delay` seconds that changes nothing; at its end func(rect) runs (while the
  // rect exists) and the tween is killed. Killing it first skips func. The tween targets the
  // rect, so killing the rect's tweens kills it.
  static pf::Tween* SetDelay(pf::RectTransform* rect, float delay, pf::LuaFunction func);
  static void SetHeight(pf::RectTransform* rect, float height);
  static void SetWidth(pf::RectTransform* rect, float width);
  // Lower-left offset (left, bottom), upper-right offset (-right, -top).
  static void SetStretch(pf::RectTransform* rect, float left, float bottom, float right, float top);
};

}  // namespace hm
