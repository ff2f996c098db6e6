/*
 * Binds a scroll view's movement to Lua and moves its content so that a chosen child comes into
 * place. Missing parts such as a null view or content end a call early.
 */
#include "ui/extensions/ScrollRectExtension.h"

#include <utility>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/core/Node.h"
#include "ui/extensions/CanvasExtensionUtility.h"

namespace hm {

void ScrollRectExtension::RegisterLuaValueChanged(pf::ScrollRect* scrollView, pf::LuaFunction luaFunc,
                                                  pf::LuaVarArgs args) {
  if (scrollView == nullptr) return;
  // Removal comes before the function is checked, so an empty function simply clears the
  // listeners.
  scrollView->onValueChanged.RemoveAllListeners();
  if (luaFunc)
    scrollView->onValueChanged.AddListener(CanvasExtensionUtility::Package<pf::Vec2>(std::move(luaFunc), std::move(args)));
}

void ScrollRectExtension::ScrollTo(pf::ScrollRect* scrollView, int iIndex) {
  if (scrollView == nullptr) return;
  pf::RectTransform* content = scrollView->content.Get();
  if (content == nullptr || content->node() == nullptr) return;
  if (iIndex < 0 || iIndex >= content->node()->childCount()) return;
  // Must run before the child's position is read, since a pending layout would leave it out of
  // date.
  pf::Canvas::ForceUpdateCanvases();
  pf::Node* child = content->node()->GetChild(iIndex);
  if (child == nullptr) return;
  const pf::Vec3 childPos = child->transform()->localPosition();
  const pf::RectTransform* viewport = scrollView->viewport.Get();
  const pf::Vec3 viewPos = viewport != nullptr ? viewport->localPosition() : pf::Vec3();
  // A viewport at (10, -20) and a child at (50, -300) put the content at (-60, 320). A missing
  // viewport counts as (0, 0).
  content->SetLocalPosition({-(viewPos.x + childPos.x), -(viewPos.y + childPos.y), 0});
}

}  // namespace hm
