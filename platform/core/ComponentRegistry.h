#pragma once
// Component types by name (for prefab loading) and how to copy each type (for Instantiate).
// A type copies with its copy constructor unless its field list (ComponentFields) installs a
// cloner: then Instantiate copies the listed fields and re-targets their references.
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
  using Copier = std::function<std::unique_ptr<Component>(const Component&)>;
  // Re-targets the copy's references into the copied tree; runs before Component::OnCloned.
  using Remapper = std::function<void(Component&, const CloneMap&)>;

  // Registers T under name: creatable by name, copyable (copy constructor), and named by NameOf.
  template <typename T>
  static void Register(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>);
    Add(name, typeid(T), FactoryOf<T>(), CopierOf<T>(), nullptr);
  }
  // The same with the type's own copy step and the re-targeting of a copy's references.
  template <typename T>
  static void Register(std::string_view name, Copier copier, Remapper remapper) {
    static_assert(std::is_base_of_v<Component, T>);
    Add(name, typeid(T), FactoryOf<T>(), std::move(copier), std::move(remapper));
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
  // Runs the remapper of c's dynamic type, if it has one.
  static void Remap(Component& c, const CloneMap& map);
  // The registered name of c's dynamic type, or empty.
  static std::string NameOf(const Component& c);
  static std::string NameOf(std::type_index type);

 private:
  template <typename T>
  static Factory FactoryOf() {
    if constexpr (std::is_default_constructible_v<T>) return [] { return std::make_unique<T>(); };
    return Factory();
  }
  template <typename T>
  static Copier CopierOf() {
    if constexpr (std::is_copy_constructible_v<T>) {
      return [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    } else {
      return Copier();
    }
  }
  static void Add(std::string_view name, std::type_index type, Factory factory, Copier copier, Remapper remapper);
  static void AddCopier(std::type_index type, Copier copier);
};

}  // namespace pf
