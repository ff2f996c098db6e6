/*
 * Gives Lua helpers that fill a parent with items, run a function after a delay and change a
 * rect's size or offsets. Errors from the Lua functions run here are logged by one reporter and do
 * not stop the work, so one failing item leaves the later ones to be filled. A null rect makes
 * each method do nothing.
 */
#include "ui/extensions/RectTransformExtension.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/tween/Tweens.h"
#include "ui/helper/UIHelper.h"

namespace hm {
namespace {

void Report(const pf::LuaResult& r) {
  if (r.failed()) pf::Log::Error(pf::Cat("[RectTransformExtension] ", r.error, "\n", r.stackTrace));
}

}  // namespace

void RectTransformExtension::UpdateChild(pf::RectTransform* rect, pf::LuaFunction func, int count,
                                         pf::Node* itemTemplate) {
  if (rect == nullptr || rect->node() == nullptr) return;
  pf::Node* parent = rect->node();
  // Counted once before the loop, so copies added below do not change which branch runs.
  const int c = parent->childCount();
  const pf::Node* source = itemTemplate != nullptr ? itemTemplate : (c > 0 ? parent->GetChild(0) : nullptr);
  if (source == nullptr) {
    pf::Log::Warning(pf::Cat("[RectTransformExtension.UpdateChild] No template and no child under ", parent->name()));
    return;
  }
  // Copies are made from a snapshot of the template, which may be one of the children.
  const pf::Ref<pf::Node> templateRef(const_cast<pf::Node*>(source));
  // With 2 children and a count of 5, children 0 and 1 are reused and three copies are made. With
  // 5 children and a count of 2, the last three are hidden. A count of 0 or less hides all
  // children without calling func.
  const int n = std::max(c, count);
  for (int i = 0; i < n; ++i) {
    pf::Node* item = nullptr;
    if (c < count) {
      // The template is looked up anew for each copy, since func runs in between and may destroy
      // it; the item then stays null and its place is skipped.
      if (i < c) {
        item = parent->GetChild(i);
      } else if (const pf::Node* t = templateRef.Get()) {
        item = pf::Instantiate(*t, parent);
        if (item != nullptr) item->transform()->SetPositionAndRotation(t->transform()->position(), t->transform()->rotation());
      }
      if (item == nullptr) continue;
      UIHelper::SetActive(item, true);
      // The item is active before func runs, and Lua gets a 1-based index.
      if (func) Report(func.Invoke(item, i + 1));
    } else {
      item = parent->GetChild(i);
      if (item == nullptr) continue;
      UIHelper::SetActive(item, i < count);
      if (i < count && func) Report(func.Invoke(item, i + 1));
    }
  }
}

pf::Tween* RectTransformExtension::SetDelay(pf::RectTransform* rect, float delay, pf::LuaFunction func) {
  if (rect == nullptr) return nullptr;
  // Both callbacks below share this one holder, so whichever runs first empties it for the other.
  auto held = std::make_shared<pf::LuaFunction>(std::move(func));
  pf::Ref<pf::RectTransform> target(rect);
  pf::Tween* tween = pf::Tweens::Float(0, 1, delay, [](float) {});
  tween->SetEase(pf::Ease::Linear)->SetTarget(rect);
  tween->OnComplete([held, target] {
    // The function is moved out and the holder emptied before the call, so func runs at most once
    // even if it kills the tween itself.
    const pf::LuaFunction fn = std::move(*held);
    *held = {};
    if (fn && target) Report(fn.Invoke(target.Get()));
  });
  // A kill before completion drops the Lua function at once instead of keeping it as long as the
  // callbacks live.
  tween->OnKill([held] { *held = {}; });
  return tween;
}

void RectTransformExtension::SetHeight(pf::RectTransform* rect, float height) {
  if (rect == nullptr) return;
  const pf::Vec2 s = rect->sizeDelta();
  rect->SetSizeDelta({s.x, height});
}

void RectTransformExtension::SetWidth(pf::RectTransform* rect, float width) {
  if (rect == nullptr) return;
  const pf::Vec2 s = rect->sizeDelta();
  rect->SetSizeDelta({width, s.y});
}

// Right and top change sign so that positive margins point inwards on all four sides: (10, 5, 20,
// 15) gives the offsets (10, 5) and (-20, -15). The anchors are left as they are.
void RectTransformExtension::SetStretch(pf::RectTransform* rect, float left, float bottom, float right, float top) {
  if (rect == nullptr) return;
  rect->SetOffsetMin({left, bottom});
  rect->SetOffsetMax({-right, -top});
}

}  // namespace hm
