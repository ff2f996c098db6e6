/*
 * Handles a click by finding the link under the pointer and handing its ID, text and click
 * position to the Lua UI manager's Broadcast. A click beside the links, or one made while the Lua
 * host, state or manager is absent, ends without a call.
 */
#include "ui/widgets/RichTextLink.h"

#include "foundation/entry/GameEntry.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "ui/lua/LuaHost.h"
#include "ui/widgets/WidgetServices.h"

namespace hm {

void RichTextLink::OnPointerClick(pf::PointerEventData& eventData) {
  // Looked up at the first click and kept; an empty reference is looked up again.
  if (!m_kText && node()) m_kText = node()->GetComponent<pf::RichText>();
  pf::RichText* label = m_kText.Get();
  if (!label) return;
  const int index = label->FindIntersectingLink(eventData.position, WidgetServices::UICamera());
  if (index < 0) return;
  const std::string id = label->GetLinkID(index);
  const std::string text = label->GetLinkText(index);

  LuaHost* host = GameEntry::LuaComp();
  pf::LuaState* state = LuaHost::GetLuaState();
  if (!host || !state) return;
  pf::LuaTable types(state->GetGlobal("UIEventTypes"));
  const pf::LuaValue eventType = types ? types.Field("CLICK_TEXT_LINK") : pf::LuaValue();
  pf::LuaTable manager = host->LuaUIManager();
  if (!manager) return;
  // Field yields the bare function, so the manager itself goes in as the first argument, as in a
  // Lua colon call.
  pf::LuaFunction broadcast(manager.Field("Broadcast"));
  if (!broadcast) return;
  // The texts travel as values, never as source.
  pf::LuaResult r = broadcast.Invoke(pf::LuaValue(manager), eventType, id, text, eventData.position.x,
                                     eventData.position.y);
  if (r.failed()) pf::Log::Error(pf::Cat("[RichTextLink] Broadcast failed: ", r.error));
}

}  // namespace hm
