/*
 * Wraps a Lua function and its extra arguments into a listener for a recycling list's scrolling.
 * Earlier listeners stay, and a null list or empty function is ignored.
 */
#include "ui/extensions/RecycleScrollRectExtension.h"

#include <utility>

#include "ui/extensions/CanvasExtensionUtility.h"
#include "ui/lists/RecycleScrollRectBase.h"

namespace hm {

void RecycleScrollRectExtension::RegisterLuaCall(RecycleScrollRectBase* list, pf::LuaFunction call, pf::LuaVarArgs args) {
  if (list == nullptr || !call) return;
  list->onValueChanged().AddListener(CanvasExtensionUtility::Package<pf::Vec2>(std::move(call), std::move(args)));
}

}  // namespace hm
