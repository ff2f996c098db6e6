/*
 * Turns the start of a press into a Lua call: Update picks the press position, ray-casts the UI
 * there and stops if a hit node carries a graphic from ignoreList. Both SetIgnoreList versions
 * fill that list, the table one by way of the vector one.
 */
#include "ui/link/UIMouseDownRay.h"

#include "foundation/entry/GameEntry.h"
#include "platform/assets/ComponentFields.h"
#include "platform/canvas/EventSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Input.h"
#include "platform/lua/LuaLiteral.h"
#include "ui/lua/LuaHost.h"

namespace hm {

void UIMouseDownRay::SetIgnoreList(const std::vector<pf::Graphic*>& graphics) {
  // Only an empty input keeps the old list. An input whose items are all null or refused still
  // replaces it, with an empty one.
  if (graphics.empty()) return;
  std::vector<pf::Ref<pf::Graphic>> list;
  for (pf::Graphic* g : graphics) {
    if (!g) continue;
    if (!g->raycastTarget) {
      pf::Log::Error(pf::Cat("[UIMouseDownRay]Register ignore graphic is no raycastTarget.   ",
                             g->node() ? g->node()->name() : std::string()));
      continue;
    }
    list.push_back(pf::Ref<pf::Graphic>(g));
  }
  ignoreList = std::move(list);
}

void UIMouseDownRay::SetIgnoreList(const pf::LuaTable& table) {
  if (!table) return;
  std::vector<pf::Graphic*> graphics;
  // Values that are not graphics are skipped, so a table holding nothing else reaches the other
  // overload empty and changes nothing.
  for (int64_t k = 1, n = table.Length(); k <= n; ++k)
    if (auto* g = table.Get(k).As<pf::Graphic>()) graphics.push_back(g);
  SetIgnoreList(graphics);
}

void UIMouseDownRay::Update() {
  pf::Vec2 pos;
  // The mouse is asked first, so a touch counts only when button 0 did not go down this frame, and
  // only touch 0 is looked at.
  if (pf::Input::GetMouseButtonDown(0)) {
    pos = pf::Vec2(pf::Input::mousePosition());
  } else if (pf::Input::touchCount() > 0 && pf::Input::GetTouch(0).phase == pf::TouchPhase::Began) {
    // A press that began as a touch is reported where the finger is.
    pos = pf::Input::GetTouch(0).position;
  } else {
    return;
  }
  pf::EventSystem* es = pf::EventSystem::current();
  if (!es) return;
  for (const auto& hit : es->RaycastAll(pos)) {
    pf::Node* n = hit.node.Get();
    if (!n) continue;
    for (const auto& g : ignoreList)
      if (g && g->node() == n) return;
  }
  LuaHost* host = GameEntry::LuaComp();
  if (!host || !node()) return;
  pf::LuaResult r = host->DoString(
      pf::Cat("UIManager:GetInstance():Broadcast(UIEventTypes.MOUSE_DOWN_NO_IGNORE_UI, ",
              pf::LuaLiteral::Integer(node()->GetInstanceID()), ")"),
      "chunkName");
  if (r.failed()) pf::Log::Error(pf::Cat("[UIMouseDownRay] ", r.error));
}

void UIMouseDownRay::RegisterType() {
  pf::ComponentFields::Register<UIMouseDownRay>("UIMouseDownRay").Field("ignoreList", &UIMouseDownRay::ignoreList);
}

}  // namespace hm
