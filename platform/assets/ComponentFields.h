#pragma once
// The one field list of each component type: each type registers, once, its fields by prefab
// key. The list drives prefab loading (the prefab loader creates components by type name
// through ComponentRegistry and applies their keys through it), copying (Instantiate copies
// the listed members of a registered type, nothing else) and re-targeting (Refs in listed
// members, lists of them and values with a Remap(const CloneMap&) member follow the copy
// when they named something inside the copied tree).
//
//   ComponentFields::Register<Spinner>("Spinner")
//       .Field("speed", &Spinner::speed)                 // member, converted by Read()
//       .Field("target", &Spinner::target)               // Ref<Node>: a path from the prefab root
//       .Field("mode", &Spinner::mode, EnumNames({"Off", "On"}))        // member, own reader
//       .Field("value", &Spinner::value_, [](Spinner& s, const nlohmann::json& v) { ... })
//       .Copied(&Spinner::tint);                         // copied, no prefab key
//
// A reader takes the member (V&, json[, context]) or, to go through a setter, the component
// (T&, json[, context]); the member is still what a copy takes. A key with a reader and no
// member (Field("anchoredPosition", setter)) only loads: what it sets must travel another way
// (another entry, or the node's transform). Runtime state a type does not list starts fresh
// in a copy; what a list cannot say goes into Component::OnCloned. A derived type starts from
// its base's list with Inherit("Base"). Until its type is registered, a component added in
// code copies by its copy constructor and only OnCloned re-targets its Refs.
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/CloneMap.h"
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

// Reader of an enumeration member by value name (names in value order from 0) or by number.
class EnumNames {
 public:
  EnumNames(std::initializer_list<const char*> names) : names_(names) {}
  template <typename E>
    requires std::is_enum_v<E>
  bool operator()(E& out, const nlohmann::json& v) const {
    int i = -1;
    if (!Index(v, i)) return false;
    out = static_cast<E>(i);
    return true;
  }

 private:
  bool Index(const nlohmann::json& v, int& out) const;
  std::vector<const char*> names_;
};

class ComponentFields {
 public:
  using Json = nlohmann::json;
  // False means the value was not acceptable; the caller logs it.
  using Setter = std::function<bool(Component&, const Json&, const PrefabContext&)>;
  // Copies one field of the original into the copy.
  using Copier = std::function<void(const Component& from, Component& to)>;
  // Re-targets the references of one field of a copy.
  using Remapper = std::function<void(Component&, const CloneMap&)>;
  // One entry of a type's list.
  struct Entry {
    Setter read;     // null for a copied-only member
    Copier copy;     // null for a key that only loads
    Remapper remap;  // null when the member holds no reference
  };

  template <typename T>
  class Builder {
   public:
    explicit Builder(std::string type) : type_(std::move(type)) {}

    template <typename V>
    Builder& Field(std::string name, V T::*member) {
      return Field(std::move(name), member,
                   [](V& out, const Json& v, const PrefabContext& ctx) { return Read(v, out, ctx); });
    }
    template <typename V, typename F>
    Builder& Field(std::string name, V T::*member, F reader) {
      Add(type_, std::move(name), Entry{SetterOf(member, std::move(reader)), CopierOf(member), RemapperOf(member)});
      return *this;
    }
    Builder& Field(std::string name, std::function<bool(T&, const Json&)> setter) {
      Setter read = [setter](Component& c, const Json& v, const PrefabContext&) {
        return setter(static_cast<T&>(c), v);
      };
      Add(type_, std::move(name), Entry{std::move(read), nullptr, nullptr});
      return *this;
    }
    Builder& Field(std::string name, std::function<bool(T&, const Json&, const PrefabContext&)> setter) {
      Setter read = [setter](Component& c, const Json& v, const PrefabContext& ctx) {
        return setter(static_cast<T&>(c), v, ctx);
      };
      Add(type_, std::move(name), Entry{std::move(read), nullptr, nullptr});
      return *this;
    }
    // A member copies carry (and re-target) that no prefab key sets.
    template <typename V>
    Builder& Copied(V T::*member) {
      AddCopied(type_, Entry{nullptr, CopierOf(member), RemapperOf(member)});
      return *this;
    }
    // Copies the fields the base type has registered so far.
    Builder& Inherit(std::string_view baseType) {
      CopyFields(baseType, type_);
      return *this;
    }

   private:
    template <typename V, typename F>
    static Setter SetterOf(V T::*member, F reader) {
      return [member, reader = std::move(reader)](Component& c, const Json& v, const PrefabContext& ctx) -> bool {
        T& t = static_cast<T&>(c);
        if constexpr (std::is_invocable_r_v<bool, const F&, V&, const Json&, const PrefabContext&>) {
          return reader(t.*member, v, ctx);
        } else if constexpr (std::is_invocable_r_v<bool, const F&, V&, const Json&>) {
          return reader(t.*member, v);
        } else if constexpr (std::is_invocable_r_v<bool, const F&, T&, const Json&, const PrefabContext&>) {
          return reader(t, v, ctx);
        } else {
          static_assert(std::is_invocable_r_v<bool, const F&, T&, const Json&>,
                        "a reader takes (member&, json[, context]) or (component&, json[, context])");
          return reader(t, v);
        }
      };
    }
    template <typename V>
    static Copier CopierOf(V T::*member) {
      static_assert(std::is_copy_assignable_v<V>, "a listed member is copied by assignment");
      return [member](const Component& from, Component& to) {
        static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
      };
    }
    template <typename V>
    static Remapper RemapperOf(V T::*member) {
      if constexpr (CloneMap::Remaps<V>()) {
        return [member](Component& c, const CloneMap& map) { map.RemapAll(static_cast<T&>(c).*member); };
      } else {
        return nullptr;
      }
    }

    std::string type_;
  };

  // Makes T creatable by name and starts its field table (replacing an earlier one); copies
  // of T made by Instantiate carry the fields of that table.
  template <typename T>
  static Builder<T> Register(std::string_view type) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    Reset(type);
    std::string name(type);
    ComponentRegistry::Register<T>(
        type,
        [name](const Component& from) -> std::unique_ptr<Component> {
          auto copy = std::make_unique<T>();
          CopyInto(name, from, *copy);
          return copy;
        },
        [name](Component& c, const CloneMap& map) { RemapInto(name, c, map); });
    return Builder<T>(std::move(name));
  }
  // Starts a table for a type ComponentRegistry already knows, without registering a factory
  // (bases whose fields derived types inherit). "Transform" (position, rotation, scale) is
  // built in; a node's own transform values travel with the node.
  template <typename T>
  static Builder<T> Describe(std::string_view type) {
    Reset(type);
    return Builder<T>(std::string(type));
  }

  // The copy step of Instantiate for a registered type: name, enabled flag and the copied
  // fields of the type's table, from one component into another of the same type.
  static void CopyInto(std::string_view type, const Component& from, Component& to);
  // The re-targeting step for a copy made by CopyInto.
  static void RemapInto(std::string_view type, Component& c, const CloneMap& map);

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
  // A value that reads itself: out.Read(v, ctx).
  template <typename V>
    requires requires(V& x, const Json& j, const PrefabContext& c) {
      { x.Read(j, c) } -> std::same_as<bool>;
    }
  static bool Read(const Json& v, V& out, const PrefabContext& ctx) {
    return out.Read(v, ctx);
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
  static void Add(const std::string& type, std::string name, Entry entry);
  static void AddCopied(const std::string& type, Entry entry);
  static void CopyFields(std::string_view from, const std::string& to);
};

}  // namespace pf
