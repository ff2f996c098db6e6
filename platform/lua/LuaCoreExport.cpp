/*
 * Builds the class tables through which scripts read and change scene objects. Registration runs
 * base first: LuaClass looks the base up in the state when a derived class is declared, so moving
 * Component below Transform would leave Transform without its base. GetComponent on a node and on
 * a component both end in one scan of the node's components.
 */
#include "platform/lua/LuaCoreExport.h"

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaClass.h"

namespace pf {

namespace {

bool IsNullValue(const LuaValue& v) {
  if (v.IsNil()) return true;
  lua_State* L = v.IsUserdata() ? v.ref().state() : nullptr;
  // Numbers, strings and tables stop here as not null, and so does a userdata whose state is gone.
  if (!L) return false;
  v.Push(L);
  bool null = detail::IsNullObject(L, -1);
  lua_pop(L, 1);
  return null;
}

Component* FindComponent(Node* n, const LuaClassInfo* type) {
  // isInstance is empty for static and shared-value classes, and calling an empty std::function
  // would throw.
  if (!n || !type || !type->isInstance) return nullptr;
  for (int i = 0; i < n->componentCount(); ++i) {
    Component* c = n->componentAt(i);
    // The test is a dynamic_cast, so asking for pf.Component returns the first live component,
    // whatever its class.
    if (c && !c->destroyed() && type->isInstance(c)) return c;
  }
  return nullptr;
}

}  // namespace

void LuaCoreExport::Register(LuaState& state) {
  LuaClass<Object>(state, "pf.Object")
      .Property("name", [](Object* o) { return o->name(); }, [](Object* o, const std::string& n) { o->SetName(n); })
      .Method("GetInstanceID", &Object::GetInstanceID)
      .Method("IsNull", [](const LuaValue& self) { return IsNullValue(self); })
      .Function("IsNull", [](const LuaValue& v) { return IsNullValue(v); });

  LuaClass<Node, Object>(state, "pf.Node")
      .Property("activeSelf", &Node::activeSelf)
      .Property("activeInHierarchy", &Node::activeInHierarchy)
      .Property("layer", &Node::layer, &Node::SetLayer)
      .Property("transform", &Node::transform)
      .Property("parent", &Node::parent)
      .Property("childCount", &Node::childCount)
      .Method("SetActive", &Node::SetActive)
      .Method("GetChild", &Node::GetChild)
      .Method("Find", [](Node* n, const std::string& path) { return n->Find(path); })
      .Method("GetComponent", [](Node* n, const LuaClassInfo* type) { return FindComponent(n, type); })
      .Function("Create", [](const std::string& name, Node* parent) { return Node::Create(name, parent); })
      .Function("Create", [](const std::string& name) { return Node::Create(name); });

  // FindComponent accepts a null node, so GetComponent finds nothing for a component that has
  // none.
  LuaClass<Component, Object>(state, "pf.Component")
      .Property("gameObject", &Component::node)
      .Property("transform", &Component::transform)
      .Property("enabled", &Component::enabled, &Component::SetEnabled)
      .Method("GetComponent", [](Component* c, const LuaClassInfo* type) { return FindComponent(c->node(), type); });

  LuaClass<Transform, Component>(state, "pf.Transform")
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("position", &Transform::position, &Transform::SetPosition)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Property("parent", &Transform::parent);
}

}  // namespace pf
