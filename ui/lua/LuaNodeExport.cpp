/*
 * Carries the exports configured on a node into the Lua table of its screen. RegisterType installs
 * the readers that fill four lists from prefab JSON, resolving component paths against the
 * template as they go. Push later checks each entry and writes it into the table under its Lua
 * name, and Pop clears the component entries again. Malformed JSON is refused at load, whereas an
 * entry that is well formed but unusable is kept and only logged and skipped at Push.
 */
#include "ui/lua/LuaNodeExport.h"

#include "foundation/utility/UT_Helper.h"
#include "ui/lua/LuaHelper.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/CloneMap.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

namespace hm {

namespace {

// The value is captured before the pop, and the Lua stack ends at the height it started with.
pf::LuaValue ObjectValue(lua_State* L, pf::Object* o) {
  pf::LuaStack<pf::Object*>::Push(L, o);
  pf::LuaValue v = pf::LuaValue::FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

// Returns the first live component whose registered name matches exactly. A null node gives null
// through the loop condition, so callers can pass the result of a path lookup unchecked.
pf::Component* FindByTypeName(const pf::Node* n, std::string_view type) {
  for (int i = 0; n && i < n->componentCount(); ++i) {
    pf::Component* c = n->componentAt(i);
    if (c && !c->destroyed() && pf::ComponentRegistry::NameOf(*c) == type) return c;
  }
  return nullptr;
}

// The key advances for every entry, even one whose reference is empty, so list position i is
// always Lua key i + 1. With A, an empty reference and C, C lands at key 3.
pf::LuaValue ListTable(lua_State* L, const std::vector<pf::Ref<pf::Component>>& list) {
  pf::LuaTable t = pf::LuaState::From(L)->CreateTable();
  int64_t k = 1;
  for (const auto& c : list) t.Set(k++, ObjectValue(L, c.Get()));
  return t;
}

}  // namespace

// One bad entry does not stop the others. The fixed fields are written first and the lists follow
// in order, so an export named like an earlier field, such as "transform", replaces it.
void LuaNodeExport::Push(const pf::LuaTable& self) {
  // Taken from the table itself, so the values are created in the state that owns the table.
  lua_State* L = self.ref().state();
  if (!self || !L || !node()) return;
  const std::string& nodeName = node()->name();
  self.Set("gameObject", ObjectValue(L, node()));
  self.Set("transform", ObjectValue(L, node()->transform()));
  const char* wanted[] = {"RectTransform", "Canvas"};
  for (const char* type : wanted) {
    // A nested view gets no canvas field, and skipping here also avoids the error for a missing
    // Canvas.
    if (m_bNestingView && std::string_view(type) == "Canvas") continue;
    pf::Component* c = FindByTypeName(node(), type);
    if (!c) {
      pf::Log::Error(pf::Cat("Can not found component:", type, " on:", nodeName));
      continue;
    }
    self.Set(std::string_view(type) == "Canvas" ? "canvas" : "rectTransform", ObjectValue(L, c));
  }
  for (size_t i = 0; i < m_kLuaDataExportList.size(); ++i) {
    const auto& e = m_kLuaDataExportList[i];
    if (!LuaHelper::CheckExportData(&e)) {
      pf::Log::Error(pf::Cat("Invalid lua export data,index:", i, " name:", e.m_LuaVariableName, nodeName));
      continue;
    }
    // Only LT_NUMBER is converted, by way of ParseLong to an integer; every other type reaches Lua
    // as the stored text.
    if (e.m_eLuaType == LuaTypes::LT_NUMBER)
      self.Set(e.m_LuaVariableName, pf::LuaValue(UT_Helper::ParseLong(e.m_kData)));
    else
      self.Set(e.m_LuaVariableName, pf::LuaValue(e.m_kData));
  }
  for (size_t i = 0; i < m_kComponentExportList.size(); ++i) {
    const auto& e = m_kComponentExportList[i];
    // This also catches a component that was not found at load, since ReadComponent accepts the
    // entry and leaves its reference empty.
    if (!LuaHelper::CheckExportData(&e)) {
      pf::Log::Error(pf::Cat("Invalid component export data,index:", i, " name:", e.m_LuaVariableName, nodeName));
      continue;
    }
    self.Set(e.m_LuaVariableName, ObjectValue(L, e.m_Component.Get()));
  }
  for (size_t i = 0; i < m_kAutoComponentsExportList.size(); ++i) {
    const auto& e = m_kAutoComponentsExportList[i];
    if (!LuaHelper::CheckExportData(&e)) {
      pf::Log::Error(pf::Cat("Invalid components export data,index:", i, " name:", e.m_LuaVariableName));
      continue;
    }
    // The whole list becomes one Lua table under a single name.
    self.Set(e.m_LuaVariableName, ListTable(L, e.m_Components));
  }
  for (size_t i = 0; i < m_kManualComponentsExportList.size(); ++i) {
    const auto& e = m_kManualComponentsExportList[i];
    if (!LuaHelper::CheckExportData(&e)) {
      pf::Log::Error(pf::Cat("Invalid components export data,index:", i, " name:", e.m_LuaVariableName));
      continue;
    }
    self.Set(e.m_LuaVariableName, ListTable(L, e.m_Components));
  }
}

// Assigning nil removes the key, so the table no longer keeps these components referenced. Data
// values and the fixed fields such as gameObject stay. The test is looser than the one in Push: an
// entry that was skipped there is still set to nil if it has a name.
void LuaNodeExport::Pop(const pf::LuaTable& self) {
  if (!self) return;
  for (const auto& e : m_kComponentExportList)
    if (!e.m_LuaVariableName.empty()) self.Set(e.m_LuaVariableName, pf::LuaValue());
  for (const auto& e : m_kAutoComponentsExportList)
    if (!e.m_LuaVariableName.empty()) self.Set(e.m_LuaVariableName, pf::LuaValue());
  for (const auto& e : m_kManualComponentsExportList)
    if (!e.m_LuaVariableName.empty()) self.Set(e.m_LuaVariableName, pf::LuaValue());
}

namespace {

using Json = nlohmann::json;

// A missing key and a value of another type both give an empty string, so a wrong type name does
// not reject the entry.
std::string Text(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A name that can not be read rejects the entry, and with it the whole list. A missing name is
// accepted here and left for the check at Push, and unreadable notes are ignored.
bool ReadBase(const Json& o, ExportBase& e) {
  if (!o.is_object()) return false;
  if (auto n = o.find("m_LuaVariableName"); n != o.end() && !pf::ComponentFields::Read(*n, e.m_LuaVariableName))
    return false;
  if (auto n = o.find("m_Notes"); n != o.end()) pf::ComponentFields::Read(*n, e.m_Notes);
  return true;
}

// A component of the registered type name on the node at a path from the template root.
bool ReadComponent(const Json& v, const std::string& type, pf::Ref<pf::Component>& out, const pf::PrefabContext& ctx) {
  // Null means that no component was set; it is accepted and out stays empty. Only a value that is
  // neither null nor a string is an error.
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  pf::Component* c = FindByTypeName(ctx.FindNode(v.get_ref<const std::string&>()), type);
  if (c) out = pf::Ref<pf::Component>(c);
  return true;  // a missing component leaves the entry invalid, logged at Push
}

// type is the default for plain path items, and an object item may override it for itself. With
// type "Image", the list ["a/b", {"m_TypeName": "Text", "path": "c"}] gives the Image on a/b and
// the Text on c. A missing list is accepted and leaves out as it is.
bool ReadComponents(const Json& o, const std::string& type, std::vector<pf::Ref<pf::Component>>& out,
                    const pf::PrefabContext& ctx) {
  auto list = o.find("m_Components");
  if (list == o.end()) return true;
  if (!list->is_array()) return false;
  for (const auto& item : *list) {
    std::string t = type;
    Json path = item;
    if (item.is_object()) {  // {"m_TypeName": "...", "path": "..."} for mixed lists
      if (auto tn = item.find("m_TypeName"); tn != item.end() && tn->is_string()) t = tn->get<std::string>();
      auto p = item.find("path");
      // An object without a path turns into null, which ReadComponent accepts as an empty
      // reference.
      path = p != item.end() ? *p : Json();
    }
    pf::Ref<pf::Component> c;
    if (!ReadComponent(path, t, c, ctx)) return false;
    // Empty references are appended too, so positions in the prefab list and in the Lua table stay
    // the same.
    out.push_back(c);
  }
  return true;
}

}  // namespace

// The four readers share one pattern: entries are collected in a local list that is moved into the
// field only after the last one has been read. A bad entry therefore returns false and leaves the
// field untouched rather than half filled.
void LuaNodeExport::RegisterType() {
  using Self = LuaNodeExport;
  pf::ComponentFields::Register<Self>("LuaNodeExport")
      .Inherit("LuaBaseExport")
      .Field("m_kLuaDataExportList", &Self::m_kLuaDataExportList,
             [](std::vector<LuaExportData>& out, const Json& v) {
               if (!v.is_array()) return false;
               std::vector<LuaExportData> list;
               for (const auto& o : v) {
                 LuaExportData e;
                 if (!ReadBase(o, e)) return false;
                 // An absent key keeps the default of the entry; only a key that is present but
                 // unreadable rejects the list.
                 if (auto d = o.find("m_kData"); d != o.end() && !pf::ComponentFields::Read(*d, e.m_kData)) return false;
                 if (auto t = o.find("m_eLuaType"); t != o.end() && !pf::ComponentFields::Read(*t, e.m_eLuaType))
                   return false;
                 list.push_back(std::move(e));
               }
               out = std::move(list);
               return true;
             })
      .Field("m_kComponentExportList", &Self::m_kComponentExportList,
             [](std::vector<ComponentExportData>& out, const Json& v, const pf::PrefabContext& ctx) {
               if (!v.is_array()) return false;
               std::vector<ComponentExportData> list;
               for (const auto& o : v) {
                 ComponentExportData e;
                 if (!ReadBase(o, e)) return false;
                 // Must be read before the component, because the type name selects which
                 // component on the node is meant.
                 e.m_TypeName = Text(o, "m_TypeName");
                 if (auto c = o.find("m_Component"); c != o.end() && !ReadComponent(*c, e.m_TypeName, e.m_Component, ctx))
                   return false;
                 list.push_back(std::move(e));
               }
               out = std::move(list);
               return true;
             })
      .Field("m_kAutoComponentsExportList", &Self::m_kAutoComponentsExportList,
             [](std::vector<AutoFindComponentsExportData>& out, const Json& v, const pf::PrefabContext& ctx) {
               if (!v.is_array()) return false;
               std::vector<AutoFindComponentsExportData> list;
               for (const auto& o : v) {
                 AutoFindComponentsExportData e;
                 if (!ReadBase(o, e)) return false;
                 e.m_TypeName = Text(o, "m_TypeName");
                 // The result is ignored, so an unreadable parent does not reject the entry. Push
                 // exports only m_Components and does not use the parent.
                 if (auto p = o.find("m_Parent"); p != o.end()) pf::ComponentFields::Read(*p, e.m_Parent, ctx);
                 if (!ReadComponents(o, e.m_TypeName, e.m_Components, ctx)) return false;
                 list.push_back(std::move(e));
               }
               out = std::move(list);
               return true;
             })
      .Field("m_kManualComponentsExportList", &Self::m_kManualComponentsExportList,
             [](std::vector<ManualComponentsExportData>& out, const Json& v, const pf::PrefabContext& ctx) {
               if (!v.is_array()) return false;
               std::vector<ManualComponentsExportData> list;
               for (const auto& o : v) {
                 ManualComponentsExportData e;
                 if (!ReadBase(o, e)) return false;
                 // The type name is not stored in a manual entry; it only serves as the default
                 // for items that name no type of their own.
                 if (!ReadComponents(o, Text(o, "m_TypeName"), e.m_Components, ctx)) return false;
                 list.push_back(std::move(e));
               }
               out = std::move(list);
               return true;
             });
}

}  // namespace hm
