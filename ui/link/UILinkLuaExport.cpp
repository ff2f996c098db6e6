/*
 * Binds the link, event forwarding, long press, press ray and screen registry classes to a Lua
 * state, mostly through small lambdas that pass the call on to the C++ side. Install hands
 * Register to the LuaHost, and Register can also be called directly on a state. Component lookups
 * turn the Lua type into a run-time test, since there is no template argument to use. Screens
 * cross into Lua as shared copies, so what a script writes to one stays out of the registry.
 */
#include "ui/link/UILinkLuaExport.h"

#include <memory>

#include "platform/lua/LuaClass.h"
#include "ui/link/CLongPressEventTrigger.h"
#include "ui/link/GUILink.h"
#include "ui/link/GUILinkExtension.h"
#include "ui/link/UIConfig.h"
#include "ui/link/UIConfigManager.h"
#include "ui/link/UIEventForward.h"
#include "ui/link/UIMouseDownRay.h"
#include "ui/lua/LuaHost.h"

namespace hm {

namespace {

// The type's isInstance predicate takes the place of the template argument. A null type, or one
// without a predicate, gives null before the entry is looked at; a null entry is answered by Find.
pf::Component* ComponentOf(UILink* entry, const pf::LuaClassInfo* type) {
  if (!type || !type->isInstance) return nullptr;
  return UILinkExtension::GetComponent(entry, [type](const pf::Component* c) { return type->isInstance(c); });
}

// The script paths of the screen at stack index 1 as a new table {view, model, ctrl}.
int PushLuaConfig(lua_State* L) {
  // Holding the shared pointer keeps the config's strings alive while they are pushed.
  const std::shared_ptr<UIConfig> c = pf::LuaStack<std::shared_ptr<UIConfig>>::Get(L, 1);
  if (!c) {
    lua_pushnil(L);
    return 1;
  }
  // Since the table is built for this read, assigning to m_LuaConfig.view in Lua changes that
  // table and not the config.
  lua_createtable(L, 0, 3);
  for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"view", &c->m_LuaConfig.view},
                                   {"model", &c->m_LuaConfig.model},
                                   {"ctrl", &c->m_LuaConfig.ctrl}}) {
    // Pushed with its length, so an empty path arrives as an empty string and not as nil.
    lua_pushlstring(L, value->data(), value->size());
    // With the value on top the table is at -2; setfield pops the value, which leaves the table on
    // top for the next key and finally as the one result.
    lua_setfield(L, -2, key);
  }
  return 1;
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

  // SetIgnoreList is overloaded, so a plain member pointer would be ambiguous; the lambda picks
  // the table version.
  pf::LuaClass<UIMouseDownRay, pf::Component>(state, "UIMouseDownRay")
      .Method("SetIgnoreList", [](UIMouseDownRay* r, const pf::LuaTable& t) { r->SetIgnoreList(t); });

  // One screen of the registry, handed to Lua as a copy.
  pf::LuaClass<UIConfig>(state, "UIConfig")
      .Function("New", [] { return std::make_shared<UIConfig>(); })
      .Property(
          "m_Name", [](UIConfig* c) { return c->m_Name; }, [](UIConfig* c, const std::string& v) { c->m_Name = v; })
      .Property(
          "m_SceneAssetPath", [](UIConfig* c) { return c->m_SceneAssetPath; },
          [](UIConfig* c, const std::string& v) { c->m_SceneAssetPath = v; })
      .Property(
          "m_AssetPath", [](UIConfig* c) { return c->m_AssetPath; },
          [](UIConfig* c, const std::string& v) { c->m_AssetPath = v; })
      .Property(
          "m_iCullingMask", [](UIConfig* c) { return c->m_iCullingMask; },
          [](UIConfig* c, int v) { c->m_iCullingMask = v; })
      .RawProperty("m_LuaConfig", &PushLuaConfig)
      .Method("Contains", [](UIConfig* c, const std::string& input) { return c->Contains(input); });

  pf::LuaClass<UIConfigManager, pf::Object>(state, "UIConfigManager")
      .StaticProperty("Instance", [] { return UIConfigManager::Instance(); })
      .Method("GetConfig", [](UIConfigManager* m, const std::string& key) -> std::shared_ptr<UIConfig> {
        // The registry keeps its own object and Lua gets a copy of it. An unknown key gives a null
        // pointer, which a script reads as nil.
        const UIConfig* c = m->GetConfig(key);
        return c != nullptr ? std::make_shared<UIConfig>(*c) : nullptr;
      });
}

void UILinkLuaExport::Install() { LuaHost::AddExporter(&UILinkLuaExport::Register); }

}  // namespace hm
