#include "ui/lua/LuaCustomExport.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEventArgs.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/EngineObjectExtension.h"
#include "ui/lua/LuaClickComponent.h"
#include "ui/lua/LuaNodeExport.h"

namespace hm {

namespace {

// The event as a Lua table: its id and routing values. The pooled event itself never
// reaches Lua, so no script can keep it past its dispatch.
pf::LuaTable EventTable(lua_State* L, pf::BaseEventArgs& e) {
  pf::LuaState* s = pf::LuaState::From(L);
  if (!s) return {};
  pf::LuaTable t = s->CreateTable();
  t.Set("Id", pf::LuaValue(e.Id()));
  if (auto* g = dynamic_cast<GameEventArgs*>(&e)) {
    t.Set("EntityID", pf::LuaValue(g->EntityID()));
    t.Set("Guid", pf::LuaValue(g->Guid()));
    t.Set("TiledID", pf::LuaValue(g->TiledID()));
  }
  return t;
}

// A Lua function as an event handler: equal handlers for the same function of the same state.
pf::EventHandler LuaHandler(const pf::LuaFunction& fn) {
  const void* owner = fn.ref().state();
  return pf::EventHandler(
      owner,
      [fn](void*, pf::BaseEventArgs& e) {
        pf::LuaResult r = fn.Invoke(nullptr, EventTable(fn.ref().state(), e));
        if (r.failed()) pf::Log::Error(pf::Cat("[Lua] event handler failed: ", r.error, "\n", r.stackTrace));
      },
      fn.Identity());
}

}  // namespace

void LuaCustomExport::Register(pf::LuaState& state) {
  pf::LuaClass<void>(state, "EngineObjectExtension").Function("IsNull", [](const pf::LuaValue& v) {
    return EngineObjectExtension::IsNull(v);
  });

  pf::LuaClass<pf::EventComponent, pf::Component>(state, "pf.EventComponent")
      .Method("Subscribe", [](pf::EventComponent* bus, int id, pf::LuaFunction fn) {
        if (fn) bus->Subscribe(id, LuaHandler(fn));
      })
      .Method("Subscribe", [](pf::EventComponent* bus, const std::string& tag, pf::LuaFunction fn) {
        if (fn) bus->Subscribe(tag, LuaHandler(fn));
      })
      .Method("Unsubscribe", [](pf::EventComponent* bus, int id, pf::LuaFunction fn) {
        if (fn) bus->Unsubscribe(id, LuaHandler(fn));
      })
      .Method("Unsubscribe", [](pf::EventComponent* bus, const std::string& tag, pf::LuaFunction fn) {
        if (fn) bus->Unsubscribe(tag, LuaHandler(fn));
      })
      .Method("Check", [](pf::EventComponent* bus, int id, pf::LuaFunction fn) {
        return fn && bus->Check(id, LuaHandler(fn));
      })
      .Method("Check", [](pf::EventComponent* bus, const std::string& tag, pf::LuaFunction fn) {
        return fn && bus->Check(tag, LuaHandler(fn));
      });

  using Click = LuaClickComponent;
  pf::LuaClass<Click, pf::Component>(state, "LuaClickComponent")
      .Property("pressDelay", [](Click* c) { return c->pressDelay; }, [](Click* c, float v) { c->pressDelay = v; })
      .Function("RegisterClick", [](pf::Node* t, pf::LuaFunction f, pf::LuaVarArgs a) {
        return Click::RegisterClick(t, std::move(f), std::move(a));
      })
      .Function("RegisterClick", [](pf::Component* t, pf::LuaFunction f, pf::LuaVarArgs a) {
        return Click::RegisterClick(t, std::move(f), std::move(a));
      })
      .Function("RegisterLongClick", [](pf::Node* t, pf::LuaFunction f, pf::LuaVarArgs a) {
        return Click::RegisterLongClick(t, std::move(f), std::move(a));
      })
      .Function("RegisterLongClick", [](pf::Component* t, pf::LuaFunction f, pf::LuaVarArgs a) {
        return Click::RegisterLongClick(t, std::move(f), std::move(a));
      });

  pf::LuaClass<LuaBaseExport, pf::Component>(state, "LuaBaseExport")
      .Property("LuaView", &LuaBaseExport::LuaView)
      .Property("LuaModel", &LuaBaseExport::LuaModel)
      .Property("LuaCtrl", &LuaBaseExport::LuaCtrl)
      .Property("m_bUseMVC", [](LuaBaseExport* e) { return e->m_bUseMVC; })
      .Property("m_b3DUI", [](LuaBaseExport* e) { return e->m_b3DUI; })
      .Property("m_bNestingView", [](LuaBaseExport* e) { return e->m_bNestingView; })
      .Property("m_k3DSceneAssetPathList", [](LuaBaseExport* e) { return e->m_k3DSceneAssetPathList; })
      .Method("Push", [](LuaBaseExport* e, const pf::LuaTable& t) { e->Push(t); })
      .Method("Pop", [](LuaBaseExport* e, const pf::LuaTable& t) { e->Pop(t); })
      .Function("Trim", [](const std::string& path) { return LuaBaseExport::Trim(path); });
  pf::LuaClass<LuaNodeExport, LuaBaseExport>(state, "LuaNodeExport");

  pf::LuaClass<void>(state, "GameEntry").StaticProperty("Event", [] { return GameEntry::Event(); });
}

}  // namespace hm
