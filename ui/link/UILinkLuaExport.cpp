#include "ui/link/UILinkLuaExport.h"

#include "platform/lua/LuaClass.h"
#include "ui/link/CLongPressEventTrigger.h"
#include "ui/link/GUILink.h"
#include "ui/link/GUILinkExtension.h"
#include "ui/link/UIConfigManager.h"
#include "ui/link/UIEventForward.h"
#include "ui/link/UIMouseDownRay.h"
#include "ui/lua/LuaHost.h"

namespace hm {

namespace {

pf::Component* ComponentOf(UILink* entry, const pf::LuaClassInfo* type) {
  if (!type || !type->isInstance) return nullptr;
  return UILinkExtension::GetComponent(entry, [type](const pf::Component* c) { return type->isInstance(c); });
}

pf::LuaValue ConfigTable(const UIConfig* c) {
  pf::LuaState* s = LuaHost::GetLuaState();
  if (!c || !s) return {};
  pf::LuaTable t = s->CreateTable();
  t.Set("m_Name", pf::LuaValue(c->m_Name));
  t.Set("m_SceneAssetPath", pf::LuaValue(c->m_SceneAssetPath));
  t.Set("m_AssetPath", pf::LuaValue(c->m_AssetPath));
  t.Set("m_iCullingMask", pf::LuaValue(c->m_iCullingMask));
  pf::LuaTable lua = s->CreateTable();
  lua.Set("view", pf::LuaValue(c->m_LuaConfig.view));
  lua.Set("model", pf::LuaValue(c->m_LuaConfig.model));
  lua.Set("ctrl", pf::LuaValue(c->m_LuaConfig.ctrl));
  t.Set("m_LuaConfig", lua);
  return t;
}

using Action = std::function<void()>;

}  // namespace

void UILinkLuaExport::Register(pf::LuaState& state) {
  pf::LuaClass<GUILink, pf::Component>(state, "GUILink")
      .Method("Get", [](GUILink* l, const std::string& name) { return GUILinkExtension::Get(l, name); })
      .Method("Get", [](GUILink* l, int hash) { return GUILinkExtension::Get(l, hash); })
      .Method("GetComponent",
              [](GUILink* l, const std::string& name, const pf::LuaClassInfo* type) {
                return ComponentOf(GUILinkExtension::GetUILink(l, name), type);
              })
      .Method("GetComponent",
              [](GUILink* l, int hash, const pf::LuaClassInfo* type) {
                return ComponentOf(GUILinkExtension::GetUILink(l, hash), type);
              })
      .Method("GetHash", [](GUILink* l, const std::string& name) { return GUILinkExtension::GetHash(l, name); })
      .Method("ShowKeys", [](GUILink* l) { GUILinkExtension::ShowKeys(l); })
      .Method("SetLongPressEvent",
              [](GUILink* l, const std::string& name, Action longPress, Action click, float interval) {
                GUILinkExtension::SetLongPressEvent(l, name, std::move(longPress), std::move(click), interval);
              })
      .Method("SetLongPressEvent", [](GUILink* l, int eid, Action longPress, Action click, float interval) {
        GUILinkExtension::SetLongPressEvent(l, eid, std::move(longPress), std::move(click), interval);
      });

  pf::LuaClass<UIEventForward, pf::Component>(state, "UIEventForward")
      .Method("SetListener", &UIEventForward::SetListener)
      .Method("StartTrace", &UIEventForward::StartTrace)
      .Method("StopTrace", &UIEventForward::StopTrace)
      .Property(
          "simulateCancelOnDestroy", [](UIEventForward* f) { return f->simulateCancelOnDestroy; },
          [](UIEventForward* f, bool v) { f->simulateCancelOnDestroy = v; });

  pf::LuaClass<CLongPressEventTrigger, pf::Component>(state, "CLongPressEventTrigger")
      .Method("SetEvent", &CLongPressEventTrigger::SetEvent)
      .Method("ResetTime", &CLongPressEventTrigger::ResetTime);

  pf::LuaClass<UIMouseDownRay, pf::Component>(state, "UIMouseDownRay")
      .Method("SetIgnoreList", [](UIMouseDownRay* r, const pf::LuaTable& t) { r->SetIgnoreList(t); });

  pf::LuaClass<UIConfigManager, pf::Object>(state, "UIConfigManager")
      .StaticProperty("Instance", [] { return UIConfigManager::Instance(); })
      .Method("GetConfig", [](UIConfigManager* m, const std::string& key) { return ConfigTable(m->GetConfig(key)); });
}

void UILinkLuaExport::Install() { LuaHost::AddExporter(&UILinkLuaExport::Register); }

}  // namespace hm
