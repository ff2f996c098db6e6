#pragma once
// Serialised fields of component types: each type registers, once, a table of field name ->
// setter from JSON. The prefab loader creates components by type name (ComponentRegistry) and
// applies their fields through these tables.
//
//   ComponentFields::Register<Spinner>("Spinner")
//       .Field("speed", &Spinner::speed)                 // member, converted by Read()
//       .Field("target", &Spinner::target)               // Ref<Node>: a path from the prefab root
//       .Field("mode", [](Spinner& s, const nlohmann::json& v) { ... return ok; });
//
// A derived type can start from its base's table with Inherit("Base").
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace pf {

// What a setter may look at besides its value: the tree being built.
struct PrefabContext {
  Node* root = nullptr;
  std::string source;
  // "" is the root itself; otherwise a path below it ("Panel/Button").
  Node* FindNode(std::string_view path) const {
    if (!root) return nullptr;
    return path.empty() ? root : root->Find(path);
  }
};

class ComponentFields {
 public:
  using Json = nlohmann::json;
  // False means the value was not acceptable; the caller logs it.
  using Setter = std::function<bool(Component&, const Json&, const PrefabContext&)>;

  template <typename T>
  class Builder {
   public:
    explicit Builder(std::string type) : type_(std::move(type)) {}

    template <typename V>
    Builder& Field(std::string name, V T::*member) {
      Add(type_, std::move(name), [member](Component& c, const Json& v, const PrefabContext& ctx) {
        return Read(v, static_cast<T&>(c).*member, ctx);
      });
      return *this;
    }
    Builder& Field(std::string name, std::function<bool(T&, const Json&)> setter) {
      Add(type_, std::move(name), [setter](Component& c, const Json& v, const PrefabContext&) {
        return setter(static_cast<T&>(c), v);
      });
      return *this;
    }
    Builder& Field(std::string name, std::function<bool(T&, const Json&, const PrefabContext&)> setter) {
      Add(type_, std::move(name), [setter](Component& c, const Json& v, const PrefabContext& ctx) {
        return setter(static_cast<T&>(c), v, ctx);
      });
      return *this;
    }
    // Copies the fields the base type has registered so far.
    Builder& Inherit(std::string_view baseType) {
      CopyFields(baseType, type_);
      return *this;
    }

   private:
    std::string type_;
  };

  // Makes T creatable by name and starts its field table (replacing an earlier one).
  template <typename T>
  static Builder<T> Register(std::string_view type) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentRegistry::Register<T>(type);
    Reset(type);
    return Builder<T>(std::string(type));
  }
  // Starts a table for a type ComponentRegistry already knows, without registering a factory.
  // "Transform" (position, rotation, scale) is built in.
  template <typename T>
  static Builder<T> Describe(std::string_view type) {
    Reset(type);
    return Builder<T>(std::string(type));
  }

  static bool Has(std::string_view type);
  // Applies every member of `fields` but "type". Unknown names and refused values are logged
  // ("[PrefabLoader] ...") and skipped.
  static void Apply(Component& c, std::string_view type, const Json& fields, const PrefabContext& ctx);

  // JSON -> value. False (out untouched) when the value has the wrong shape.
  static bool Read(const Json& v, bool& out, const PrefabContext& = {});
  static bool Read(const Json& v, int& out, const PrefabContext& = {});
  static bool Read(const Json& v, int64_t& out, const PrefabContext& = {});
  static bool Read(const Json& v, float& out, const PrefabContext& = {});
  static bool Read(const Json& v, double& out, const PrefabContext& = {});
  static bool Read(const Json& v, std::string& out, const PrefabContext& = {});
  static bool Read(const Json& v, Vec2& out, const PrefabContext& = {});  // [x, y] or {"x":..}
  static bool Read(const Json& v, Vec3& out, const PrefabContext& = {});
  static bool Read(const Json& v, Vec4& out, const PrefabContext& = {});
  static bool Read(const Json& v, Quat& out, const PrefabContext& = {});   // euler [x,y,z] or [x,y,z,w]
  static bool Read(const Json& v, Color& out, const PrefabContext& = {});  // [r,g,b(,a)] or "#RRGGBB(AA)"
  static bool Read(const Json& v, Rect& out, const PrefabContext& = {});   // [x, y, w, h]
  static bool Read(const Json& v, Ref<Node>& out, const PrefabContext& ctx);  // path from the root
  template <typename E>
    requires std::is_enum_v<E>
  static bool Read(const Json& v, E& out, const PrefabContext& = {}) {
    if (!v.is_number_integer()) return false;
    out = static_cast<E>(v.get<int64_t>());
    return true;
  }
  // The first C on the node at a path from the root ("" the root itself).
  template <typename C>
    requires std::is_base_of_v<Component, C>
  static bool Read(const Json& v, Ref<C>& out, const PrefabContext& ctx) {
    if (v.is_null()) {
      out.Reset();
      return true;
    }
    if (!v.is_string()) return false;
    Node* n = ctx.FindNode(v.get_ref<const std::string&>());
    C* c = n ? n->GetComponent<C>() : nullptr;
    if (!c) return false;
    out = Ref<C>(c);
    return true;
  }
  template <typename V>
  static bool Read(const Json& v, std::vector<V>& out, const PrefabContext& ctx = {}) {
    if (!v.is_array()) return false;
    std::vector<V> items(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      if (!Read(v[i], items[i], ctx)) return false;
    }
    out = std::move(items);
    return true;
  }

 private:
  static void Reset(std::string_view type);
  static void Add(const std::string& type, std::string name, Setter setter);
  static void CopyFields(std::string_view from, const std::string& to);
};

}  // namespace pf
