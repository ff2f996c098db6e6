#pragma once
// Component types by name (for prefab loading) and how to copy each type (for Instantiate).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/core/Component.h"

namespace pf {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using Copier = std::unique_ptr<Component> (*)(const Component&);

  // Registers T under name: creatable by name, copyable, and named by NameOf.
  template <typename T>
  static void Register(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>);
    Factory f;
    if constexpr (std::is_default_constructible_v<T>) f = [] { return std::make_unique<T>(); };
    Add(name, typeid(T), std::move(f), CopierOf<T>());
  }
  // Only the copier; AddComponent<T> calls this once per type.
  template <typename T>
  static void RegisterCopier() {
    static const bool once = (AddCopier(typeid(T), CopierOf<T>()), true);
    (void)once;
  }

  // A new component of the named type, or nullptr with a log line.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool IsRegistered(std::string_view name);
  // A copy of c (same dynamic type), or nullptr with a log line when the type cannot be copied.
  static std::unique_ptr<Component> Copy(const Component& c);
  // The registered name of c's dynamic type, or empty.
  static std::string NameOf(const Component& c);
  static std::string NameOf(std::type_index type);

 private:
  template <typename T>
  static Copier CopierOf() {
    if constexpr (std::is_copy_constructible_v<T>) {
      return [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    } else {
      return nullptr;
    }
  }
  static void Add(std::string_view name, std::type_index type, Factory factory, Copier copier);
  static void AddCopier(std::type_index type, Copier copier);
};

}  // namespace pf
